#include "linkpop/LinkPopRules.h"

#include <algorithm>
#include <vector>

#include "core/Text.h"
#include "linkpop/Constants.h"

namespace ts::linkpop {

std::string NormalizeSite(std::string_view site) {
  std::string text = core::ToLower(core::Trim(site));
  const std::size_t at = core::Find(text, kScheme);
  if (at != std::string::npos) text.erase(0, at + std::string_view(kScheme).size());
  return text;
}

bool IsUsableCount(std::string_view text) {
  const std::string plain = core::RemoveChars(text, ",");
  std::string_view digits = plain;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty()) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (digits.size() > 1 && digits.front() == '0') return false;
  return !(negative && digits == "0");  // "%d" never writes "-0"
}

int CountValue(std::string_view text) { return core::ReadLeadingInt(core::RemoveChars(text, ",")); }

std::optional<int> LeadingInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && core::IsSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  return core::ReadLeadingInt(text);
}

int BarRange(int chartRange) {
  return static_cast<int>(static_cast<unsigned>(chartRange) & 0xFFFFu);
}

int BarPosition(int count, int range) {
  if (range <= 0) return 0;
  return std::clamp(count, 0, range);
}

int EngineIndexIn(std::string_view text) {
  for (int i = 0; i < kEngineCount; ++i)
    if (core::Contains(text, kEngines[static_cast<std::size_t>(i)].name)) return i;
  return -1;
}

std::string BuildLinkQuery(int engine, std::string_view site, std::string_view host) {
  const LinkEngine& e = kEngines.at(static_cast<std::size_t>(engine));
  const std::string query =
      core::ReplaceAll(e.query, kSitePlaceholder, core::EncodeQueryValue(site));
  return std::string(kScheme) + std::string(host.empty() ? e.host : host) + e.path + "?" + query;
}

std::array<core::settings::EngineHost, kEngineCount> ReadEngineHosts(core::ProfileStore& store) {
  std::array<core::settings::EngineHost, kEngineCount> hosts;
  for (std::size_t i = 0; i < hosts.size(); ++i)
    hosts[i] = core::settings::ReadEngineHost(store, kEngines[i].name, kEngines[i].host);
  return hosts;
}

namespace {

// "A", "A and B", "A, B and C".
std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string AddressNote(const std::array<core::settings::EngineHost, kEngineCount>& hosts) {
  using Kind = core::settings::EngineHost::Kind;
  std::vector<std::string> placeholders, notHostNames;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    if (hosts[i].kind == Kind::Placeholder) placeholders.emplace_back(kEngines[i].name);
    if (hosts[i].kind == Kind::NotAHostName) notHostNames.emplace_back(kEngines[i].name);
  }
  std::vector<std::string> parts;
  if (placeholders.size() == 1) parts.push_back(placeholders[0] + "'s address is a placeholder");
  if (placeholders.size() > 1)
    parts.push_back("The addresses of " + NameList(placeholders) + " are placeholders");
  if (notHostNames.size() == 1)
    parts.push_back(notHostNames[0] + "'s address in the settings file is not a host name");
  if (notHostNames.size() > 1)
    parts.push_back("The addresses of " + NameList(notHostNames) +
                    " in the settings file are not host names");
  if (parts.empty()) return {};
  std::string note;
  for (std::string& part : parts) {
    if (!note.empty() && part.rfind("The ", 0) == 0) part[0] = 't';  // names keep their case
    note += part + "; ";
  }
  return note + kAddressNoteEnd;
}

std::string ProgressShownText(std::string_view status) {
  const std::size_t colon = status.find(':');
  if (colon == std::string_view::npos) return std::string(status);
  const std::size_t from = std::min(colon + 2, status.size());
  return std::string(status.substr(from));
}

bool IsCountText(std::string_view text) {
  const auto digits = [](std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return digits(text);
  if (comma > 3 || !digits(text.substr(0, comma))) return false;
  for (std::size_t at = comma; at < text.size(); at += 4)
    if (text[at] != ',' || text.size() - at < 4 || !digits(text.substr(at + 1, 3))) return false;
  return true;
}

}  // namespace ts::linkpop
