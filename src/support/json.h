#pragma once
// A parsed JSON value read by path ("a.b[0].c", "[2]", "" for the root). Reads never fail: a missing,
// null or mistyped value gives the empty result of the read. Text is UTF-8.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace sk::json {

class Document {
 public:
  // True when the text is a JSON value other than null; otherwise the document holds nothing.
  bool parse(std::string_view text);
  bool empty() const { return !value_; }

  bool exists(std::string_view path) const;  // present and not null
  // Strings as they are, numbers in their shortest form (exponent from 1e21), "true"/"false",
  // "[object Object]", arrays as their elements' texts joined with ","; missing or null gives "".
  std::string text(std::string_view path) const;
  int count(std::string_view path) const;  // elements of an array, else 0
  // Element `index` of the array at the path as a document of its own; empty when there is none or
  // it is null. Parsing into either document later does not affect the other.
  Document element(std::string_view path, int index) const;

 private:
  // Shares ownership of the whole parsed tree and points into it: elements cost no copy.
  std::shared_ptr<const nlohmann::json> value_;
};

// Shortest decimal text of a number, as JavaScript writes it (8970, 1.5, 1e+21, 1e-7).
std::string number_text(double value);

}  // namespace sk::json
