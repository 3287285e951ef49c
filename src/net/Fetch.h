#pragma once
// Helpers of Fetch that callers and tests use directly.
#include <string>
#include <string_view>

namespace ts::net {

// Percent-encodes what cannot stand in an address (blanks, control characters, bytes above
// 127 and " < > \ ^ ` { | }); every other character, "%" included, stays as it is.
std::string EncodeAddress(std::string_view address);

// The prefix of phase texts for a progress format: up to and including the character after
// the first colon ("Lycos: %d bytes transferred." gives "Lycos: "); the whole text when it
// has no colon.
std::string StatusPrefixOf(std::string_view progressFormat);

// The page as UTF-8, decoded from the charset that contentType (the Content-Type header's
// value) or the page itself declares; undeclared or declared UTF-8, it is kept as it is when
// it is valid UTF-8 (cutShort: but for its last character, when a byte limit ended the page)
// and read as Windows-1252 when it is not.
std::string DecodePage(std::string_view page, std::string_view contentType, bool cutShort);

// Time-outs of every later Fetch: connection not made within connectMs, or nothing received
// for stallSeconds. Defaults 60 s each. For tests only.
void SetFetchTimeoutsForTesting(int connectMs, int stallSeconds);
void ResetFetchTimeouts();

}  // namespace ts::net
