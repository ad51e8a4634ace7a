#include <windows.h>
#include <mmsystem.h>

#include "support/sound.h"

namespace sk::sound {

void play(Effect e) {
  PlaySoundW(reinterpret_cast<LPCWSTR>(wav(e).data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

}  // namespace sk::sound
