#include "suggest/Services.h"

#include <QLocale>
#include <QUrl>
#include <algorithm>

#include "core/Settings.h"
#include "core/Text.h"
#include "suggest/Modifiers.h"

namespace ts::suggest {

const std::vector<Service>& BuiltInServices() {
  static const std::vector<Service> services{
      {"Google", "https://suggestqueries.google.com/complete/search?client=firefox&hl={lang}&q={q}",
       2, 150, "https://www.google.com/search?q={q}&hl={lang}"},
      {"YouTube",
       "https://suggestqueries.google.com/complete/search?client=firefox&hl={lang}&q={q}&ds=yt", 2,
       150, "https://www.youtube.com/results?search_query={q}"},
      {"Bing", "https://api.bing.com/osjson.aspx?query={q}&mkt={lang}-{region}", 2, 150,
       "https://www.bing.com/search?q={q}&mkt={lang}-{region}"},
      // Its region codes are lower case: "us-en".
      {"DuckDuckGo", "https://duckduckgo.com/ac/?q={q}&type=list&kl={region_lc}-{lang}", 2, 200,
       "https://duckduckgo.com/?q={q}&kl={region_lc}-{lang}"},
      {"Wikipedia",
       "https://{lang}.wikipedia.org/w/api.php?action=opensearch&format=json&limit=10&search={q}",
       2, 100, "https://{lang}.wikipedia.org/w/index.php?search={q}"},
      {"Amazon",
       "https://completion.amazon.com/search/"
       "complete?search-alias=aps&client=amazon-search-ui&mkt=1&q={q}",
       2, 150, "https://www.amazon.com/s?k={q}"},
  };
  return services;
}

std::string AddressProblem(std::string_view addressTemplate) {
  if (!addressTemplate.starts_with("https://") && !addressTemplate.starts_with("http://"))
    return "its address does not start with https://";
  if (!core::Contains(addressTemplate, "{q}")) return "its address has no {q} for the phrase";
  if (HostOf(core::ReplaceAll(addressTemplate, "{lang}", "en")).empty())
    return "its address names no host";
  return {};
}

namespace {

bool ValidName(const std::string& name) {
  return !name.empty() && core::Trim(name) == name &&
         std::none_of(name.begin(), name.end(), [](char c) {
           return static_cast<unsigned char>(c) < 0x20 || c == ',' || c == '/' || c == '\\';
         });
}

// Applies the section of the service, if the settings file has one; false when it makes the
// row unusable (problem says why).
bool ApplySettings(core::ProfileStore& store, Service& service, std::string& problem) {
  const std::string section = kServiceSectionPrefix + service.name;
  service.addressTemplate =
      core::Trim(store.GetProfileString(section, "Address", service.addressTemplate));
  service.perHost = store.GetProfileInt(section, "Per Host", service.perHost);
  service.pauseMs = store.GetProfileInt(section, "Pause", service.pauseMs);
  service.searchTemplate =
      core::Trim(store.GetProfileString(section, "Search", service.searchTemplate));
  if (std::string why = AddressProblem(service.addressTemplate); !why.empty()) {
    problem = why;
    return false;
  }
  if (std::string why = AddressProblem(service.searchTemplate);
      !service.searchTemplate.empty() && !why.empty()) {
    problem = "its \"Search\" cannot be used: " + why;
    return false;
  }
  const std::string form = store.GetProfileString(section, "Form", kOpenSearchForm);
  if (!core::EqualsNoCase(core::Trim(form), kOpenSearchForm)) {
    problem = "its \"Form\" is not " + std::string(kOpenSearchForm);
    return false;
  }
  if (service.perHost < 1 || service.perHost > kMaxPerHost) {
    problem = "its \"Per Host\" is not between 1 and " + std::to_string(kMaxPerHost);
    return false;
  }
  if (service.pauseMs < 0 || service.pauseMs > kMaxPauseMs) {
    problem = "its \"Pause\" is not between 0 and " + std::to_string(kMaxPauseMs);
    return false;
  }
  return true;
}

}  // namespace

ServiceTable LoadServices(core::ProfileStore& store) {
  ServiceTable table;
  auto take = [&](Service service) {
    std::string problem;
    if (ApplySettings(store, service, problem))
      table.services.push_back(std::move(service));
    else
      table.problems.push_back("The service " + service.name + " is left out: " + problem + ".");
  };
  for (const Service& builtIn : BuiltInServices()) take(builtIn);
  for (const std::string& name : core::settings::LoadHistoryList(store, kAddedServicesSection)) {
    const bool known =
        std::any_of(table.services.begin(), table.services.end(),
                    [&](const Service& s) { return core::EqualsNoCase(s.name, name); });
    if (known) continue;  // a built-in row is changed in its own section
    if (!ValidName(name)) {
      table.problems.push_back("The added service \"" + name +
                               "\" is left out: its name cannot be used.");
      continue;
    }
    take(Service{name, std::string(), 2, 150, std::string()});
  }
  return table;
}

namespace {

std::string Fill(const std::string& addressTemplate, std::string_view phrase,
                 const Market& market) {
  std::string address = core::ReplaceAll(addressTemplate, "{q}", core::EncodeQueryValue(phrase));
  address = core::ReplaceAll(address, "{lang}", core::EncodeQueryValue(market.language));
  address = core::ReplaceAll(address, "{region_lc}",
                             core::EncodeQueryValue(core::ToLower(market.region)));
  return core::ReplaceAll(address, "{region}", core::EncodeQueryValue(market.region));
}

}  // namespace

std::string ServiceAddress(const Service& service, std::string_view phrase, const Market& market) {
  return Fill(service.addressTemplate, phrase, market);
}

std::string SearchAddress(const Service& service, std::string_view phrase, const Market& market) {
  return service.searchTemplate.empty() ? std::string()
                                        : Fill(service.searchTemplate, phrase, market);
}

std::string HostOf(std::string_view address) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
  return url.host().toLower().toStdString();
}

bool ParseMarket(std::string_view code, Market& market) {
  const std::size_t dash = code.find_first_of("-_");
  if (dash == std::string_view::npos) return false;
  const std::string language = core::ToLower(code.substr(0, dash));
  std::string region(code.substr(dash + 1));
  auto letters = [](const std::string& s) {
    return s.size() >= 2 && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) {
             return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
  };
  if (!letters(language) || !letters(region)) return false;
  std::transform(region.begin(), region.end(), region.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  market = Market{language, region};
  return true;
}

Market SystemMarket() {
  Market market{"en", "US"};
  ParseMarket(QLocale::system().name().toStdString(), market);
  return market;
}

const std::vector<std::string>& CommonMarkets() {
  static const std::vector<std::string> markets{
      "en-US", "en-GB", "en-CA", "en-AU", "en-IN", "de-DE", "de-AT", "de-CH", "fr-FR",
      "fr-CA", "es-ES", "es-MX", "it-IT", "nl-NL", "pt-BR", "pt-PT", "pl-PL", "sv-SE",
      "da-DK", "nb-NO", "fi-FI", "cs-CZ", "tr-TR", "ru-RU", "ja-JP", "ko-KR", "zh-CN"};
  return markets;
}

std::vector<std::string> QueriesFor(std::string_view phrase, bool expand) {
  std::vector<std::string> queries;
  for (PlannedQuery& planned : PlanQueries(phrase, expand))
    queries.push_back(std::move(planned.query));
  return queries;
}

}  // namespace ts::suggest
