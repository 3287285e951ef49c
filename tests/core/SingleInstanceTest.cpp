#include "core/SingleInstance.h"

#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/FileIo.h"
#include "support/TestUtil.h"

namespace ts::core {

TEST(SingleInstance, ALaterStartFindsTheLockAndAsksForTheWindow) {
  QTemporaryDir dir;
  const std::string data = dir.path().toStdString() + "/";
  SingleInstance first(data);
  int shown = 0;
  ASSERT_EQ(first.TryClaim(), SingleInstance::Claim::Held);
  first.OnShowRequested([&shown] { ++shown; });

  SingleInstance second(data);
  EXPECT_EQ(second.TryClaim(), SingleInstance::Claim::HeldElsewhere);
  EXPECT_TRUE(second.AskRunningToShow());
  EXPECT_TRUE(test::WaitUntil([&] { return shown == 1; }));
  EXPECT_TRUE(second.AskRunningToShow());
  EXPECT_TRUE(test::WaitUntil([&] { return shown == 2; }));
}

// A lock is stale only when its program is gone, however long a live one has held it.
TEST(SingleInstance, ALockOfAProgramThatIsGoneIsTakenOverAndOnlyThat) {
  QTemporaryDir dir;
  const std::string data = dir.path().toStdString() + "/";
  const std::string lock = data + SingleInstance::kLockFileName;
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  ASSERT_TRUE(SaveWholeFile(lock, std::to_string(gone) + "\ntermscout\n\n"));
  {
    SingleInstance next(data);
    EXPECT_EQ(next.TryClaim(), SingleInstance::Claim::Held);
    SingleInstance again(data);
    // A day old, its holder still running.
    const utimbuf dayOld{time(nullptr) - 86400, time(nullptr) - 86400};
    ASSERT_EQ(utime(lock.c_str(), &dayOld), 0);
    EXPECT_EQ(again.TryClaim(), SingleInstance::Claim::HeldElsewhere);
  }
  // Its end leaves no lock behind.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(lock)));
  EXPECT_EQ(SingleInstance(data + "missing/").TryClaim(), SingleInstance::Claim::NoLock);
}

}  // namespace ts::core
