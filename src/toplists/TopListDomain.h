#pragma once
// The form in which the top-site lists name a site: the host, lower-case, in its ASCII
// (punycode) spelling, without "www." in front.
#include <string>
#include <string_view>

namespace ts::toplists {

// The list form of what a user typed: a bare site, or an address with scheme, user, port,
// path or query, which are dropped. Empty when no host can be read from it.
std::string ListDomainOf(std::string_view site);
// The same into domain, whose storage is reused: for reading a million rows.
void ListDomainInto(std::string_view site, std::string& domain);

// The part of a list-form domain that can be registered (the public suffix list's rule):
// "b.co.uk" for "a.b.co.uk"; empty for a public suffix itself ("co.uk", "com").
std::string RegistrableDomainOf(std::string_view domain);

// True when domain is made only of the characters a list-form domain can hold.
bool IsListDomain(std::string_view domain);

}  // namespace ts::toplists
