#include "script/local_time_win.h"

#include <windows.h>

#include "support/local_clock_win.h"

namespace sk::script {
namespace {

// The user's time picture ("HH:mm:ss", "h:mm:ss tt", ...) counts hours 0-23 when it uses 'H'
// outside a quoted literal.
bool locale_uses_24_hours() {
  wchar_t picture[100] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, picture, 100) == 0) return true;
  bool quoted = false;
  for (const wchar_t* c = picture; *c; ++c) {
    if (*c == L'\'') quoted = !quoted;
    else if (!quoted && *c == L'H') return true;
  }
  return false;
}

}  // namespace

LocalTime current_local_time() {
  LocalTime now;
  now.at = local_now();
  now.hours_24 = locale_uses_24_hours();
  return now;
}

}  // namespace sk::script
