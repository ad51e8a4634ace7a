#include "support/json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace sk::json {
namespace {

using nlohmann::json;

// Walks the path from `root`. The first step is a member name or "[n]"; each later step is ".name"
// or "[n]". Malformed paths, absent members, indexes out of range and steps into a value of the
// wrong kind (a null in the middle included) all give nullptr. A null at the end is returned as is.
const json* resolve(const json* node, std::string_view path) {
  size_t i = 0;
  bool first = true;
  while (node && i < path.size()) {
    if (path[i] == '[') {
      const size_t close = path.find(']', i + 1);
      if (close == std::string_view::npos || close == i + 1) return nullptr;
      size_t index = 0;
      const char* b = path.data() + i + 1;
      const char* e = path.data() + close;
      const auto r = std::from_chars(b, e, index);
      if (r.ec != std::errc() || r.ptr != e) return nullptr;
      if (!node->is_array() || index >= node->size()) return nullptr;
      node = &(*node)[index];
      i = close + 1;
    } else {
      if (!first) {
        if (path[i] != '.') return nullptr;
        ++i;
      }
      size_t end = i;
      while (end < path.size() && path[end] != '.' && path[end] != '[') ++end;
      if (end == i || !node->is_object()) return nullptr;
      const auto it = node->find(std::string(path.substr(i, end - i)));
      if (it == node->end()) return nullptr;
      node = &*it;
      i = end;
    }
    first = false;
  }
  return node;
}

void append_scalar(const json& v, std::string& out) {
  switch (v.type()) {
    case json::value_t::string: out += v.get_ref<const std::string&>(); break;
    case json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: out += number_text(v.get<double>()); break;
    case json::value_t::object: out += "[object Object]"; break;
    default: break;  // null: nothing
  }
}

// Arrays join their elements' texts with ","; nested arrays flatten the same way. Iterative, so a
// deeply nested array cannot exhaust the stack.
void append_text(const json& v, std::string& out) {
  if (!v.is_array()) {
    append_scalar(v, out);
    return;
  }
  struct Frame {
    const json* array;
    size_t next;
  };
  std::vector<Frame> stack{{&v, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.array->size()) {
      stack.pop_back();
      continue;
    }
    if (top.next > 0) out += ',';
    const json& e = (*top.array)[top.next++];
    if (e.is_array()) {
      stack.push_back({&e, 0});  // invalidates `top`, which is not used again
    } else {
      append_scalar(e, out);
    }
  }
}

}  // namespace

std::string number_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";  // also -0
  std::string out = value < 0 ? "-" : "";
  // Shortest round-trip digits d.ddd and exponent; then laid out the way JavaScript does.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = sci.find('e');
  std::string digits(1, sci[0]);
  if (e > 1) digits += sci.substr(2, e - 2);
  const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // position of the decimal point relative to the digits
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<size_t>(n));
    out += '.';
    out.append(digits, static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += n - 1 < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

bool Document::parse(std::string_view text) {
  value_.reset();
  try {
    auto root = std::make_shared<json>(json::parse(text.begin(), text.end(), nullptr, false));
    if (root->is_discarded() || root->is_null()) return false;
    value_ = std::move(root);
  } catch (const json::exception&) {
    return false;
  }
  return true;
}

bool Document::exists(std::string_view path) const {
  if (!value_) return false;
  const json* v = resolve(value_.get(), path);
  return v && !v->is_null();
}

std::string Document::text(std::string_view path) const {
  std::string out;
  if (!value_) return out;
  if (const json* v = resolve(value_.get(), path)) append_text(*v, out);
  return out;
}

int Document::count(std::string_view path) const {
  if (!value_) return 0;
  const json* v = resolve(value_.get(), path);
  if (!v || !v->is_array()) return 0;
  return v->size() > static_cast<size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(v->size());
}

Document Document::element(std::string_view path, int index) const {
  Document d;
  if (!value_ || index < 0) return d;
  const json* v = resolve(value_.get(), path);
  if (!v || !v->is_array() || static_cast<size_t>(index) >= v->size()) return d;
  const json& e = (*v)[static_cast<size_t>(index)];
  if (!e.is_null()) d.value_ = std::shared_ptr<const json>(value_, &e);  // shares the parsed tree
  return d;
}

}  // namespace sk::json
