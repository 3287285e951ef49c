#include "keywords/Engines.h"

#include "core/Text.h"

namespace ts::keywords {

std::string FillAddressTemplate(std::string_view addressTemplate, std::string_view value) {
  // A plain replacement, not a format: the template's other "%" signs need no shielding, and
  // the value, once in, is not searched again.
  return core::ReplaceAll(addressTemplate, "%s", core::EncodeQueryValue(value));
}

namespace {

bool IsOverture(std::string_view engine) {
  return core::EqualsNoCase(engine, kOverture) || core::EqualsNoCase(engine, kOvertureUk);
}

}  // namespace

SuggestionHost SuggestionHostOf(std::string_view engine, bool ukOverture, bool backupUrl) {
  if (IsOverture(engine)) {
    if (backupUrl) return {kOvertureBackupKey, kOvertureSecureHost};
    return ukOverture ? SuggestionHost{kOvertureUk, kOvertureUkSuggestHost}
                      : SuggestionHost{kOverture, kOvertureSuggestHost};
  }
  if (core::EqualsNoCase(engine, kTeoma)) return {kTeoma, kTeomaSearchHost};
  return {kLycos, kLycosSearchHost};
}

std::string SuggestionAddress(std::string_view engine, bool ukOverture, bool backupUrl,
                              std::string_view keyword, std::string_view host) {
  const std::string hostName = host.empty()
                                   ? SuggestionHostOf(engine, ukOverture, backupUrl).placeholder
                                   : std::string(host);
  std::string address;
  if (IsOverture(engine)) {
    address = backupUrl ? std::string(kHttps) + hostName + kOvertureSecurePath
                        : std::string(kHttp) + hostName + kOvertureSuggestPath;
  } else if (core::EqualsNoCase(engine, kTeoma)) {
    address = std::string(kHttp) + hostName + kTeomaSuggestPath;
  } else {
    address = std::string(kHttp) + hostName + kLycosSuggestPath;
  }
  return FillAddressTemplate(address, keyword);
}

std::string NoAnswerText(std::string_view engine, const core::settings::EngineHost& host,
                         net::Failure failure, std::string_view reason) {
  using Kind = core::settings::EngineHost::Kind;
  // Neither the engine nor the network is to blame: nothing is there to answer.
  if (host.kind != Kind::Set) return core::FormatString(kPlaceholderFailureFormat, engine);
  if (failure == net::Failure::Resolve)
    return core::ReplaceAll(core::FormatString(kUnresolvedHostFormat, engine), "{host}", host.host);
  return core::FormatString(kNoAnswerFormat, engine) + " " + std::string(reason);
}

const SearchEngine* FindSearchEngine(std::string_view name) {
  for (const SearchEngine& engine : kSearchEngines)
    if (engine.name == name) return &engine;
  return nullptr;
}

std::string SearchAddress(const SearchEngine& engine, bool ukOverture, std::string_view phrase) {
  const char* host = engine.host;
  if (engine.host == std::string_view(kOvertureSearchHost) && ukOverture)
    host = kOvertureUkSearchHost;
  return FillAddressTemplate(std::string(kHttp) + host + engine.pathAndQuery, phrase);
}

std::string ListClipboardText(const std::vector<std::string>& words,
                              const std::vector<std::string>& counts) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    text += words[i];
    text += ',';
    if (i < counts.size() && counts[i] != kNoCount) text += counts[i];
    text += "\r\n";
  }
  return text;
}

}  // namespace ts::keywords
