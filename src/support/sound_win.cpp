/*
 * Plays a chime through PlaySoundW, looked up in winmm.dll on the first call; without that
 * function play does nothing.
 */
#include <windows.h>
#include <mmsystem.h>

#include "support/dynapi_win.h"
#include "support/sound.h"

namespace sk::sound {

void play(Effect e) {
  using Play = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
  static const auto play_sound = dynapi::load<Play>(L"winmm.dll", "PlaySoundW");
  if (play_sound) play_sound(reinterpret_cast<LPCWSTR>(wav(e).data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

}  // namespace sk::sound
