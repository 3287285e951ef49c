#pragma once
// Engines, hosts, markers and texts of the keyword tabs, in one place.
#include <array>

namespace ts::keywords {

// Engine names given by the main window; the tab texts differ.
inline constexpr const char* kOverture = "Overture";
inline constexpr const char* kOvertureUk = "Overture UK";
inline constexpr const char* kLycos = "Lycos";
inline constexpr const char* kTeoma = "Teoma";

// Suggestion hosts: placeholders that no server answers, until the settings file names the
// engine's host under its name (the backup address under kOvertureBackupKey).
inline constexpr const char* kOvertureBackupKey = "Overture Backup";
inline constexpr const char* kOvertureSuggestHost = "inventory.overture.example";
inline constexpr const char* kOvertureUkSuggestHost = "inventory.overture-uk.example";
inline constexpr const char* kOvertureSecureHost = "secure.overture.example";
inline constexpr const char* kTeomaSearchHost = "search.teoma.example";
inline constexpr const char* kLycosSearchHost = "search.lycos.example";

// Fragments of the host that choose the parse rule, tested in this order.
inline constexpr const char* kLycosDomain = "lycos.example";
inline constexpr const char* kOvertureSuggestLabel = "inventory";
inline constexpr const char* kOvertureDomain = "overture.example";
inline constexpr const char* kOvertureUkDomain = "overture-uk.example";
inline constexpr const char* kTeomaDomain = "teoma.example";

// Suggestion addresses; "%s" receives the encoded keyword.
inline constexpr const char* kOvertureSuggestPath = "/d/searchinventory/suggestion/?term=%s";
inline constexpr const char* kOvertureSecurePath =
    "/s/dtc/center/sugKeywrd.jhtml;$sessionid$?function=search&width=610&origTerm=%s"
    "&_D:origTerm=+&_DARGS=/s/dtc/center/sugKeywrd.jhtml.1";
inline constexpr const char* kTeomaSuggestPath = "/search?q=%s&qcat=1&qsrc=0&search.x=1&search.y=1";
inline constexpr const char* kLycosSuggestPath =
    "/main/default.asp?lpv=1&loc=searchhp&query=%s&x=0&y=0";

inline constexpr const char* kHttp = "http://";
inline constexpr const char* kHttps = "https://";

// Markers of the engine pages (case-sensitive).
inline constexpr const char* kUnavailableText =
    "That feature of Overture is currently not available.";
inline constexpr const char* kOvertureStart = "Search Term</font>";
inline constexpr std::size_t kOvertureKeepFrom = 11;  // keeps "</font>"
inline constexpr const char* kTableEnd = "</table>";
inline constexpr const char* kSecureCountCell = "<td align=right>";
inline constexpr const char* kSecureCell = "<td>";
inline constexpr std::array<const char*, 3> kLycosStarts{
    "refinebox\">", "refinebox\" class=\"ls\">", "NARROW YOUR SEARCH:"};
inline constexpr const char* kTeomaStart = "resultsSectionHeadRefineText.gif";
inline constexpr const char* kTeomaEnd = "<table";
inline constexpr const char* kTeomaBox = "<div class=\"txtBox\">";
inline constexpr const char* kTeomaShowAll = "Show All Refinements";
inline constexpr const char* kTeomaComment = "for now -LSK -->";
inline constexpr const char* kLinkEnd = "</a>";
inline constexpr const char* kNoCountPair = "|-|";
inline constexpr const char* kNoCount = "-";

// Field limits of a phrase or count.
inline constexpr std::size_t kFieldLimit = 255;
inline constexpr std::size_t kFieldCut = 254;

// Cache.
inline constexpr int kCacheSlots = 100;
inline constexpr const char* kCacheExtension = ".qmk";

// Texts of the page.
inline constexpr const char* kGoText = "Go!";
inline constexpr const char* kAbortText = "Abort!";
inline constexpr const char* kInputGroup = "Type your main keyword(s) and click 'Go'";
inline constexpr const char* kResultGroup = "Related Searches for the above keyword(s)";
inline constexpr const char* kTipsText = "Tips && Tricks";
inline constexpr const char* kTipsPage = "more";
inline constexpr const char* kMenuText = "&Menu";
inline constexpr const char* kWipeCacheText = "&Wipe Cache";
inline constexpr const char* kStar = "*";
inline constexpr const char* kCaptionFormat = "Related Searches (%s)";
inline constexpr const char* kResultsShown =
    "Double clicking an entry in the list will look up that entry.";
inline constexpr const char* kNoLocalResults =
    "Sorry!, no suggestions were found in the local database.";
inline constexpr const char* kNoResultsFormat =
    "Sorry!, the %s search engine has no suggestions for this word(s)";
inline constexpr const char* kToolDownFormat =
    "The %s tool seems to be down! Please try after some time.";
inline constexpr const char* kAborted = "aborted";
inline constexpr const char* kPlaceholderNote =
    "This engine's address is a placeholder; see Help: Engines";
// A search whose engine is still at its placeholder address got no answer.
inline constexpr const char* kPlaceholderFailureFormat =
    "No server answers the %s engine's placeholder address; see Help: Engines";
// No answer came from a host the user set.
inline constexpr const char* kUnresolvedHostFormat =
    "The %s engine's host {host} could not be found: check it in the settings file (see Help: "
    "Engines), the network or the proxy settings.";
inline constexpr const char* kNoAnswerFormat = "No answer from the %s engine.";
inline constexpr const char* kNotAHostNameNote =
    "This engine's address in the settings file is not a host name; see Help: Engines";
inline constexpr const char* kWipeQuestion = "Clear all cache?";

// Column widths of the result list: the middle one takes the rest.
inline constexpr int kNumberColumnWidth = 60;
inline constexpr int kCountColumnWidth = 60;
inline constexpr int kOtherColumnsWidth = 130;

}  // namespace ts::keywords
