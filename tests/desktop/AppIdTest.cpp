#include <gtest/gtest.h>

#include <string>

#include "core/AppInfo.h"

TEST(DesktopAppId, WindowIdMatchesInstalledLauncher) {
  EXPECT_EQ(std::string(ts::core::kDesktopAppId), TS_INSTALLED_APP_ID);
}
