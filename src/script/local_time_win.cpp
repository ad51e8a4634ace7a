#include "script/local_time_win.h"

#include <windows.h>

#include "support/local_clock_win.h"
#include "support/wide_win.h"

namespace sk::script {
namespace {

// The user's time picture, with the user's own choice over the locale's (read afresh each time, so a
// change in the control panel counts at once).
bool locale_uses_24_hours() {
  wchar_t picture[100] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, picture, 100) == 0) return true;
  return time_picture_uses_24_hours(narrow(picture));
}

}  // namespace

LocalTime current_local_time() {
  LocalTime now;
  now.at = local_now();
  now.hours_24 = locale_uses_24_hours();
  return now;
}

}  // namespace sk::script
