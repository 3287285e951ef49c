#pragma once
// Helpers of Fetch that callers and tests use directly.
#include <string>
#include <string_view>

namespace ts {

// Percent-encodes what cannot stand in an address (blanks, control characters, bytes above
// 127 and " < > \ ^ ` { | }); every other character, "%" included, stays as it is.
std::string EncodeAddress(std::string_view address);

// The prefix of phase texts for a progress format: up to and including the character after
// the first colon ("Lycos: %d bytes transferred." gives "Lycos: "); the whole text when it
// has no colon.
std::string StatusPrefixOf(std::string_view progressFormat);

// Time-outs of every later Fetch: connection not made within connectMs, or nothing received
// for stallSeconds. Defaults 60 s each. For tests only.
void SetFetchTimeoutsForTesting(int connectMs, int stallSeconds);
void ResetFetchTimeouts();

}  // namespace ts
