#pragma once
// The local clock and the user's hour format, for script names and build_time.
#include "script/script_file.h"

namespace sk::script {

// The current local date and time, and whether the user's time format counts hours 0 to 23.
LocalTime current_local_time();

}  // namespace sk::script
