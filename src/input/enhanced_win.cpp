#include "input/enhanced_win.h"

#include <string>

namespace sk {
namespace {

template <class F>
bool find(HMODULE m, const char* name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
  return out != nullptr;
}

std::span<const std::byte> carried_component() {
  HMODULE exe = GetModuleHandleW(nullptr);
  HRSRC res = FindResourceW(exe, kEnhancedResource, RT_RCDATA);
  if (!res) return {};
  HGLOBAL data = LoadResource(exe, res);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) return {};
  return {static_cast<const std::byte*>(bytes), SizeofResource(exe, res)};
}

bool write_file(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  FileHandle f{CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!f) return false;
  DWORD written = 0;
  return WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

bool write_enhanced_component(std::span<const std::byte> image, const std::filesystem::path& temp_dir) {
  if (image.empty()) return false;
  const std::filesystem::path target = temp_dir / kEnhancedDllName;
  std::error_code ec;
  const auto size = std::filesystem::file_size(target, ec);
  if (!ec && size == image.size()) return true;
  // Written beside the target and moved over it: a second copy starting at the same moment never loads
  // a half-written file.
  const std::filesystem::path part =
      temp_dir / (std::wstring(kEnhancedDllName) + L"." + std::to_wstring(GetCurrentProcessId()) + L".part");
  if (!write_file(part, image)) {
    DeleteFileW(part.c_str());
    return false;
  }
  if (!MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(part.c_str());
    return false;
  }
  return true;
}

bool prepare_enhanced_component(const std::filesystem::path& temp_dir) {
  if (!write_enhanced_component(carried_component(), temp_dir)) return false;
  EnhancedInput probe;
  return !probe.load(temp_dir).empty() && probe.GetDmCount() >= 1;
}

bool EnhancedInput::bind() {
  HMODULE m = module_.get();
  Functions& f = fns_;
  return find(m, "KeyPress", f.key_press) && find(m, "KeyDown", f.key_down) && find(m, "KeyUp", f.key_up) &&
         find(m, "LeftClick", f.left_click) && find(m, "RightClick", f.right_click) &&
         find(m, "MiddleClick", f.middle_click) && find(m, "LeftDoubleClick", f.left_double_click) &&
         find(m, "LeftDown", f.left_down) && find(m, "LeftUp", f.left_up) && find(m, "RightDown", f.right_down) &&
         find(m, "RightUp", f.right_up) && find(m, "MiddleDown", f.middle_down) &&
         find(m, "MiddleUp", f.middle_up) && find(m, "MoveTo", f.move_to) && find(m, "MoveR", f.move_r) &&
         find(m, "Ver", f.ver) && find(m, "GetDmCount", f.get_dm_count);
}

std::string EnhancedInput::load(const std::filesystem::path& temp_dir) {
  fns_ = {};
  module_.reset(LoadLibraryExW((temp_dir / kEnhancedDllName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module_) return {};
  const char* v = bind() ? fns_.ver() : nullptr;
  if (!v || !*v) {
    fns_ = {};
    module_.reset();
    return {};
  }
  return v;
}

}  // namespace sk
