#pragma once
// The statistics service's details page: its address, and the rank and link count picked
// out of it by plain text markers.
#include <string>
#include <string_view>

#include "sitepop/Constants.h"

namespace ts::sitepop {

// "http://" + host + "/data/details?url=" + the site encoded as a query value.
std::string BuildAlexaUrl(std::string_view site);

struct TrafficStats {
  bool found = false;
  int rank = NOT_RANKED;
  int links = 0;
};
// Any text gives one of: nothing found, or found with the values it holds (missing values
// stay NOT_RANKED and 0).
TrafficStats ParseTrafficPage(std::string_view page);

enum class SiteResultKind {
  NotInTop,      // the "<Top 100,000" marker: rank and links unknown (-1, -1)
  ServiceError,  // the service's error page
  Found,         // rank and links from ParseTrafficPage
  NothingFound,  // none of the markers
};
struct SiteResult {
  SiteResultKind kind = SiteResultKind::NothingFound;
  int rank = -1;
  int links = -1;
};
// What a downloaded details page means for the list. Line ends and tabs are removed first.
SiteResult InterpretSiteResult(std::string_view content);

}  // namespace ts::sitepop
