/*
 * Decides whether a raw edited row may be stored and builds either the row or the message refusing
 * it. The text goes through one regex search, whose outcome selects the message, so a result holds
 * exactly one of the two. A separate helper forms the address of the rules page.
 */
#include "editor/quick_edit.h"

#include "editor/texts.h"
#include "support/regex.h"

namespace sk::editor {
namespace {

// Lazy middle groups, unlike playback's grammar: any single action line inside the text will do.
constexpr std::string_view kActionPattern = "(y|@y|s|j|j2)-(.+?),(.+?):(.+?);";

}  // namespace

// A failed engine is kept apart from a search without a match, as each has its own message. "abc
// y-1,2:3; x" passes, while "y-1,2:3" fails for want of the semicolon.
QuickEditCheck check_quick_edit(std::string_view action_text) {
  regex::Search search;
  if (!search.run(kActionPattern, action_text, {.case_sensitive = false, .multi_line = true, .global = false})) {
    return QuickEditCheck::EngineFailed;
  }
  return search.count() > 0 ? QuickEditCheck::Accepted : QuickEditCheck::NoActionLine;
}

std::optional<script::Message> quick_edit_refusal(QuickEditCheck check) {
  switch (check) {
    case QuickEditCheck::Accepted:
      break;
    case QuickEditCheck::EngineFailed:
      return script::Message{std::string(texts::kEngineFailed), std::string(texts::kCannotSaveTitle),
                             script::MessageIcon::None};
    case QuickEditCheck::NoActionLine:
      return script::Message{std::string(texts::kNotAnActionLine), std::string(texts::kCannotSaveTitle),
                             script::MessageIcon::None};
  }
  return std::nullopt;
}

QuickEdit apply_quick_edit(std::string_view action_text, std::string_view description_text) {
  const QuickEditCheck check = check_quick_edit(action_text);
  if (check != QuickEditCheck::Accepted) return {std::nullopt, quick_edit_refusal(check)};
  return {script::Row{std::string(action_text), std::string(description_text)}, std::nullopt};
}

std::string coding_rules_url(std::string_view service_base) {
  while (!service_base.empty() && service_base.back() == '/') service_base.remove_suffix(1);
  // Tested after the slashes are stripped, so a base of "///" also gives no address.
  if (service_base.empty()) return {};
  std::string url(service_base);
  url += texts::kCodingRulesPath;
  return url;
}

}  // namespace sk::editor
