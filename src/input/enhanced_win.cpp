#include "input/enhanced_win.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/resource_win.h"

namespace sk {
namespace {

template <class F>
bool find(HMODULE m, const char* name, F& out) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
  return out != nullptr;
}

std::span<const std::byte> carried_component() {
  return std::as_bytes(resource_bytes(kEnhancedResource, RT_RCDATA));
}

// The component's place; empty when the temporary directory is unknown, so nothing is ever written or
// loaded by a relative name (the loader would search the current and system directories for it).
std::filesystem::path component_path(const std::filesystem::path& temp_dir) {
  if (temp_dir.empty() || !temp_dir.is_absolute()) return {};
  return temp_dir / kEnhancedDllName;
}

// True when the file holds exactly these bytes.
bool same_bytes(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  FileHandle f{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!f) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f.get(), &size) || static_cast<uint64_t>(size.QuadPart) != bytes.size()) return false;
  std::vector<std::byte> buf(64 * 1024);
  for (size_t done = 0; done < bytes.size();) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(buf.size(), bytes.size() - done));
    if (!ReadFile(f.get(), buf.data(), want, &got, nullptr) || got == 0) return false;
    if (std::memcmp(buf.data(), bytes.data() + done, got) != 0) return false;
    done += got;
  }
  return true;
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
  const std::filesystem::path target = component_path(temp_dir);
  if (image.empty() || target.empty()) return false;
  // Kept only when it is byte for byte ours: an older component or a planted file of the same size
  // is replaced.
  if (same_bytes(target, image)) return true;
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
  const std::filesystem::path file = component_path(temp_dir);
  if (file.empty()) return {};
  module_.reset(LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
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
