#include "toplists/TopListDomain.h"

#include <libpsl.h>

#include <QString>
#include <QUrl>
#include <algorithm>
#include <array>

namespace ts::toplists {

namespace {

constexpr std::string_view kWww = "www.";
// The longest host name the domain name system allows.
constexpr std::size_t kMaxDomain = 253;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// A table, because every row of a million-row list passes through here.
constexpr auto kListDomainChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
  return table;
}();

bool IsListDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > kMaxDomain) return false;
  return std::all_of(domain.begin(), domain.end(),
                     [](char c) { return kListDomainChars[static_cast<unsigned char>(c)]; });
}

std::string ListDomainOf(std::string_view site) {
  std::string domain;
  ListDomainInto(site, domain);
  return domain;
}

void ListDomainInto(std::string_view site, std::string& domain) {
  std::string_view host = Trim(site);
  if (const std::size_t scheme = host.find("://"); scheme != std::string_view::npos)
    host.remove_prefix(scheme + 3);
  host = host.substr(0, host.find_first_of("/?#"));
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
    host.remove_prefix(at + 1);
  host = host.substr(0, host.find(':'));
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);

  if (IsAscii(host)) {
    domain.assign(host);
    std::transform(domain.begin(), domain.end(), domain.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
  } else {
    // A host written in its own script: the lists hold its punycode spelling.
    domain = QUrl::toAce(QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())))
                 .toLower()
                 .toStdString();
  }
  if (domain.starts_with(kWww)) domain.erase(0, kWww.size());
  if (!IsListDomain(domain)) domain.clear();
}

std::string RegistrableDomainOf(std::string_view domain) {
  const std::string text(domain);
  // No top-level domain is a number: this is an IPv4 address, which has no parent.
  const std::string_view last = domain.substr(domain.rfind('.') + 1);
  if (!last.empty() &&
      std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return text;
  // Debian builds the suffix list into the library; without it no parent is tried.
  const psl_ctx_t* psl = psl_builtin();
  if (!psl) return text;
  const char* registrable = psl_registrable_domain(psl, text.c_str());
  return registrable ? std::string(registrable) : std::string();
}

}  // namespace ts::toplists
