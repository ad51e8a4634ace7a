#pragma once
// What every benchmark measures with: the wall-clock time of a call, and which build printed it.
#include <chrono>

namespace bench {

template <class F>
double millis(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline constexpr const char* kFlavour =
#if defined(__SANITIZE_ADDRESS__)
    "sanitized build";
#elif defined(NDEBUG)
    "optimised build";
#else
    "debug build";
#endif

}  // namespace bench
