/*
 * Decides what may be done with the engine library and hands back export names, log lines and
 * hotkeys, leaving the calls themselves to its user. available_ gates the hotkeys, the switches
 * and the exit call, and falls when the library could not be written or bound.
 */
#include "desktops/desktops_module.h"

namespace sk::desktops {

bool library_needs_write(std::optional<std::string_view> existing, std::string_view image) {
  return !existing || *existing != image;
}

bool hotkeys_off(std::string_view xnkjj) { return xnkjj == "1"; }

std::string_view hotkeys_off_value(bool checked) { return checked ? "1" : "0"; }

Message hotkeys_off_saved() {
  return {"已保存，您下次使用本软件时生效！", "霜岭软件提醒", MessageIcon::Information};
}

std::optional<std::string_view> DesktopModule::loaded(std::optional<bool> write_succeeded) {
  available_ = true;
  if (!write_succeeded) return std::nullopt;
  available_ = *write_succeeded;
  return available_ ? kLoadedLine : kLoadFailedLine;
}

std::optional<std::string_view> DesktopModule::bind_failed() {
  // A failed write has already cleared available_ and returned this same line, so it is not given
  // twice.
  if (!available_) return std::nullopt;
  available_ = false;
  return kLoadFailedLine;
}

std::vector<Hotkey> DesktopModule::hotkeys(std::string_view xnkjj) const {
  if (!available_ || hotkeys_off(xnkjj)) return {};
  return {kHotkeys.begin(), kHotkeys.end()};
}

int DesktopModule::desktop_of_hotkey(int id) {
  for (const Hotkey& h : kHotkeys)
    if (h.id == id) return h.desktop;
  return 0;
}

std::optional<std::string_view> DesktopModule::switch_to(int desktop) {
  if (!available_ || desktop < 1 || desktop > 4) return std::nullopt;
  // The mark moves as the name is handed out, before the export runs.
  marked_ = desktop;
  return kSwitchExports[static_cast<size_t>(desktop - 1)];
}

std::array<std::string, 4> DesktopModule::captions() const {
  std::array<std::string, 4> out;
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = kCaptions[i];
    // marked_ counts from 1: a 2 marks out[1], and the initial 0 matches no caption.
    if (static_cast<int>(i) + 1 == marked_) out[i] += kCurrentMark;
  }
  return out;
}

std::optional<std::string_view> DesktopModule::exit_call() const {
  if (!available_) return std::nullopt;
  return kCloseExport;
}

}  // namespace sk::desktops
