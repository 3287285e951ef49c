// Loading libcurl on first use: the real library, a missing one, and a Fetch without it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/CurlLibrary.h"
#include "net/NetTestUtil.h"
#include "net/NetTexts.h"

namespace ts {
namespace {

using namespace net;

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(CurlLibraryTest, ThreadsAskingAtOnceGetOneLoadedLibrary) {
  net::CurlLibrary library("libcurl.so.4");
  std::vector<const net::CurlApi*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&] { slot = library.Get(); });
  for (auto& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr) << library.Error();
  for (const net::CurlApi* api : seen) EXPECT_EQ(api, seen[0]);
  CURL* handle = seen[0]->easy_init();
  EXPECT_NE(handle, nullptr);
  seen[0]->easy_cleanup(handle);
  library.CleanUp();
}

TEST(CurlLibraryTest, MissingLibraryIsReportedEachTimeAsked) {
  net::CurlLibrary library("libts-no-such-library.so.0");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(library.Get(), nullptr);
    EXPECT_THAT(library.Error(), StartsWith(std::string(net::kCurlMissing)));
    EXPECT_THAT(library.Error(), HasSubstr("libts-no-such-library.so.0"));
  }
  library.CleanUp();  // nothing to clean up, and no crash
}

TEST(CurlLibraryTest, FetchWithoutTheLibraryEndsWithItsReason) {
  net::CurlLibrary missing("libts-no-such-library.so.0");
  net::SetCurlLibraryForTesting(&missing);
  test::RecordingPage page;
  JobRef job = test::MakeJob("http://host.example/", &page);
  const int result = test::RunFetch(job);
  net::SetCurlLibraryForTesting(nullptr);
  EXPECT_EQ(result, 2);
  EXPECT_THAT(job->status, StartsWith(std::string(net::kCurlMissing)));
  EXPECT_EQ(job->content, "");
  EXPECT_TRUE(page.Texts().empty());
}

}  // namespace
}  // namespace ts
