#include "support/sound.h"

namespace sk::sound {

void play(Effect) {}  // the native build has no audio; it exists for the unit tests

}  // namespace sk::sound
