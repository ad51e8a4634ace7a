// Code page 936 through the system. Windows also maps GBK's user-defined areas to Unicode private use
// (and 0xFF <-> U+F8F5); iconv does not, so private-use characters count as unmappable on both sides.
#include <windows.h>

#include "support/text.h"
#include "support/wide_win.h"

namespace sk::detail {
namespace {

constexpr UINT kGbk = 936;

bool private_use(wchar_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// One character (or a run of them) of well-framed GBK -> UTF-16; false when the system rejects it.
bool decode(std::string_view gbk, std::wstring& out) {
  const int len = static_cast<int>(gbk.size());
  const int n = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), len, nullptr, 0);
  if (n <= 0) return false;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n));
  MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), len, out.data() + at, n);
  return true;
}

void encode(std::wstring_view wide, std::string& out) {
  if (wide.empty()) return;
  const int len = static_cast<int>(wide.size());
  // No best fit: U+00E9 must become '?', not 'e'.
  const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), len, nullptr, 0, "?", nullptr);
  if (n <= 0) {
    out.append(wide.size(), '?');
    return;
  }
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n));
  WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), len, out.data() + at, n, "?", nullptr);
}

}  // namespace

std::string gbk_run_to_utf8(std::string_view gbk_run) {
  std::wstring wide;
  if (!decode(gbk_run, wide)) {
    // Some pair in the run has no counterpart: go character by character.
    wide.clear();
    for (size_t i = 0; i < gbk_run.size();) {
      size_t n = gbk_char_size(gbk_run, i);
      if (n == 0) n = 1;
      if (!decode(gbk_run.substr(i, n), wide)) wide += L'?';
      i += n;
    }
  }
  for (auto& c : wide)
    if (private_use(c)) c = L'?';
  return narrow(wide);
}

std::string utf8_run_to_gbk(std::string_view utf8_run) {
  const std::wstring wide = widen(utf8_run);  // the run is well-formed UTF-8
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i < wide.size();) {
    const bool pair = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
    if (!pair && !private_use(wide[i])) {
      ++i;
      continue;
    }
    // Outside the basic plane or private use: one '?' for the whole character.
    encode(std::wstring_view(wide).substr(start, i - start), out);
    out += '?';
    i += pair ? 2 : 1;
    start = i;
  }
  encode(std::wstring_view(wide).substr(start), out);
  return out;
}

}  // namespace sk::detail
