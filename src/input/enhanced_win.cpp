#include "input/enhanced_win.h"

namespace sk {

std::string EnhancedInput::load(const std::filesystem::path& temp_dir) {
  module_.reset(LoadLibraryW((temp_dir / kEnhancedDllName).c_str()));
  if (!module_) return {};
  using VerFn = const char*(__stdcall*)();
  auto ver = reinterpret_cast<VerFn>(reinterpret_cast<void*>(GetProcAddress(module_.get(), "Ver")));
  const char* v = ver ? ver() : nullptr;
  if (!v || !*v) {
    module_.reset();
    return {};
  }
  return v;
}

}  // namespace sk
