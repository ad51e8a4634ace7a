#pragma once
// The enhanced input component: our own DLL, carried in the exe as the resource "SLATEINPUT", written
// to the temporary directory at start-up and loaded from there by the main window.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "input/backends.h"
#include "support/handle_win.h"

namespace sk {

inline constexpr wchar_t kEnhancedDllName[] = L"SlateInput.dll";
inline constexpr wchar_t kEnhancedResource[] = L"SLATEINPUT";

// At start-up: writes the component carried in the exe to temp_dir, keeping a file already there only
// when its bytes are the carried ones, and checks that it loads and reports a live object. A failure
// is silent here; it shows as a failed load when the main window loads the component. An empty or
// relative temp_dir (the temporary directory could not be found) fails.
bool prepare_enhanced_component(const std::filesystem::path& temp_dir);

// The same with the component's bytes given: the file is kept when it holds exactly `image`, otherwise
// written beside it and moved over it (`image_id`: see put_image). False when it could not be put in place.
bool write_enhanced_component(std::span<const std::byte> image, const std::filesystem::path& temp_dir,
                              std::optional<uint64_t> image_id = {});

// The loaded component. Without a successful load every method does nothing. The component serialises
// its own calls, so one instance serves every runner's thread.
class EnhancedInput final : public input::EnhancedMethods {
 public:
  // Loads the component from temp_dir and asks for its version; empty when it cannot be loaded or
  // lacks a method, and for an empty or relative temp_dir.
  std::string load(const std::filesystem::path& temp_dir);
  bool loaded() const { return static_cast<bool>(module_); }

  void KeyPress(int vk) override { call(fns_.key_press, vk); }
  void KeyDown(int vk) override { call(fns_.key_down, vk); }
  void KeyUp(int vk) override { call(fns_.key_up, vk); }
  void LeftClick() override { call(fns_.left_click); }
  void RightClick() override { call(fns_.right_click); }
  void MiddleClick() override { call(fns_.middle_click); }
  void LeftDoubleClick() override { call(fns_.left_double_click); }
  void LeftDown() override { call(fns_.left_down); }
  void LeftUp() override { call(fns_.left_up); }
  void RightDown() override { call(fns_.right_down); }
  void RightUp() override { call(fns_.right_up); }
  void MiddleDown() override { call(fns_.middle_down); }
  void MiddleUp() override { call(fns_.middle_up); }
  void MoveTo(int x, int y) override { call(fns_.move_to, x, y); }
  void MoveR(int dx, int dy) override { call(fns_.move_r, dx, dy); }
  int GetDmCount() { return fns_.get_dm_count ? fns_.get_dm_count() : 0; }

 private:
  using Fn0 = int(__stdcall*)();
  using Fn1 = int(__stdcall*)(int);
  using Fn2 = int(__stdcall*)(int, int);
  using VerFn = const char*(__stdcall*)();
  struct Functions {
    Fn1 key_press, key_down, key_up;
    Fn0 left_click, right_click, middle_click, left_double_click;
    Fn0 left_down, left_up, right_down, right_up, middle_down, middle_up;
    Fn2 move_to, move_r;
    VerFn ver;
    Fn0 get_dm_count;
  };
  template <class F, class... A>
  static void call(F f, A... a) {
    if (f) f(a...);
  }
  bool bind();

  ModuleHandle module_;
  Functions fns_{};
};

}  // namespace sk
