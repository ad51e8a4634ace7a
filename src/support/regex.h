#pragma once
// Regular-expression search in the ECMAScript flavour the scripts and pages were written for:
// "." takes everything but a line feed (a carriage return included), "^"/"$" match at line feeds in
// multi-line mode, hits never overlap and an empty hit moves the search on by one character.
// Text is UTF-8; invalid byte sequences in the searched text never match but do no harm.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sk::regex {

struct Options {
  bool case_sensitive = false;
  bool multi_line = true;  // "^" and "$" also at line feeds
  bool global = true;      // every hit, else the first only
};

class Search {
 public:
  // True when the pattern compiled and the search ran; false for an invalid pattern, or when the
  // engine had to give up on its resource limits. There are no hits after false.
  bool run(std::string_view pattern, std::string_view text, Options options = {});

  int count() const;  // hits of the last run
  // Text of group `group` (from 1, by opening parenthesis; 0 is the whole hit) of hit `hit` (from 1);
  // "" when the hit or the group does not exist or the group took no part in the hit.
  std::string group(int hit, int group) const;

 private:
  std::string text_;
  size_t slots_ = 0;                // groups per hit, the whole hit included
  std::vector<size_t> offsets_;     // per hit, per slot: begin, end (npos when unset)
};

}  // namespace sk::regex
