// The pure rules of the engine: address encoding, the phase prefix, the status callback.
#include <gtest/gtest.h>

#include "net/DownloadJob.h"
#include "net/Fetch.h"
#include "net/NetTestUtil.h"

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

TEST(StatusCallbackTest, SendsPhaseTextsWithPrefixAndKeepsLineBreaks) {
  test::RecordingPage page;
  DownloadJob job;
  page.Watch(job);
  DownloadSession session(job, "P: ");
  session.OnStatusCallback(kStatusResolving);
  EXPECT_EQ(session.statusText, "P: Looking up server\r\n");
  // An unlisted code sends the previous text again, prefix and all.
  session.OnStatusCallback(99);
  EXPECT_EQ(session.statusText, "P: P: Looking up server\r\n\r\n");
  session.silent = true;
  session.OnStatusCallback(kStatusConnected);
  EXPECT_EQ(session.statusText, "Connected to server\r\n");
  session.silent = false;
  session.OnStatusCallback(kStatusClosed);
  EXPECT_EQ(page.Texts(),
            (std::vector<std::string>{"P: Looking up server", "P: P: Looking up server\r\n",
                                      "P: Connection closed"}));
}

TEST(StatusCallbackTest, EveryPhaseHasItsText) {
  test::RecordingPage page;
  DownloadJob job;
  page.Watch(job);
  DownloadSession session(job, "");
  for (int code :
       {kStatusResolving, kStatusResolved, kStatusConnecting, kStatusConnected, kStatusSending,
        kStatusSent, kStatusReceiving, kStatusReceived, kStatusClosing, kStatusClosed})
    session.OnStatusCallback(code);
  EXPECT_EQ(
      page.Texts(),
      (std::vector<std::string>{
          "Looking up server", "Server located", "Connecting to server", "Connected to server",
          "Sending request to server", "Request sent to server", "Receiving response from server",
          "Received response from server", "Closing connection", "Connection closed"}));
}

}  // namespace
}  // namespace ts::net
