#pragma once
// A property a fuzz target holds its code to. A broken one aborts, which libFuzzer and the replay
// runner both report as a finding, with the failed condition on stderr.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                    \
  do {                                                                                      \
    if (!(cond)) {                                                                          \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #cond);   \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

#include <cstdint>
#include <string_view>

// A 32-bit number from up to four input bytes at `at`, big-endian: numbers a target formats and
// reads back.
inline int32_t fuzz_number(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (size_t i = at; i < at + 4 && i < in.size(); ++i) v = v << 8 | static_cast<uint8_t>(in[i]);
  return static_cast<int32_t>(v);
}
