// The pure rules of the engine: address encoding and the phase prefix.
#include <gtest/gtest.h>

#include "net/Fetch.h"

namespace ts::net {
namespace {

TEST(EncodeAddressTest, EncodesOnlyWhatCannotStandInAnAddress) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {
           Case{"http://a.example/path?q=1&r=2#top", "http://a.example/path?q=1&r=2#top"},
           Case{"two words", "two%20words"},
           Case{"tab\there\r\n", "tab%09here%0D%0A"},
           Case{std::string("nul\0x", 5), "nul%00x"},
           Case{"\x7F", "%7F"},
           Case{"caf\xC3\xA9", "caf%C3%A9"},
           Case{"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
           Case{"100% sure %41", "100%%20sure%20%41"},
           Case{"~!$&'()*+,;=:@/?[]-._", "~!$&'()*+,;=:@/?[]-._"},
           Case{"", ""},
       })
    EXPECT_EQ(EncodeAddress(c.in), c.out) << c.in;
}

TEST(StatusPrefixTest, CutsAfterTheCharacterFollowingTheFirstColon) {
  struct Case {
    std::string format, prefix;
  };
  for (const Case& c : {Case{"", ""}, Case{"Lycos: %d bytes transferred.", "Lycos: "},
                        Case{"MSN: %d bytes transferred.", "MSN: "}, Case{"a:b:c", "a:b"},
                        Case{"end:", "end:"}, Case{"%d bytes", "%d bytes"}})
    EXPECT_EQ(StatusPrefixOf(c.format), c.prefix) << c.format;
}

}  // namespace
}  // namespace ts::net
