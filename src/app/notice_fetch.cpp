#include "app/notice_fetch.h"

#include "net/service.h"

namespace sk {
namespace {

// Where the movie and music buttons lead when no notice names a page. The product's own site is
// not settled yet; these stand in one place until it is.
constexpr const char* kBuiltinMoviePage = "https://www.slatekeeper.example/movie";
constexpr const char* kBuiltinMusicPage = "https://www.slatekeeper.example/music";

bool five_digits(const std::string& s) {
  if (s.size() != 5) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

NoticeFetch notice_fetch(const settings::Store& settings, const ProgramValues& values) {
  const std::string base = settings.text(settings::Key::ServiceBase);
  NoticeFetch f;
  f.address = net::notice_address(base, kVersionNumber);
  f.agent_line = net::notice_agent_line(settings.text(settings::Key::ServiceContact), kVersionNumber);
  f.local_copy = values.temp_dir / "shuangling_vip.ini";
  f.key = settings.text(settings::Key::NoticeKey);
  // A key that cannot be one would make every scrambled value empty; the built-in one may still fit.
  if (!five_digits(f.key)) f.key = settings::def(settings::Key::NoticeKey).fallback;
  f.fallbacks = {net::welcome_page_address(base, kVersionNumber), kBuiltinMoviePage, kBuiltinMusicPage};
  return f;
}

}  // namespace sk
