/*
 * Keeps the playback pace in one structure behind a lock and carries it between the settings, the
 * page's controls and its readers. load() fills it from the settings and queues the filling of the
 * controls for when their page is made. After that, on_command() takes user changes into the
 * structure first and then saves them, while pace() hands out a copy taken under the lock.
 */
#include "app/pace_win.h"

#include <string>

#include "support/wide_win.h"
#include "ui/controls.h"

namespace sk {
namespace {

std::wstring speed_item(int percent) { return widen(std::to_string(percent) + "%"); }

}  // namespace

void PaceControls::load() {
  const settings::Store& st = window_.settings();
  const playback::Pace defaults;
  // Held from the settings at once: a run may start before the page is made.
  {
    // The lock ends with this block, before when_made() receives a fill that locks again through
    // pace().
    std::lock_guard lock(lock_);
    pace_.speed = playback::speed_from_text(st.text(settings::Key::PlaySpeed));
    pace_.jitter = st.on(settings::Key::JitterOn);
    pace_.timeout_stops = st.on(settings::Key::TimeoutStops);
    pace_.jitter_delay = playback::jitter_from_text(st.text(settings::Key::JitterDelay), defaults.jitter_delay);
    pace_.jitter_px = playback::jitter_from_text(st.text(settings::Key::JitterPx), defaults.jitter_px);
  }
  // The fill asks for the pace when it runs, not when it is queued, so it shows the values then in
  // force.
  window_.when_made(IDC_PLAY_SPEED, [this] {
    const playback::Pace p = pace();
    HWND speed = window_.control(IDC_PLAY_SPEED);
    SendMessageW(speed, CB_RESETCONTENT, 0, 0);
    // Items must stay in the order of kSpeeds, because on_command() uses the selected index
    // directly as an index into that table.
    for (int s : playback::kSpeeds) SendMessageW(speed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(speed_item(s).c_str()));
    // A stored speed between the items plays as stored; the box then shows none selected.
    const auto item = SendMessageW(speed, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(speed_item(p.speed).c_str()));
    SendMessageW(speed, CB_SETCURSEL, item == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(item), 0);
    // The check box is addressed through its direct parent, since a dialog item is looked up among
    // immediate children only. Setting the check this way sends no BN_CLICKED, so nothing is saved
    // back.
    CheckDlgButton(GetParent(window_.control(IDC_JITTER_ON)), IDC_JITTER_ON, p.jitter ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(GetParent(window_.control(IDC_TIMEOUT_STOPS)), IDC_TIMEOUT_STOPS,
                   p.timeout_stops ? BST_CHECKED : BST_UNCHECKED);
    // Limits typing to two characters; text set by the program is not cut by it.
    SendMessageW(window_.control(IDC_JITTER_DELAY), EM_LIMITTEXT, 2, 0);
    SendMessageW(window_.control(IDC_JITTER_PX), EM_LIMITTEXT, 2, 0);
    window_.set_text(IDC_JITTER_DELAY, std::to_string(p.jitter_delay));
    window_.set_text(IDC_JITTER_PX, std::to_string(p.jitter_px));
  });
}

bool PaceControls::on_command(int id, int code) {
  if (id == IDC_PLAY_SPEED && code == CBN_SELCHANGE) {
    const auto i = SendMessageW(window_.control(id), CB_GETCURSEL, 0, 0);
    // With no item selected the index is CB_ERR (-1), and the pace stays as it was.
    if (i < 0 || i >= static_cast<LRESULT>(std::size(playback::kSpeeds))) return true;
    const int speed = playback::kSpeeds[i];
    {
      std::lock_guard lock(lock_);
      pace_.speed = speed;
    }
    window_.save_setting(settings::Key::PlaySpeed, std::to_string(speed), 0, ui::Window::Report::Log);
    return true;
  }
  if ((id == IDC_JITTER_ON || id == IDC_TIMEOUT_STOPS) && code == BN_CLICKED) {
    take();
    const playback::Pace p = pace();
    const bool jitter = id == IDC_JITTER_ON;
    window_.save_setting(jitter ? settings::Key::JitterOn : settings::Key::TimeoutStops,
                         (jitter ? p.jitter : p.timeout_stops) ? "1" : "0", 0, ui::Window::Report::Log);
    return true;
  }
  if ((id == IDC_JITTER_DELAY || id == IDC_JITTER_PX) && code == EN_CHANGE) {
    // Filling the boxes can itself raise EN_CHANGE. Without this test the fill would write
    // settings the user never touched.
    if (window_.initializing()) return true;
    take();
    const playback::Pace p = pace();
    const bool delay = id == IDC_JITTER_DELAY;
    // Saves the value in force, not the box's text: clearing a box that held 12 keeps 12 and
    // stores "12" again.
    window_.save_setting(delay ? settings::Key::JitterDelay : settings::Key::JitterPx,
                         std::to_string(delay ? p.jitter_delay : p.jitter_px), 0, ui::Window::Report::Log);
    return true;
  }
  return false;
}

// Reads the controls before taking the lock, so a thread waiting in pace() is not held up by
// window messages. Needs the UI thread, where control() can make the page.
void PaceControls::take() {
  auto checked = [&](int id) { return IsDlgButtonChecked(GetParent(window_.control(id)), id) == BST_CHECKED; };
  const bool on = checked(IDC_JITTER_ON), stops = checked(IDC_TIMEOUT_STOPS);
  const std::string delay = window_.control_text(IDC_JITTER_DELAY), px = window_.control_text(IDC_JITTER_PX);
  // A box left empty or above the limit keeps the value in force until it reads again.
  std::lock_guard lock(lock_);
  pace_.jitter = on;
  pace_.timeout_stops = stops;
  pace_.jitter_delay = playback::jitter_from_text(delay, pace_.jitter_delay);
  pace_.jitter_px = playback::jitter_from_text(px, pace_.jitter_px);
}

// The copy is made while the lock is held, so its fields belong together even if a control changes
// straight afterwards.
playback::Pace PaceControls::pace() const {
  std::lock_guard lock(lock_);
  return pace_;
}

}  // namespace sk
