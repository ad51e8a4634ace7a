#pragma once
// The enhanced input component: our own DLL, written to the temporary directory and loaded from there.
#include <filesystem>
#include <string>

#include "support/handle_win.h"

namespace sk {

inline constexpr wchar_t kEnhancedDllName[] = L"SlateInput.dll";

class EnhancedInput {
 public:
  // Loads the component and asks for its version; empty when it cannot be loaded.
  std::string load(const std::filesystem::path& temp_dir);
  bool loaded() const { return static_cast<bool>(module_); }

 private:
  ModuleHandle module_;
};

}  // namespace sk
