#include "app/extensions_win.h"

#include "ui/address_box_win.h"
#include "ui/controls.h"
#include "app/notice_fetch.h"
#include "ui/report_list_win.h"
#include "net/extensions.h"
#include "net/notices.h"
#include "net/service.h"
#include "net/web_client_win.h"
#include "script/library.h"
#include "support/ini.h"
#include "support/text.h"
#include "support/wide_win.h"
#include "ui/dialog_win.h"

namespace sk {

struct ExtensionCentre::Offer {
  std::string type, name, address, mode;  // the address unscrambled
};

ExtensionCentre::~ExtensionCentre() {
  stop_for_exit();
  finish(2000);
}

void ExtensionCentre::fill_shared() {
  // Read when the page is made: only this program's start writes the local copy, and the pattern
  // search would load its code at every start for a page most starts never show.
  window_.when_made(IDC_EXT_SHARED_LIST, [this] {
    const NoticeFetch fetch = notice_fetch(window_.settings(), values_);
    const auto offers = net::extension_offers(gbk_to_utf8(ini::Document::load(fetch.local_copy).bytes()));
    ReportList list(window_.control(IDC_EXT_SHARED_LIST));
    list.clear();
    for (size_t i = 0; i < offers.size(); ++i)
      list.append({std::to_string(i + 1), offers[i].type, offers[i].name, offers[i].address, offers[i].mode});
  });
}

void ExtensionCentre::fill_local() {
  ReportList list(window_.control(IDC_EXT_LOCAL_LIST));
  list.clear();
  const auto names = script::find_files(values_.plugin_dir, net::kLocalExtensionPatterns);
  for (size_t i = 0; i < names.size(); ++i) list.append({std::to_string(i + 1), names[i]});
}

bool ExtensionCentre::on_notify(const NMHDR& n) {
  if (n.code != NM_DBLCLK) return false;
  if (n.idFrom == IDC_EXT_SHARED_LIST) {
    use_shared(ReportList(n.hwndFrom).selected());
    return true;
  }
  if (n.idFrom == IDC_EXT_LOCAL_LIST) {
    const ReportList list(n.hwndFrom);
    const int row = list.selected();
    const std::string name = row < 0 ? std::string() : list.cell(row, 1);
    if (!name.empty()) start(values_.plugin_dir / widen(name), true);
    return true;
  }
  return false;
}

void ExtensionCentre::use_shared(int row) {
  if (row < 0 || window_.exiting()) return;
  stop_worker();
  const ReportList list(window_.control(IDC_EXT_SHARED_LIST));
  const std::string key = notice_fetch(window_.settings(), values_).key;
  const Offer offer{list.cell(row, 1), list.cell(row, 2), net::unscramble(list.cell(row, 3), key), list.cell(row, 4)};
  switch (net::extension_action(offer.type)) {
    case net::ExtensionAction::kShowAddress: {
      window_.set_topmost(false);
      show_address_box(window_.hwnd(), net::extension_texts::kAddressTitle, net::address_prompt(offer.name),
                       offer.address);
      return;
    }
    case net::ExtensionAction::kOpenPage:
      // Only a web page: an address from the network must never start a local program this way.
      if (net::is_web_address(offer.address)) launcher_.open(offer.address);
      return;
    case net::ExtensionAction::kRun:
      run_offer(offer);
      return;
    case net::ExtensionAction::kNone:
      return;
  }
}

void ExtensionCentre::run_offer(const Offer& offer) {
  if (!net::is_safe_file_name(offer.name)) {
    ui::show_message(window_.hwnd(), net::unsafe_name(offer.name));
    return;
  }
  const std::filesystem::path dir = values_.plugin_dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    ui::show_message(window_.hwnd(), net::directory_failed(narrow(dir.wstring())));
    return;
  }
  const std::filesystem::path file = dir / widen(offer.name);
  if (std::filesystem::exists(file, ec)) {
    start(file, net::opens_file(offer.mode));
    return;
  }
  if (!net::run_download_allowed(offer.address)) {
    ui::show_message(window_.hwnd(), net::insecure_address(offer.name, offer.address));
    return;
  }
  // The offer came with the notice: over plain http from another machine, anyone on the way could
  // have put it there; offline, no request is made.
  const std::string base = window_.settings().text(settings::Key::ServiceBase);
  if (!net::service_base_protected(base)) {
    ui::show_message(window_.hwnd(), net::unprotected_notice(offer.name, !net::notice_address(base, kVersionNumber)));
    return;
  }
  if (window_.exiting()) return;

  // Fetched into memory first, following redirects only within the address's own origin, so the
  // question below can name where the bytes really come from; nothing is written before Yes.
  HWND list = window_.control(IDC_EXT_SHARED_LIST);
  std::stop_source stop;
  auto worker = std::make_unique<Worker>();
  net::Request request;
  request.url = offer.address;
  request.extra_headers = net::exchange_agent_line(window_.settings().text(settings::Key::ServiceContact), kVersionNumber);
  request.redirects = net::Redirects::kSameOrigin;
  request.cancel = stop.get_token();
  EnableWindow(list, FALSE);
  const bool started = worker->start([this, token = stop.get_token(), offer, request] {
    auto response = std::make_shared<net::Response>(net::WinInetClient().request(request));
    if (token.stop_requested()) return;
    // Handed over without waiting: the worker never holds the exit back behind a box.
    window_.ui().defer([this, token, offer, response] {
      if (!token.stop_requested() && !window_.exiting()) download_done(offer, *response);
    });
  });
  if (!started) {
    EnableWindow(list, TRUE);
    window_.message(net::extension_texts::kThreadFailed, net::extension_texts::kThreadTitle, MB_ICONWARNING);
    return;
  }
  stop_ = std::move(stop);
  worker_ = std::move(worker);
}

void ExtensionCentre::download_done(const Offer& offer, const net::Response& response) {
  EnableWindow(window_.control(IDC_EXT_SHARED_LIST), TRUE);
  const std::filesystem::path file = values_.plugin_dir / widen(offer.name);
  if (!response.refused_redirect.empty()) {
    ui::show_message(window_.hwnd(), net::redirect_refused(offer.name, offer.address, response.refused_redirect));
    return;
  }
  if (!response.ok || !net::is_success_status(response.raw_headers)) {
    ui::show_message(window_.hwnd(), net::download_failed(narrow(file.wstring())));
    return;
  }
  // A program from the network runs the first time only when the user has seen where it comes from.
  if (window_.message(net::confirm_run(offer.name, response.url), net::extension_texts::kConfirmTitle,
                     MB_YESNO | MB_ICONQUESTION, true) != IDYES ||
      window_.exiting())
    return;
  if (!ini::replace_file_atomically(file, response.body)) {
    ui::show_message(window_.hwnd(), net::download_failed(narrow(file.wstring())));
    return;
  }
  ui::show_message(window_.hwnd(), net::download_succeeded());
  if (!window_.exiting()) start(file, net::opens_file(offer.mode));
}

void ExtensionCentre::start(const std::filesystem::path& file, bool open_file) {
  const std::string dir = narrow(values_.plugin_dir.wstring());
  if (open_file) launcher_.open_in(narrow(file.wstring()), dir);
  else launcher_.explore(dir);
}

void ExtensionCentre::stop_worker() {
  stop_.request_stop();
  if (worker_) ending_.push_back(std::move(worker_));
  std::erase_if(ending_, [](const auto& w) { return !w->running(); });
}

void ExtensionCentre::stop_for_exit() { stop_worker(); }

bool ExtensionCentre::finish(DWORD timeout_ms) {
  stop_worker();
  return wait_each(ending_, timeout_ms, [](auto& w) -> Worker& { return *w; });
}

}  // namespace sk
