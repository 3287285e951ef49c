#include "core/Settings.h"

#include <algorithm>

#include "core/Text.h"

namespace ts::core::settings {

int Read(ProfileStore& store, const IntSetting& setting) {
  return store.GetProfileInt(setting.section, setting.key, setting.defaultValue);
}

void Write(ProfileStore& store, const IntSetting& setting, int value) {
  store.WriteProfileInt(setting.section, setting.key, value);
}

std::string Read(ProfileStore& store, const StringSetting& setting) {
  return store.GetProfileString(setting.section, setting.key, setting.defaultValue);
}

void Write(ProfileStore& store, const StringSetting& setting, const std::string& value) {
  store.WriteProfileString(setting.section, setting.key, value);
}

void SettleSitePopSource(ProfileStore& store) {
  if (store.GetProfileInt(kSitePopSource.section, kSitePopSource.key, -1) != -1) return;
  Write(store, kSitePopSource, Read(store, kFirstTime) != 0 ? kSourceTopLists : kSourceDetailsPage);
}

int KeywordHistorySize(ProfileStore& store) {
  return std::min(Read(store, kHistorySize), kKeywordHistoryCap);
}

int LinkPopHistorySize(ProfileStore& store) {
  return std::clamp(Read(store, kHistorySize), 0, kLinkPopHistoryCap);
}

std::string KeywordHistorySection(ProfileStore& store, const std::string& engine) {
  return Read(store, kSharedDDL) != 0 ? std::string(kSharedListSection) : engine;
}

std::vector<std::string> LoadHistoryList(ProfileStore& store, const std::string& section) {
  std::vector<std::string> entries;
  const int count = std::min(store.GetProfileInt(section, kCountKey, 0), kMaxHistoryEntries);
  for (int k = 1; k <= count; ++k) {
    std::string entry = store.GetProfileString(section, std::to_string(k), "");
    if (!entry.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

void SaveHistoryList(ProfileStore& store, const std::string& section,
                     const std::vector<std::string>& entries) {
  for (std::size_t k = 0; k < entries.size(); ++k)
    store.WriteProfileString(section, std::to_string(k + 1), entries[k]);
  store.WriteProfileInt(section, kCountKey, static_cast<int>(entries.size()));
}

void AddToHistory(std::vector<std::string>& entries, const std::string& text, int historySize) {
  auto same = std::find_if(entries.begin(), entries.end(),
                           [&](const std::string& e) { return EqualsNoCase(e, text); });
  if (same != entries.end()) {
    entries.erase(same);
  } else if (static_cast<int>(entries.size()) > historySize && !entries.empty()) {
    entries.pop_back();
  }
  entries.insert(entries.begin(), text);
}

}  // namespace ts::core::settings
