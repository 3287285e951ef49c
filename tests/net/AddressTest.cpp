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

TEST(RedirectTargetTest, ConsentAndLoginPagesAreKnownByHostOrPath) {
  struct Case {
    std::string address;
    RedirectTarget kind;
  };
  for (const Case& c : {
           Case{"https://consent.google.com/ml?continue=https://www.google.com/",
                RedirectTarget::Consent},
           Case{"https://consent.youtube.com/m?continue=x", RedirectTarget::Consent},
           Case{"https://guce.yahoo.com/copyConsent?sessionId=1", RedirectTarget::Consent},
           Case{"https://www.yahoo.com/consent/collect", RedirectTarget::Consent},
           Case{"https://accounts.google.com/ServiceLogin?continue=x", RedirectTarget::Login},
           Case{"https://login.microsoftonline.com/common/oauth2", RedirectTarget::Login},
           Case{"https://www.amazon.com/ap/signin?openid=1", RedirectTarget::Login},
           Case{"http://first.example/accounts/Login?next=%2F", RedirectTarget::Login},
           Case{"https://www.google.com/complete/search?q=login", RedirectTarget::Page},
           Case{"https://en.wikipedia.org/wiki/Consent", RedirectTarget::Page},
           Case{"https://consentmanager.example/logins/", RedirectTarget::Page},
           Case{"https://en.wikipedia.org/wiki/Login", RedirectTarget::Page},
           Case{"not an address", RedirectTarget::Page},
       })
    EXPECT_EQ(KindOfRedirectTarget(c.address), c.kind) << c.address;
}

}  // namespace
}  // namespace ts::net
