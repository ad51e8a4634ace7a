#include "editor/script_library_win.h"

#include <filesystem>

#include "ui/controls.h"
#include "editor/action_list_win.h"
#include "script/library.h"
#include "script/script_file.h"
#include "support/message_pump_win.h"
#include "support/wide_win.h"

namespace sk {
namespace {

// Files up to this size load at once on the UI thread (a few tens of thousands of rows, tens of
// milliseconds); larger ones on a worker.
constexpr uintmax_t kLoadInlineBytes = 2u << 20;

}  // namespace

struct ScriptLibrary::Loaded {
  unsigned generation = 0;
  std::string name;
  script::LoadedScript script;
};

ScriptLibrary::~ScriptLibrary() { finish(2000); }

std::vector<std::string> ScriptLibrary::items() const { return names_; }

void ScriptLibrary::attach() {
  window_.when_made(IDC_SCRIPT_LIST, [this] {
    show_names();
    SendMessageW(window_.control(IDC_SCRIPT_LIST), CB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
  });
}

int ScriptLibrary::list() {
  if (listing_) return static_cast<int>(names_.size());
  listing_ = true;
  std::vector<std::string> names;
  {
    // A long listing keeps the window alive; a quit met meanwhile is kept for the main loop.
    MessagePump pump;
    names = script::list_scripts(program_dir_, [&pump] { pump.serve(); });
  }
  names_ = std::move(names);
  selected_ = -1;
  show_names();
  listing_ = false;
  return static_cast<int>(names_.size());
}

void ScriptLibrary::show_names() {
  HWND combo = window_.made_control(IDC_SCRIPT_LIST);
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < names_.size(); ++i) {
    auto at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(names_[i]).c_str()));
    SendMessageW(combo, CB_SETITEMDATA, at, static_cast<LPARAM>(i + 1));
  }
}

void ScriptLibrary::select(int index) {
  selected_ = index;
  if (HWND combo = window_.made_control(IDC_SCRIPT_LIST))
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ScriptLibrary::selection() const {
  HWND combo = window_.made_control(IDC_SCRIPT_LIST);
  return combo ? static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)) : selected_;
}

void ScriptLibrary::start() {
  if (list() <= 0) return;
  select(0);
  load(names_.front());
}

void ScriptLibrary::list_keeping_selection() {
  const int at = selection();
  const std::string selected = at >= 0 && static_cast<size_t>(at) < names_.size() ? names_[static_cast<size_t>(at)] : std::string();
  list();
  if (!selected.empty()) select_by_name(selected);
}

void ScriptLibrary::load(std::string_view name) {
  current_ = name;
  const std::filesystem::path dir = program_dir_;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(script::script_path(dir, name), ec);
  if (ec || size <= kLoadInlineBytes || window_.exiting()) {
    load_now(name);
    return;
  }
  if (loader_) ending_.push_back(std::move(loader_));
  std::erase_if(ending_, [](const std::unique_ptr<Worker>& w) { return !w->running(); });
  auto worker = std::make_unique<Worker>();
  auto loaded = std::make_shared<Loaded>(Loaded{++generation_, std::string(name), {}});
  const bool started = worker->start([this, loaded, dir] {
    loaded->script = script::load_script(dir, loaded->name);
    window_.ui().defer([this, loaded] { apply(*loaded); });
  });
  if (!started) {
    loaded->script = script::load_script(dir, name);
    apply(*loaded);
    return;
  }
  loader_ = std::move(worker);
}

void ScriptLibrary::saved_as(const std::string& name) {
  list();
  select_by_name(name);
  current_ = name;
}

void ScriptLibrary::select_current() {
  if (current_.empty() || select_by_name(current_) < 0) select(-1);
}

void ScriptLibrary::load_now(std::string_view name) {
  current_ = name;
  Loaded loaded{++generation_, std::string(name), script::load_script(program_dir_, name)};
  apply(loaded);
}

void ScriptLibrary::apply(Loaded& loaded) {
  if (loaded.generation != generation_ || window_.exiting()) return;  // a later choice wins
  script::LoadedScript& s = loaded.script;
  if (s.too_large) {
    window_.message(script::too_large_message(loaded.name), script::kSaveMessageTitle, MB_ICONWARNING);
    return;
  }
  if (s.found) window_.when_made(IDC_REPEAT_COUNT, [this, count = s.repeat_count] { window_.set_text(IDC_REPEAT_COUNT, count); });
  rows_.set_rows(std::move(s.rows));
}

bool ScriptLibrary::finish(DWORD timeout_ms) {
  if (loader_) ending_.push_back(std::move(loader_));
  return wait_each(ending_, timeout_ms, [](auto& w) -> Worker& { return *w; });
}

void ScriptLibrary::delete_current() {
  const int sel = selection();
  if (sel < 0 || static_cast<size_t>(sel) >= names_.size()) {
    rows_.clear();
    return;
  }
  const std::string name = names_[static_cast<size_t>(sel)];
  const std::filesystem::path file = script::script_path(program_dir_, name);
  std::error_code ec;
  std::filesystem::remove(file, ec);
  // Success is the file being gone, whatever the call said (a delete can report success and leave it).
  const bool ok = !std::filesystem::exists(file, ec) && !ec;
  window_.message(script::delete_message(name, ok), script::kDeleteTitle, ok ? MB_ICONINFORMATION : MB_ICONWARNING);
  if (ok) {
    // Nothing of the file is left to lose: the empty list is where it stands (undo still brings the rows).
    rows_.clear();
    rows_.mark_saved();
    current_.clear();
    list();
  }
}

int ScriptLibrary::select_by_name(std::string_view name) {
  const int i = script::select_by_name(names_, name);
  select(i);
  return i;
}

}  // namespace sk
