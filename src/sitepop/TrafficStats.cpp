#include "sitepop/TrafficStats.h"

#include "core/Text.h"

namespace ts::sitepop {

std::string BuildAlexaUrl(std::string_view site) {
  return std::string(kScheme) + kAlexaHost +
         core::ReplaceAll(kAlexaTemplate, kTermPlaceholder, core::EncodeQueryValue(site));
}

namespace {

// The text after the first ":", trimmed; the text itself when it holds none.
std::string AfterColon(const std::string& text) {
  const std::size_t colon = core::Find(text, ":");
  return colon == std::string::npos ? text : core::Trim(std::string_view(text).substr(colon + 1));
}

// Tags, line-end pairs, thousands separators and "#" go; what is left is trimmed.
std::string CleanNumber(std::string_view text) {
  std::string t = core::StripTags(text);
  t = core::ReplaceAll(t, "\n\r", "");
  t = core::RemoveChars(t, ",#");
  return core::Trim(t);
}

}  // namespace

TrafficStats ParseTrafficPage(std::string_view page) {
  TrafficStats stats;
  std::string text = core::ReplaceAll(page, "&nbsp;", " ");
  text = core::ReplaceAll(text, "%2F", "/");
  text = core::ReplaceAll(text, "%3F", "?");
  const std::string_view all(text);

  const std::size_t rankAt = core::Find(all, kRankMarker);
  if (rankAt != std::string::npos) {
    std::string t = core::TrimLeft(all.substr(rankAt + std::string_view(kRankMarker).size()));
    if (core::Contains(t, ":")) t = AfterColon(t);
    const std::size_t end = core::Find(t, "</a>");
    if (end != std::string::npos) {
      t = CleanNumber(core::ReplaceAll(std::string_view(t).substr(0, end), "&nbsp;", " "));
      if (core::Contains(t, ":")) t = AfterColon(t);
      stats.rank = core::ReadLeadingInt(t);
      stats.found = true;
    }
  }

  if (core::Contains(all, kOnlineSinceMarker)) stats.found = true;

  const std::size_t linksAt = core::Find(all, kLinksMarker);
  if (linksAt != std::string::npos) {
    const std::string_view t = all.substr(linksAt + std::string_view(kLinksMarker).size());
    const std::size_t end = core::Find(t, "</li>");
    if (end != std::string::npos) {
      stats.links = core::ReadLeadingInt(CleanNumber(t.substr(0, end)));
      stats.found = true;
    }
  }
  return stats;
}

SiteResult InterpretSiteResult(std::string_view content) {
  const std::string text = core::RemoveChars(content, "\n\r\t");
  SiteResult result;
  if (core::Contains(text, kTopMarker)) {
    result.kind = SiteResultKind::NotInTop;
    return result;
  }
  if (core::Contains(text, kSoftwareErrorMarker)) {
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
