#include "support/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace sk::regex {
namespace {

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using CompileContext = std::unique_ptr<pcre2_compile_context, Freer<pcre2_compile_context, pcre2_compile_context_free>>;
using Code = std::unique_ptr<pcre2_code, Freer<pcre2_code, pcre2_code_free>>;
using MatchData = std::unique_ptr<pcre2_match_data, Freer<pcre2_match_data, pcre2_match_data_free>>;
using MatchContext = std::unique_ptr<pcre2_match_context, Freer<pcre2_match_context, pcre2_match_context_free>>;
using JitStack = std::unique_ptr<pcre2_jit_stack, Freer<pcre2_jit_stack, pcre2_jit_stack_free>>;

// Repetitions of groups keep one backtracking record per iteration, so a pattern like "(a|b)*" over
// a long text needs memory in proportion to it. Neither engine grows the thread's stack for it: the
// JIT uses 32 KiB of it and then a stack of its own, the interpreter the heap. The caps bound a
// runaway pattern.
constexpr size_t kJitStackMax = 64u << 20;  // reserved up front, committed as it grows
constexpr uint32_t kHeapLimitKiB = 128u << 10;

// ECMAScript semantics on PCRE2: "$" outside multi-line mode only at the very end; "^" in multi-line
// mode also after a final line feed; "\uXXXX" escapes; "[]" matches nothing and "[^]" anything; a
// back-reference to a group that took no part matches the empty text. \C could split a character.
constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY |
                                     PCRE2_ALT_CIRCUMFLEX | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS |
                                     PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C;

// Bytes of the character starting at `at`: a whole UTF-8 sequence, or one byte of an invalid one.
size_t char_length(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                   : lead >= 0xF0 && lead <= 0xF4                 ? 4
                                                                  : 1;
  if (at + n > text.size()) return 1;
  for (size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

bool Search::run(std::string_view pattern, std::string_view text, Options options) {
  text_.assign(text);
  offsets_.clear();
  slots_ = 0;

  CompileContext cctx(pcre2_compile_context_create(nullptr));
  if (!cctx) return false;
  // Only the line feed ends a line: "." takes a carriage return.
  pcre2_set_newline(cctx.get(), PCRE2_NEWLINE_LF);
  uint32_t flags = kCompileOptions;
  if (!options.case_sensitive) flags |= PCRE2_CASELESS;
  if (options.multi_line) flags |= PCRE2_MULTILINE;
  int error = 0;
  PCRE2_SIZE error_at = 0;
  Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error,
                          &error_at, cctx.get()));
  if (!code) return false;

  MatchContext mctx(pcre2_match_context_create(nullptr));
  MatchData md(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (!mctx || !md) return false;
  pcre2_set_heap_limit(mctx.get(), kHeapLimitKiB);
  // Without JIT support pcre2_match simply interprets.
  pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  JitStack jit_stack;  // made only when the JIT's default 32 KiB do not suffice

  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text_.data());
  const size_t length = text_.size();
  slots_ = pcre2_get_ovector_count(md.get());
  size_t start = 0;
  while (start <= length) {
    int rc = pcre2_match(code.get(), subject, length, start, 0, md.get(), mctx.get());
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT && !jit_stack) {
      jit_stack.reset(pcre2_jit_stack_create(32u << 10, kJitStackMax, nullptr));
      if (jit_stack) {
        pcre2_jit_stack_assign(mctx.get(), nullptr, jit_stack.get());
        rc = pcre2_match(code.get(), subject, length, start, 0, md.get(), mctx.get());
      }
    }
    // Beyond the JIT stack's cap the interpreter may still fit within its heap limit.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
      rc = pcre2_match(code.get(), subject, length, start, PCRE2_NO_JIT, md.get(), mctx.get());
    }
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) {
      offsets_.clear();
      return false;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    for (size_t i = 0; i < slots_; ++i) {
      const bool set = i < static_cast<size_t>(rc) && ov[2 * i] != PCRE2_UNSET;
      offsets_.push_back(set ? ov[2 * i] : std::string::npos);
      offsets_.push_back(set ? ov[2 * i + 1] : std::string::npos);
    }
    if (!options.global) break;
    const size_t begin = ov[0];
    const size_t end = ov[1];
    start = end > begin ? end : end < length ? end + char_length(text_, end) : length + 1;
  }
  return true;
}

int Search::count() const { return slots_ == 0 ? 0 : static_cast<int>(offsets_.size() / (2 * slots_)); }

std::string Search::group(int hit, int group) const {
  if (hit < 1 || hit > count() || group < 0 || static_cast<size_t>(group) >= slots_) return {};
  const size_t at = (static_cast<size_t>(hit - 1) * slots_ + static_cast<size_t>(group)) * 2;
  const size_t begin = offsets_[at];
  const size_t end = offsets_[at + 1];
  if (begin == std::string::npos || end < begin) return {};
  return text_.substr(begin, end - begin);
}

}  // namespace sk::regex
