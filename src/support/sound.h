#pragma once
// The program's sound effects: short chimes of our own, made once as WAV images in memory.
#include <cstdint>
#include <string_view>
#include <vector>

namespace sk::sound {

enum class Effect { HangupStart = 1, HangupStop, ClickStart, ClickStop, PressStart, PressStop, RecordStart, RecordStop };
inline constexpr int kEffectCount = 8;
// The auto-clicker's preview list offers the first six (the runners'); the recorder's two are not in it.
inline constexpr int kPreviewEffectCount = 6;

// "挂机启动", "挂机停止", "连点启动", "连点停止", "连按启动", "连按停止", "录制开始", "录制停止".
std::string_view name(Effect e);

// A complete RIFF/WAVE image (PCM, 16-bit mono, 22,050 Hz) of the effect; the same bytes every call.
const std::vector<uint8_t>& wav(Effect e);

// Plays the effect once without waiting (no-op in the native build).
void play(Effect e);

}  // namespace sk::sound
