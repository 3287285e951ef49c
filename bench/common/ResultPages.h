#pragma once
// Suggestion pages as the engines lay them out, of a given size, for the benchmarks.
#include <cstdio>
#include <random>
#include <string>

#include "keywords/SuggestionRules.h"

namespace ts::bench {

using keywords::EngineRule;

// What the engines' pages put around their suggestions, and one suggestion row.
struct Layout {
  const char* head;
  const char* row;  // %d: a number, for counts and phrases
  const char* tail;
};

inline Layout LayoutOf(EngineRule rule) {
  switch (rule) {
    case EngineRule::Overture:
      return {"<html><body><table><tr><td><font>Search Term</font>&nbsp;</td></tr>\n",
              "<tr><td>\t%d</td><td>&nbsp;<a href=\"/s?q=digital+camera+%d\">digital camera &amp; "
              "lens %d</a>&nbsp;</td></tr>\n",
              "</table><p>footer</p></body></html>"};
    case EngineRule::Lycos:
      return {
          "<html><body><div class=\"refinebox\"><table><tr>\n",
          "<td><a href=\"/main/default.asp?query=camera+%d\">camera &amp; lens&nbsp;%d</a></td>\n",
          "</tr></table></div></body></html>"};
    default:
      return {"<html><img src=\"/i/resultsSectionHeadRefineText.gif\"><div class=\"txtBox\">\n",
              "<!-- for now -LSK --><a href=\"/search?q=camera+%d\">camera &amp; lens %d</a><br>\n",
              "<a>Show All Refinements</a></div><table><tr><td>results</td></tr></table></html>"};
  }
}

inline std::string Row(const char* format, int n) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, n * 37 + 1, n, n);
  return buffer;
}

// A result page of about size bytes: the engine's rows, then its end.
inline std::string ResultPage(EngineRule rule, std::size_t size) {
  const Layout layout = LayoutOf(rule);
  std::string page = layout.head;
  page.reserve(size + 512);
  for (int n = 0; page.size() < size; ++n) page += Row(layout.row, n);
  return page + layout.tail;
}

// Long pages of denser markup: a tag, entity or separator every 12 to 50 bytes.
inline std::string LongPage(EngineRule rule, std::size_t size) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> gap(12, 50);
  const char* const pieces[] = {
      "<td>", "</td>", "<a href=\"/x?q=1\">", "</a>", "<b>", "</b>", "&nbsp;", "&amp;", "|",
      "\n",   "\t"};
  std::string page = LayoutOf(rule).head;
  page.reserve(size + 256);
  std::size_t n = 0;
  while (page.size() < size) {
    const int run = gap(random);
    for (int i = 0; i < run; ++i) page.push_back(static_cast<char>('a' + (n++ % 26)));
    page += pieces[n % std::size(pieces)];
  }
  return page + LayoutOf(rule).tail;
}

}  // namespace ts::bench
