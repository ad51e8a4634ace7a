#pragma once
// The two hang-up bodies: programming mode, which plays the action list pass after pass in one of
// four orders, and generic mode, a fixed endless round of keys and clicks. Each is the whole body of
// its worker thread; portable, over the host, the input backends, a clock and a waiter.
#include <vector>

#include "input/input.h"
#include "playback/host.h"
#include "playback/run.h"
#include "playback/screen.h"
#include "playback/windows.h"

namespace sk::playback {

struct Devices {
  input::Operations& normal;    // mouse or keyboard type 1
  input::Operations& enhanced;  // type 2; any other type sends nothing
  const input::Clock& clock;
  input::Waiter& waiter;
  Windows* windows = nullptr;  // the window rows' windows; none: every window row finds none
  Screen* screen = nullptr;    // what the screen rows look at; none: they never see what they wait for
};

enum class Ending {
  Stopped,       // the run was stopped, by anyone or by its own stop all at the end of its count
  TimedTrigger,  // the count was reached under a timed-trigger plan: the run stays live, its
                 // thread ends, the scheduler starts the next one
};

// Where a programming run begins, when not at the top of the list.
struct Start {
  int from_row = -1;           // >= 0: the first pass begins at this row (going up in a reverse pass);
                               // the passes after it are whole
  std::vector<int> only_rows;  // not empty: these rows once, in the order given, then the run ends
};

// The body of the playback thread. The mouse and keyboard types are read once, at its start. Every
// input goes through the run's gate; every wait gets the run's token. When the repeat count is
// reached without a plan it calls host.stop_all() and then stops the run itself, whatever the host
// did, so the thread always ends.
Ending play_program(ProgramHost& host, const Devices& devices, Run& run, const Start& start = {});

// The body of the generic-mode thread; the types are read again in every round. Returns only when
// the run is stopped.
void play_generic(Host& host, const Devices& devices, Run& run);

}  // namespace sk::playback
