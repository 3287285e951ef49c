#pragma once
// The four link engines and their addresses, and the texts of the link popularity
// page, in one place.
#include <array>

namespace ts::linkpop {

inline constexpr int kEngineCount = 4;

struct LinkEngine {
  const char* name;         // also the caption, the cache pair name and the progress prefix
  const char* detailsText;  // its item of the Details menu
  const char* progressFormat;
  const char* host;  // a placeholder, until the settings file names the engine's host
  const char* path;
  const char* query;  // "{D}" stands for the site
};

// Index order: AltaVista, Lycos, MSN, Google.
inline constexpr std::array<LinkEngine, kEngineCount> kEngines{{
    {"Altavista", "&Altavista", "Altavista: %d bytes transferred.", "www.altavista.example",
     "/sites/search/web", "q=link:{D}%20-host:{D}&kl=XX"},
    {"Lycos", "&Lycos", "Lycos: %d bytes transferred.", "search.lycos.example", "/default.asp",
     "lpv=1&loc=searchhp&query=link%3A{D}"},
    {"MSN", "&MSN", "MSN: %d bytes transferred.", "search.msn.example", "/results.asp",
     "q=linkdomain:{D}"},
    {"Google", "&Google", "Google: %d bytes transferred.", "www.google.example", "/search",
     "hl=en&lr=&safe=off&q=link:{D}"},
}};

inline constexpr const char* kSitePlaceholder = "{D}";
inline constexpr const char* kScheme = "http://";

// Downloads stop reading soon after this many bytes; the counts stand near the top.
inline constexpr int kByteLimit = 20000;

// The cache holds at most this many sites, whatever "History Size" says.
inline constexpr int kCacheCapacity = 100;
// Entries with more strings than this are not written to the file.
inline constexpr int kMaxSavedStrings = 201;
inline constexpr const char* kCacheFileName = "LinkPop.lnp";

// Texts of the page.
inline constexpr const char* kPageCaption = "Link Pop";
inline constexpr const char* kGoText = "Go!";
inline constexpr const char* kAbortText = "Abort!";
inline constexpr const char* kAbortedCount = "Aborted!";
inline constexpr const char* kAbortedStatus = "aborted";
inline constexpr const char* kAbortCount = "-1";
inline constexpr const char* kClearCacheQuestion = "Clear all cache?";
inline constexpr const char* kUrlFrameText = "Type in your URL and click 'Go'";
inline constexpr const char* kLinkFrameText = "Link Popularity";
inline constexpr const char* kWipeCacheText = "&Wipe Cache";
inline constexpr const char* kDetailsText = "&Details";
inline constexpr const char* kBarRangeCaption = "Bar Range: ";
inline constexpr const char* kPlaceholderText = "*";
// An engine at its placeholder address got no answer.
inline constexpr const char* kPlaceholderFailure = "No server answers its placeholder address";
// Ends the line that names the engines asking placeholder hosts.
inline constexpr const char* kAddressNoteEnd = "see Help: Engines";
// The fifth row: answered from the Majestic Million when it has been downloaded.
inline constexpr const char* kMajesticCaption = "Majestic (referring subnets)";
inline constexpr const char* kMajesticMissing = "List not downloaded";
inline constexpr const char* kMajesticDownload = "D&ownload";
inline constexpr const char* kMajesticNotListed = "-";

}  // namespace ts::linkpop
