/*
 * Sorts top-level windows into four desktops by hiding and showing them through Screen. A switch
 * runs a capture pass that hides what is capturable, files first-time windows under the desktop
 * being left, then shows the target's list; closing captures once more and shows everything ever
 * seen. seen_ keeps the order of capture, seen_set_ keeps duplicates out of it, and hidden_ marks
 * which of them the journal must list.
 */
#include "desktops/desktops_engine.h"

#include <charconv>

namespace sk::desktops {

bool capturable(const WindowInfo& w, const Exclusion& ex) {
  if (!w.visible) return false;
  if (w.title == kShellTitle) return false;
  // A window titled like the exclusion is spared unless its class also matches; with both texts empty
  // that spares every untitled window, since no class name is empty.
  if (w.title == ex.title && w.class_name != ex.class_name) return false;
  return w.class_name != kTaskbarClass;
}

void Engine::set_exclusion(std::string_view title, std::string_view class_name) {
  exclusion_ = {std::string(title), std::string(class_name)};
}

std::vector<WindowId> Engine::capture(Screen& screen) {
  std::vector<WindowId> fresh, taken;
  for (const WindowInfo& w : screen.top_level_windows()) {
    if (!capturable(w, exclusion_)) continue;
    // An id counts as fresh only once, so a window captured again is hidden but not filed under a
    // second desktop.
    if (seen_set_.insert(w.id).second) {
      seen_.push_back(w.id);
      fresh.push_back(w.id);
    }
    hidden_.insert(w.id);
    taken.push_back(w.id);
  }
  // On record before the first hide, so a process killed halfway still leaves every one of them listed.
  if (!taken.empty()) record();
  for (WindowId id : taken) screen.hide(id);
  return fresh;
}

void Engine::record() {
  if (journal_) journal_->record(held_hidden());
}

void Engine::show(WindowId id, Screen& screen) {
  screen.show(id);
  hidden_.erase(id);
}

void Engine::switch_to(int desktop, Screen& screen) {
  if (desktop < 1 || desktop > kDesktops) return;
  previous_ = current_;
  current_ = desktop;
  std::vector<WindowId>& left = members_[static_cast<size_t>(previous_ - 1)];
  // Filed before the target's list is read: when the target is already current, both are the same
  // list, and a new window is hidden and then shown again.
  for (WindowId id : capture(screen)) left.push_back(id);
  for (WindowId id : members_[static_cast<size_t>(current_ - 1)]) show(id, screen);
  // Only after the shows, so a process ended midway leaves shown windows still listed rather than
  // hidden ones missing.
  record();
}

void Engine::close(Screen& screen) {
  capture(screen);
  for (WindowId id : seen_) show(id, screen);
  record();
}

const std::vector<WindowId>& Engine::members(int desktop) const {
  static const std::vector<WindowId> kNone;
  if (desktop < 1 || desktop > kDesktops) return kNone;
  return members_[static_cast<size_t>(desktop - 1)];
}

std::vector<WindowId> Engine::held_hidden() const {
  std::vector<WindowId> out;
  // Walks seen_ because hidden_ has no order of its own.
  for (WindowId id : seen_)
    if (hidden_.count(id)) out.push_back(id);
  return out;
}

std::string recovery_text(const std::vector<WindowId>& ids) {
  std::string out;
  for (WindowId id : ids) out += std::to_string(id) + "\r\n";
  return out;
}

std::vector<WindowId> parse_recovery(std::string_view text) {
  std::vector<WindowId> out;
  std::unordered_set<WindowId> have;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    WindowId id = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
    // The number must fill the line: "12", "0", "12x", "12" on four lines give a single 12.
    if (ec != std::errc{} || p != line.data() + line.size() || id == 0) continue;
    if (have.insert(id).second) out.push_back(id);
  }
  return out;
}

}  // namespace sk::desktops
