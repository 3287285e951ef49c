#pragma once
// Small rules of the link popularity page: how a typed site becomes the key of the cache and
// the queries, which cached counts can be shown again, how counts become bar positions, and
// how the engines' query addresses and the page's messages are made.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Settings.h"
#include "linkpop/Constants.h"

namespace ts::linkpop {

// Trimmed, lower-cased, and without anything up to and including the first "http://".
std::string NormalizeSite(std::string_view site);

// A cached count is shown again only when it is a plain decimal number (thousands commas
// allowed): not empty, no sign but "-", no leading zero but "0" itself, nothing else.
// Numbers beyond the int range count as well, so a very large count is not fetched again.
bool IsUsableCount(std::string_view text);

// The count as a number: commas removed, the leading integer (saturated at the int range).
int CountValue(std::string_view text);

// The integer a field begins with, read as "%d" reads it: optional white space, optional
// sign, at least one digit, anything after; saturated at the int range. Nothing otherwise.
std::optional<int> LeadingInt(std::string_view text);

// The bars' full length: the low 16 bits of "Bar Range".
int BarRange(int chartRange);
// A count as bar position on 0..range: negatives give an empty bar, counts at or above the
// range a full one. A range of 0 gives an empty bar for every count.
int BarPosition(int count, int range);

// Index of the first engine name found in text, tested in index order; -1 for none.
int EngineIndexIn(std::string_view text);

// The engine's link query for the site, with the site encoded as a query value; host replaces
// the engine's placeholder host when given.
std::string BuildLinkQuery(int engine, std::string_view site, std::string_view host = {});

// The engines' hosts as the settings file gives them (the engine's name is its key in
// "Engine Hosts").
std::array<core::settings::EngineHost, kEngineCount> ReadEngineHosts(core::ProfileStore& store);
// The line that says which engines still ask a placeholder host; empty when none does.
std::string AddressNote(const std::array<core::settings::EngineHost, kEngineCount>& hosts);

// What a status or progress text shows: all of it, or what follows its first ":" and the
// character after that.
std::string ProgressShownText(std::string_view status);

// What a count parser found is a count only when it is digits, plainly or in groups of three
// after thousands commas ("1234", "1,234"); "0" included.
bool IsCountText(std::string_view text);

}  // namespace ts::linkpop
