#pragma once
// The tests' seams into the running program (the launcher's recording file, a shorter bound for web
// requests). Each is an environment variable, and each is read only in a process started with
// kTestSeamsSwitch on its command line: no ordinary start passes it, so nothing in a user's
// environment can silence the program's launches or change its bounds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sk {

inline constexpr std::wstring_view kTestSeamsSwitch = L"/sk-test-seams";

// Looks for the switch among the process's arguments (after the program name); wWinMain calls it once.
void enable_test_seams_from_command_line();
// The same for a test program that wants the seams without a command line of its own.
void enable_test_seams();
bool test_seams_enabled();

// The environment variable's value when the seams are enabled and it is set; nothing otherwise.
std::optional<std::wstring> test_seam(const wchar_t* name);

// A request's bound as the seam shortens it ("SLATEKEEPER_REQUEST_LIMIT_MS", milliseconds): never
// longer than `limit_ms`, and `limit_ms` itself without the seam.
uint32_t seamed_request_limit(uint32_t limit_ms);

// A registered message the tests' driver sends the main window for a control of a page not made yet
// (wParam: the control's ID): the page is made as the program's own first use would make it. Honoured
// only with the seams enabled.
inline constexpr const wchar_t* kMakeControlMessage = L"SlateKeeper.MakeControl";

}  // namespace sk
