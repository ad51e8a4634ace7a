#pragma once
// The local wall-clock time, as the log lines and script names show it.
#include "support/text.h"

namespace sk {

DateTime local_now();

}  // namespace sk
