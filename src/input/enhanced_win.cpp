/*
 * Puts the carried DLL image in the temporary directory, loads it by absolute path and resolves
 * its exports into fns_, the table the header's forwarding methods call through. Preparing writes
 * first, then tests the file with a short-lived instance. Loading is all or nothing once the DLL
 * is mapped: a missing export or blank version drops both table and module.
 */
#include "input/enhanced_win.h"

#include <string>

#include "support/file_image_win.h"

namespace sk {
namespace {

template <class F>
bool find(HMODULE m, const char* name, F& out) {
  // Nothing checks the signature, so F must match the export's real parameters and calling
  // convention.
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
  return out != nullptr;
}

// The component's place; empty when the temporary directory is unknown, so nothing is ever written or
// loaded by a relative name (the loader would search the current and system directories for it).
std::filesystem::path component_path(const std::filesystem::path& temp_dir) {
  if (temp_dir.empty() || !temp_dir.is_absolute()) return {};
  return temp_dir / kEnhancedDllName;
}

}  // namespace

bool write_enhanced_component(std::span<const std::byte> image, const std::filesystem::path& temp_dir,
                              std::optional<uint64_t> image_id) {
  const std::filesystem::path target = component_path(temp_dir);
  if (image.empty() || target.empty()) return false;
  // Any result but Failed counts as success.
  return put_image(image, target, carried_record_path(temp_dir, target), image_id) != ImagePut::Failed;
}

bool prepare_enhanced_component(const std::filesystem::path& temp_dir) {
  if (!write_enhanced_component(carried_resource(kEnhancedResource), temp_dir, carried_id(kEnhancedResource))) return false;
  EnhancedInput probe;
  return !probe.load(temp_dir).empty() && probe.GetDmCount() >= 1;
}

bool EnhancedInput::bind() {
  HMODULE m = module_.get();
  Functions& f = fns_;
  // The chain stops at the first missing export: without "KeyUp", key_press and key_down are
  // already set, so load() must clear the table.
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
    // Pointers go before the module, so none outlives the code it points into.
    fns_ = {};
    module_.reset();
    return {};
  }
  return v;
}

}  // namespace sk
