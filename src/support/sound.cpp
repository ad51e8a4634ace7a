/*
 * Synthesizes each chime as two decaying notes and wraps the samples in a WAV image. The first
 * call of wav renders every effect into a static array, and calls return references into it.
 * Effects count from 1 in start/stop pairs; the pitch table, the name table and the array are all
 * indexed from that number, so they must follow the enum's order.
 */
#include "support/sound.h"

#include <array>
#include <cmath>
#include <algorithm>

namespace sk::sound {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
  double hz;
  double seconds;
};

// Starts rise, stops fall; each runner has its own pitch so they can be told apart by ear.
std::array<Note, 2> notes(Effect e) {
  const double base[] = {523.25, 659.25, 783.99, 440.0};  // C5, E5, G5; A4 for the recorder
  // Both effects of a pair share a pitch: 3 and 4 (ClickStart, ClickStop) both give index 1, E5.
  // Odd numbers are the starts.
  double b = base[(static_cast<int>(e) - 1) / 2];
  bool start = static_cast<int>(e) % 2 == 1;
  return start ? std::array<Note, 2>{{{b, 0.09}, {b * 1.5, 0.12}}}
               : std::array<Note, 2>{{{b * 1.5, 0.09}, {b, 0.12}}};
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

std::vector<uint8_t> synthesize(Effect e) {
  std::vector<int16_t> pcm;
  for (const Note& n : notes(e)) {
    int count = static_cast<int>(n.seconds * kRate);
    for (int i = 0; i < count; ++i) {
      double t = static_cast<double>(i) / kRate;
      // The note fades to e^-6, about 0.25 %, by its end, and rises over the first 200 samples,
      // about 9 ms.
      double envelope = std::exp(-6.0 * t / n.seconds) * std::min(1.0, i / 200.0);  // no click at onset
      double s = std::sin(2 * kPi * n.hz * t) + 0.3 * std::sin(4 * kPi * n.hz * t);
      // The two sines sum to at most 1.3, so a sample stays within 11700 and fits 16 bits.
      pcm.push_back(static_cast<int16_t>(s * envelope * 9000));
    }
  }
  std::vector<uint8_t> w;
  const uint32_t data_bytes = static_cast<uint32_t>(pcm.size() * 2);
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
  // data chunk's header make 36.
  put32(w, 36 + data_bytes);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(w, 16);
  put16(w, 1);  // PCM
  put16(w, 1);  // mono
  put32(w, kRate);
  put32(w, kRate * 2);
  put16(w, 2);
  put16(w, 16);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  put32(w, data_bytes);
  for (int16_t s : pcm) put16(w, static_cast<uint16_t>(s));
  return w;
}

}  // namespace

std::string_view name(Effect e) {
  static constexpr std::string_view kNames[] = {"挂机启动", "挂机停止", "连点启动", "连点停止",
                                                "连按启动", "连按停止", "录制开始", "录制停止"};
  return kNames[static_cast<int>(e) - 1];
}

const std::vector<uint8_t>& wav(Effect e) {
  // Made once and kept: an asynchronous play reads the bytes after play() returned.
  static const std::array<std::vector<uint8_t>, kEffectCount> all = [] {
    std::array<std::vector<uint8_t>, kEffectCount> a;
    for (int i = 0; i < kEffectCount; ++i) a[static_cast<size_t>(i)] = synthesize(static_cast<Effect>(i + 1));
    return a;
  }();
  return all[static_cast<size_t>(static_cast<int>(e) - 1)];
}

}  // namespace sk::sound
