#pragma once
// The processes running now, from one system snapshot.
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

}  // namespace sk
