#pragma once
// Start-up step 6: the update check and the update launcher.
#include "app/program_values.h"
#include "ui/settings.h"
#include "net/http.h"

namespace sk {

// True: start-up goes on. False: the program ends now with exit code 0 (the updater was started, the
// user declined, or the update information could not be obtained); every box has been shown.
bool check_for_update(const ProgramValues& values, const settings::Store& settings, net::WebClient& web);

}  // namespace sk
