#include "core/Settings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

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

int SitePopSource(ProfileStore& store) {
  if (Read(store, kSitePopSourceChosen) == 0) return kSourceTopLists;
  return Read(store, kSitePopSource) == kSourceDetailsPage ? kSourceDetailsPage : kSourceTopLists;
}

void ChooseSitePopSource(ProfileStore& store, int source) {
  Write(store, kSitePopSource, source);
  Write(store, kSitePopSourceChosen, 1);
}

namespace {

bool IsHostName(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-' ||
      name.back() == '-' || name.find("..") != std::string_view::npos)
    return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  if (colon == std::string_view::npos) return true;
  const std::string_view port = text.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int number = std::stoi(std::string(port));
  return number > 0 && number < 65536;
}

// Names under ".example" are reserved: no server answers them.
bool IsReservedExample(std::string_view host) {
  const std::string name = ToLower(host.substr(0, host.find(':')));
  const std::string_view suffix = ".example";
  std::string_view bare = name;
  if (!bare.empty() && bare.back() == '.') bare.remove_suffix(1);
  return bare == "example" ||
         (bare.size() > suffix.size() && bare.substr(bare.size() - suffix.size()) == suffix);
}

}  // namespace

EngineHost ReadEngineHost(ProfileStore& store, const std::string& engine,
                          const std::string& placeholder) {
  const std::string given = Trim(store.GetProfileString(kEngineHostsSection, engine, ""));
  if (given.empty()) return {EngineHost::Kind::Placeholder, placeholder};
  if (!IsHostName(given)) return {EngineHost::Kind::NotAHostName, placeholder};
  if (IsReservedExample(given)) return {EngineHost::Kind::Placeholder, given};
  return {EngineHost::Kind::Set, given};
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
