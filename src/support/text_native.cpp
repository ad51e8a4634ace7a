// Native code page 936 through glibc's iconv (its CP936 is GBK with 0x80 <-> U+20AC, the same table as
// Windows apart from the user-defined areas, which neither side maps here).
#include <cerrno>
#include <iconv.h>

#include "support/text.h"

namespace sk::detail {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // A character iconv rejects becomes '?' and is skipped whole (`size_at` gives its length).
  template <typename SizeFn>
  std::string run(std::string_view in, SizeFn size_at) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(in.size(), '?');
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[4096];
    size_t pos = 0;
    while (pos < in.size()) {
      char* src = const_cast<char*>(in.data() + pos);
      size_t left = in.size() - pos;
      char* dst = buf;
      size_t room = sizeof buf;
      const size_t r = iconv(cd_, &src, &left, &dst, &room);
      const int err = errno;
      out.append(buf, static_cast<size_t>(dst - buf));
      pos = in.size() - left;
      if (r != static_cast<size_t>(-1) || err == E2BIG) continue;
      out += '?';
      const size_t n = size_at(in, pos);
      pos += n ? n : 1;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string gbk_run_to_utf8(std::string_view gbk_run) {
  thread_local Converter c("UTF-8", "CP936");
  return c.run(gbk_run, gbk_char_size);
}

std::string utf8_run_to_gbk(std::string_view utf8_run) {
  thread_local Converter c("CP936", "UTF-8");
  return c.run(utf8_run, utf8_char_size);
}

}  // namespace sk::detail
