#pragma once
// Texts, limits and the statistics host of the site popularity page, in one place.

namespace ts::sitepop {

// The statistics service's details page; "{term}" stands for the encoded site.
inline constexpr const char* kScheme = "http://";
inline constexpr const char* kAlexaHost = "www.alexa.example";
inline constexpr const char* kAlexaTemplate = "/data/details?url={term}";
inline constexpr const char* kTermPlaceholder = "{term}";

inline constexpr const char* kSiteListFile = "zedovozu.psy";

// A rank shown as "< 100000": the site is not among the first 100,000.
inline constexpr int NOT_RANKED = 100000;
inline constexpr const char* kNotRankedFormat = "< %d";
inline constexpr const char* kNoValue = "-";

// The file stores the row count in 16 bits.
inline constexpr int kMaxSiteRows = 65535;

// Downloads stop reading once more than this many bytes have arrived.
inline constexpr int kByteLimit = 48000;

// Texts of the page.
inline constexpr const char* kCaption = "Site Pop";
inline constexpr const char* kGroupText = "Type in the site URL and click Go";
inline constexpr const char* kSiteListName = "Sites";  // what assistive tools call the list
inline constexpr const char* kGoCaption = "&Go";
inline constexpr const char* kAbortCaption = "Abort!";
inline constexpr const char* kAddCaption = "&Add";
inline constexpr const char* kMenuCaption = "&Menu";
inline constexpr const char* kHeading = "Site Popularity (using Alexa\xC2\xAE)";
inline constexpr const char* kHint = "Right click within the list for more options.";
inline constexpr const char* kListsHeading = "Site Popularity (Tranco rank, Majestic links)";
inline constexpr const char* kUpdateListsCaption = "&Update lists";
inline constexpr const char* kListsUnavailable =
    "The top-site lists could not be downloaded. Options has \"Update lists\" to try again.";
inline constexpr const char* kClearAllQuestion = "Delete all entries! Are you sure?";
inline constexpr const char* kAlexaErrorMessage =
    "Unable to access the site statistics from Alexa!";
inline constexpr const char* kListFullMessage =
    "The site list is full: it can hold at most 65535 sites. Delete some entries to add more.";

// Columns of the list: headings and widths (the site column takes the client width less
// kOtherColumnsWidth).
inline constexpr const char* kColumnSerial = "SlNo.";
inline constexpr const char* kColumnRank = "Rank";
inline constexpr const char* kColumnSite = "Site URL";
inline constexpr const char* kColumnLinks = "Links";
inline constexpr int kNarrowColumnWidth = 60;
inline constexpr int kOtherColumnsWidth = 190;
// The widest rank text the list shows; the rank column is at least wide enough for it.
inline constexpr const char* kWidestRankText = "< 100000";
inline constexpr const char* kWidestLinksText = "999999";  // the top sites' Majestic counts

// Copy texts.
inline constexpr const char* kCopyAllHeader = "URL, Rank\r\n";
inline constexpr const char* kCopySelectionFormat = "URL: %s, Rank: %s";

// Markers of the details page.
inline constexpr const char* kTopMarker = "ALT=\"Traffic: <Top 100,000";
inline constexpr const char* kSoftwareErrorMarker = "<H1>Software error:</H1>";
inline constexpr const char* kRankMarker = "Traffic Rank for ";
inline constexpr const char* kOnlineSinceMarker = "Online Since:";
inline constexpr const char* kLinksMarker = "Other sites that link to this site:";

}  // namespace ts::sitepop
