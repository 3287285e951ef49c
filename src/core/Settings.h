#pragma once
// Every setting of the program: section, key and default in one table, with the caps the
// pages apply when they read them, and the drop-down history lists kept in the store.
#include <string>
#include <vector>

#include "core/ProfileStore.h"

namespace ts::core::settings {

struct IntSetting {
  const char* section;
  const char* key;
  int defaultValue;
};

struct StringSetting {
  const char* section;
  const char* key;
  const char* defaultValue;
};

inline constexpr const char* kSection = "Settings";

inline constexpr IntSetting kFirstTime{kSection, "First Time", 1};
inline constexpr IntSetting kMinimize{kSection, "Minimize", 0};
inline constexpr IntSetting kHistorySize{kSection, "History Size", 20};
inline constexpr IntSetting kClearCacheAtStart{kSection, "Clear Cache at Start", 0};
inline constexpr IntSetting kSharedDDL{kSection, "Shared DDL", 0};
inline constexpr IntSetting kClearLinkPopDDL{kSection, "Clear Link Pop DDL", 1};
inline constexpr IntSetting kGoToBackupURL{kSection, "GoTo Backup URL", 0};
inline constexpr IntSetting kUseLocal{kSection, "Use Local", 0};
inline constexpr IntSetting kChartRange{kSection, "Chart Range", 1000};
// Where Site Pop's ranks and links come from (SitePopSource reads it). The source counts only
// when "Site Pop Source Chosen" says that the user picked it in Options: earlier versions
// stored the details page by themselves, and that page no longer answers.
inline constexpr int kSourceDetailsPage = 0;
inline constexpr int kSourceTopLists = 1;
inline constexpr IntSetting kSitePopSource{kSection, "Site Pop Source", kSourceTopLists};
inline constexpr IntSetting kSitePopSourceChosen{kSection, "Site Pop Source Chosen", 0};
// The host names the user gave the older engines, one key per engine name ("Lycos"); an
// engine without one asks its placeholder host (EngineHost).
inline constexpr const char* kEngineHostsSection = "Engine Hosts";
// The main window's size and place as the user left them (Qt's saved geometry, in base64).
inline constexpr StringSetting kWindowGeometry{"Window", "Geometry", ""};
// The tab that was open when the program ended, by its text; a later start opens on it.
inline constexpr StringSetting kLastTab{"Window", "Tab", ""};

// Caps applied when a page reads "History Size".
inline constexpr int kKeywordHistoryCap = 1000;
inline constexpr int kLinkPopHistoryCap = 100;

// The longest drop-down history the program writes (a list holds at most History Size + 1).
// A larger "Count" in the store is damage: reading it would probe keys for hours.
inline constexpr int kMaxHistoryEntries = kKeywordHistoryCap + 1;

// Options' spin control range; the value itself is stored as typed.
inline constexpr int kHistorySizeMin = 1;
inline constexpr int kHistorySizeMax = 1000;

inline constexpr const char* kSharedListSection = "Shared List";
inline constexpr const char* kLinkPopSection = "Link Pop";
inline constexpr const char* kCountKey = "Count";

int Read(ProfileStore& store, const IntSetting& setting);
void Write(ProfileStore& store, const IntSetting& setting, int value);
std::string Read(ProfileStore& store, const StringSetting& setting);
void Write(ProfileStore& store, const StringSetting& setting, const std::string& value);

// Site Pop's source: the one the user chose in Options, else the top-site lists.
int SitePopSource(ProfileStore& store);
// The user picked source in Options.
void ChooseSitePopSource(ProfileStore& store, int source);

// An engine's host as the settings file gives it.
struct EngineHost {
  enum class Kind {
    Placeholder,   // none given, or a name under ".example": no server answers it
    Set,           // the user's host name
    NotAHostName,  // the value given is not a host name: the placeholder is asked
  };
  Kind kind = Kind::Placeholder;
  std::string host;  // the host to ask, with its ":port" when one was given
};
// The "Engine Hosts" value of engine: a host name (letters, digits, "-" and ".") with an
// optional ":port", trimmed; placeholder otherwise.
EngineHost ReadEngineHost(ProfileStore& store, const std::string& engine,
                          const std::string& placeholder);

// "History Size" as a keyword tab uses it: at most 1000.
int KeywordHistorySize(ProfileStore& store);
// "History Size" as the link popularity tab uses it: 0 to 100.
int LinkPopHistorySize(ProfileStore& store);

// Section of a keyword tab's drop-down history: the shared one when "Shared DDL" is set.
std::string KeywordHistorySection(ProfileStore& store, const std::string& engine);

// A drop-down history: "Count", then "1" … "Count", newest first.
// Load skips missing and empty entries and reads at most kMaxHistoryEntries keys.
std::vector<std::string> LoadHistoryList(ProfileStore& store, const std::string& section);
// Writes every entry as "1" … and then "Count"; keys beyond the new count are left alone.
void SaveHistoryList(ProfileStore& store, const std::string& section,
                     const std::vector<std::string>& entries);
// Puts text (already trimmed, not empty) at the top: an entry equal to it ignoring case is
// removed first; otherwise, when the list holds more than historySize entries, its last one.
// So the list holds at most historySize + 1 entries.
void AddToHistory(std::vector<std::string>& entries, const std::string& text, int historySize);

}  // namespace ts::core::settings
