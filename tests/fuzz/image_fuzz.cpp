// fuzz-links: sk_support
// Input: any bytes, taken as a picture file (a user's own background is exactly that).
#include <algorithm>
#include <cstdint>

#include "fuzz_check.h"
#include "support/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto picture = sk::image::decode({data, size});
  if (!picture) return 0;
  const int w = picture->width, h = picture->height;
  FUZZ_CHECK(sk::image::size_allowed(w, h));
  FUZZ_CHECK(picture->bgra.size() == static_cast<size_t>(w) * h);
  // Whatever decoded can be written as PNG and read back unchanged.
  if (static_cast<int64_t>(w) * h <= 1 << 16) FUZZ_CHECK(sk::image::decode_png(sk::image::encode_png(*picture)) == picture);
  // Scaling works on whatever decoded; small pictures only, so a run stays fast.
  if (static_cast<int64_t>(w) * h > 1 << 20) return 0;
  for (auto [sw, sh] : {std::pair{std::max(1, w / 3), std::max(1, h / 2)}, std::pair{w * 2 + 1, h + 3}}) {
    const sk::image::Image s = sk::image::scaled(*picture, sw, sh);
    FUZZ_CHECK(s.width == sw && s.height == sh && s.bgra.size() == static_cast<size_t>(sw) * sh);
  }
  return 0;
}
