#pragma once
// The processes running now, from one system snapshot; and starting one that nobody waits for.
#include <windows.h>

#include <string>
#include <vector>

namespace sk {

struct RunningProcess {
  DWORD pid = 0;
  std::string exe;  // executable file name, no directory
};

// Empty when no snapshot could be taken.
std::vector<RunningProcess> running_processes();

// Starts a program and lets it run: nothing waits for it and its handles are closed at once.
// `application` may be null (the command line's first word names it); `show` is a SW_ value, or -1 for
// the program's own choice. False when it did not start.
bool start_detached(const wchar_t* application, std::wstring command_line, int show = -1);

}  // namespace sk
