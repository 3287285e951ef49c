#pragma once
// The engine rules and the pair splitting read word for word, with the standard library
// only: the reference the rules are held to by a test and by a fuzz target.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PlainText.h"

namespace ts::plain {

enum class Rule { Overture, Lycos, Teoma };
enum class Outcome { Results, NoSuggestions, ToolDown };

struct Reading {
  Outcome outcome = Outcome::Results;
  std::vector<std::pair<std::string, std::string>> rows;  // phrase, count
  bool operator==(const Reading&) const = default;
};

inline std::string RemoveHead(std::string text) {
  const std::size_t bar = text.find('|');
  if (bar != std::string::npos) text.erase(0, bar + 1);
  return text;
}

inline std::string TrimWhite(std::string s) {
  const auto white = [](char c) {
    return std::string_view(" \t\n\v\f\r").find(c) != std::string_view::npos;
  };
  while (!s.empty() && white(s.back())) s.pop_back();
  while (!s.empty() && white(s.front())) s.erase(0, 1);
  return s;
}

// A non-breaking space is the UTF-8 pair C2 A0, or an A0 byte that no lead byte before it
// claims (so the "à" of C3 A0 stays).
inline bool EndsWithNbspByte(const std::string& s) {
  if (s.empty() || static_cast<unsigned char>(s.back()) != 0xA0) return false;
  std::size_t back = 1;
  while (back <= 3 && back < s.size() &&
         (static_cast<unsigned char>(s[s.size() - 1 - back]) & 0xC0) == 0x80)
    ++back;
  if (back > 3 || back >= s.size()) return true;
  const unsigned char lead = static_cast<unsigned char>(s[s.size() - 1 - back]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return length != back + 1;
}

inline std::string TrimPhrase(std::string s) {
  for (;;) {
    if (!s.empty() && (s.front() == '.' || static_cast<unsigned char>(s.front()) == 0xA0))
      s.erase(0, 1);
    else if (s.rfind("\xC2\xA0", 0) == 0)
      s.erase(0, 2);
    else
      break;
  }
  for (;;) {
    if (!s.empty() && s.back() == '.')
      s.pop_back();
    else if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\xC2\xA0") == 0)
      s.erase(s.size() - 2);
    else if (EndsWithNbspByte(s))
      s.pop_back();
    else
      break;
  }
  return s;
}

inline std::string TrimDots(std::string s) {
  while (!s.empty() && s.back() == '.') s.pop_back();
  while (!s.empty() && s.front() == '.') s.erase(0, 1);
  return s;
}

// Cut before the character that byte 254 falls in, never inside it.
inline std::string CutTo254(std::string s) {
  if (s.size() <= 255) return s;
  std::size_t end = 254;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
  return s;
}

inline Reading ExtractPairs(std::string text) {
  Reading reading;
  while (text.find('|') != std::string::npos) {
    std::string count = text.substr(0, text.find('|'));
    text.erase(0, text.find('|') + 1);
    std::string phrase;
    if (text.find('|') != std::string::npos) {
      phrase = text.substr(0, text.find('|'));
      text.erase(0, text.find('|') + 1);
    } else {
      phrase = text;
    }
    if (count.empty() || phrase.empty()) continue;
    count = CutTo254(TrimDots(TrimWhite(count)));
    phrase = CutTo254(TrimPhrase(TrimWhite(phrase)));
    if (!phrase.empty() && phrase != "[" && phrase != "]") reading.rows.emplace_back(phrase, count);
  }
  return reading;
}

inline Reading NoSuggestions() { return {Outcome::NoSuggestions, {}}; }

// The white space and entity steps of the rules that turn "&nbsp;" into a space.
inline std::string WhitespaceAndEntities(std::string text) {
  text = RemoveChars(text, "\n\r\t");
  text = ReplaceAll(text, "&amp;", "&");
  return ReplaceAll(text, "&nbsp;", " ");
}

inline Reading Overture(std::string page, bool secure) {
  if (page.find("That feature of Overture is currently not available.") != std::string::npos)
    return {Outcome::ToolDown, {}};
  const std::size_t start = page.find("Search Term</font>");
  if (start == std::string::npos) return NoSuggestions();
  std::string text = page.substr(start + 11);
  text = ReplaceAll(text, "&nbsp;", "|");
  const std::size_t end = text.find("</table>");
  text = end == std::string::npos ? "" : text.substr(0, end);
  if (secure) {
    text = ReplaceAll(text, "<td align=right>", "|");
    text = ReplaceAll(text, "<td>", "|");
  }
  text = StripTags(text);
  text = RemoveChars(text, "\n\r\t");
  text = ReplaceAll(text, "&amp;", "&");
  return ExtractPairs(RemoveHead(text));
}

inline Reading Lycos(std::string page) {
  std::size_t at = std::string::npos;
  for (std::string marker : {"refinebox\">", "refinebox\" class=\"ls\">", "NARROW YOUR SEARCH:"}) {
    at = page.find(marker);
    if (at != std::string::npos) {
      at += marker.size();
      break;
    }
  }
  if (at == std::string::npos) return NoSuggestions();
  std::string text = page.substr(at);
  const std::size_t end = text.find("</table>");
  if (end == std::string::npos) return NoSuggestions();
  text = ReplaceAll(text.substr(0, end), "</a>", "|-|");
  text = WhitespaceAndEntities(StripTags(text));
  return ExtractPairs(RemoveHead("|-|" + text));
}

inline Reading Teoma(std::string page) {
  const std::string start = "resultsSectionHeadRefineText.gif";
  const std::size_t at = page.find(start);
  if (at == std::string::npos) return NoSuggestions();
  std::string text = page.substr(at + start.size());
  const std::size_t end = text.find("<table");
  if (end == std::string::npos) return NoSuggestions();
  text = text.substr(0, end);
  const std::size_t box = text.find("<div class=\"txtBox\">");
  if (box == std::string::npos) return NoSuggestions();
  text = text.substr(box);
  text = ReplaceAll(text, "Show All Refinements", "");
  text = ReplaceAll(text, "</a>", "|-|");
  text = StripTags(text);
  text = ReplaceAll(text, "for now -LSK -->", "");
  text = WhitespaceAndEntities(text);
  return ExtractPairs(RemoveHead("|-|" + text));
}

inline Reading Read(Rule rule, const std::string& page, bool secure) {
  switch (rule) {
    case Rule::Overture: return Overture(page, secure);
    case Rule::Lycos: return Lycos(page);
    case Rule::Teoma: return Teoma(page);
  }
  return {};
}

}  // namespace ts::plain
