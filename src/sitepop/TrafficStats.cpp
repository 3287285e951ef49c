#include "sitepop/TrafficStats.h"

#include "core/Text.h"

namespace ts::sitepop {

std::string BuildAlexaUrl(std::string_view site) {
  return std::string(kScheme) + kAlexaHost +
         ReplaceAll(kAlexaTemplate, kTermPlaceholder, EncodeQueryValue(site));
}

namespace {

// The text after the first ":", trimmed; the text itself when it holds none.
std::string AfterColon(const std::string& text) {
  const std::size_t colon = Find(text, ":");
  return colon == std::string::npos ? text : Trim(std::string_view(text).substr(colon + 1));
}

// Tags, line-end pairs, thousands separators and "#" go; what is left is trimmed.
std::string CleanNumber(std::string_view text) {
  std::string t = StripTags(text);
  t = ReplaceAll(t, "\n\r", "");
  t = RemoveChars(t, ",#");
  return Trim(t);
}

}  // namespace

TrafficStats ParseTrafficPage(std::string_view page) {
  TrafficStats stats;
  std::string text = ReplaceAll(page, "&nbsp;", " ");
  text = ReplaceAll(text, "%2F", "/");
  text = ReplaceAll(text, "%3F", "?");
  const std::string_view all(text);

  const std::size_t rankAt = Find(all, kRankMarker);
  if (rankAt != std::string::npos) {
    std::string t = TrimLeft(all.substr(rankAt + std::string_view(kRankMarker).size()));
    if (Contains(t, ":")) t = AfterColon(t);
    const std::size_t end = Find(t, "</a>");
    if (end != std::string::npos) {
      t = CleanNumber(ReplaceAll(std::string_view(t).substr(0, end), "&nbsp;", " "));
      if (Contains(t, ":")) t = AfterColon(t);
      stats.rank = ReadLeadingInt(t);
      stats.found = true;
    }
  }

  if (Contains(all, kOnlineSinceMarker)) stats.found = true;

  const std::size_t linksAt = Find(all, kLinksMarker);
  if (linksAt != std::string::npos) {
    const std::string_view t = all.substr(linksAt + std::string_view(kLinksMarker).size());
    const std::size_t end = Find(t, "</li>");
    if (end != std::string::npos) {
      stats.links = ReadLeadingInt(CleanNumber(t.substr(0, end)));
      stats.found = true;
    }
  }
  return stats;
}

SiteResult InterpretSiteResult(std::string_view content) {
  const std::string text = RemoveChars(content, "\n\r\t");
  SiteResult result;
  if (Contains(text, kTopMarker)) {
    result.kind = SiteResultKind::NotInTop;
    return result;
  }
  if (Contains(text, kSoftwareErrorMarker)) {
    result.kind = SiteResultKind::ServiceError;
    return result;
  }
  const TrafficStats stats = ParseTrafficPage(text);
  if (stats.found) {
    result.kind = SiteResultKind::Found;
    result.rank = stats.rank;
    result.links = stats.links;
  }
  return result;
}

}  // namespace ts::sitepop
