/*
 * Reads the system's local time, dropping its weekday and milliseconds.
 */
#include "support/local_clock_win.h"

#include <windows.h>

namespace sk {

DateTime local_now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace sk
