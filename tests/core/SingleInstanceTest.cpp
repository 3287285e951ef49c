#include "core/SingleInstance.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/FileIo.h"
#include "support/TestUtil.h"

namespace ts::core {
namespace {

// Sets an environment variable for one scope (unset when value is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    m_had = std::getenv(name) != nullptr;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name, m_old.c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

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

// The guard is the data directory itself, however its path is written; another data
// directory has a guard of its own.
TEST(SingleInstance, OneLockPerDataDirectoryWhateverItsPath) {
  QTemporaryDir dir;
  const QString real = dir.path() + "/data";
  ASSERT_TRUE(QDir().mkpath(real));
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/other"));
  ASSERT_TRUE(QFile::link(real, dir.path() + "/link"));
  SingleInstance first(real.toStdString() + "/");
  ASSERT_EQ(first.TryClaim(), SingleInstance::Claim::Held);
  for (const QString& same : {dir.path() + "/link/", dir.path() + "/other/../data", real}) {
    SingleInstance again(same.toStdString());
    EXPECT_EQ(again.TryClaim(), SingleInstance::Claim::HeldElsewhere) << same.toStdString();
  }
  SingleInstance other((dir.path() + "/other/").toStdString());
  EXPECT_EQ(other.TryClaim(), SingleInstance::Claim::Held);
  EXPECT_NE(other.LockName(), first.LockName());
}

// A lock is stale only when its program is gone, however long a live one has held it.
TEST(SingleInstance, ALockOfAProgramThatIsGoneIsTakenOverAndOnlyThat) {
  QTemporaryDir dir;
  const std::string data = dir.path().toStdString() + "/";
  std::string lock;
  {
    SingleInstance probe(data);
    ASSERT_EQ(probe.TryClaim(), SingleInstance::Claim::Held);
    lock = probe.LockName();
  }
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  for (const std::string& path : {lock, data + SingleInstance::kLockFileName})
    ASSERT_TRUE(SaveWholeFile(path, std::to_string(gone) + "\ntermscout\n\n"));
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
  EXPECT_FALSE(QFile::exists(QString::fromStdString(data + SingleInstance::kLockFileName)));
}

// A data directory that takes no lock (missing here; full or read-only in the real-program
// test) is still guarded by the runtime directory's lock.
TEST(SingleInstance, ADataDirectoryWithoutRoomIsGuardedAllTheSame) {
  QTemporaryDir dir;
  const std::string data = dir.path().toStdString() + "/missing/";
  SingleInstance first(data);
  ASSERT_EQ(first.TryClaim(), SingleInstance::Claim::Held);
  EXPECT_EQ(SingleInstance(data).TryClaim(), SingleInstance::Claim::HeldElsewhere);
}

// Two starts that see different runtime directories (one session without one) still find
// each other through the data directory's lock.
TEST(SingleInstance, StartsWithDifferentRuntimeDirectoriesFindEachOther) {
  QTemporaryDir dir;
  const std::string data = dir.path().toStdString() + "/";
  QTemporaryDir otherRuntime;
  ASSERT_EQ(chmod(otherRuntime.path().toUtf8().constData(), 0700), 0);
  SingleInstance first(data);
  ASSERT_EQ(first.TryClaim(), SingleInstance::Claim::Held);
  ScopedEnv runtime("XDG_RUNTIME_DIR", otherRuntime.path().toUtf8().constData());
  SingleInstance second(data);
  EXPECT_EQ(second.TryClaim(), SingleInstance::Claim::HeldElsewhere);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(second.LockName())));
}

// $XDG_RUNTIME_DIR as the desktop conventions describe it, else a replacement with its
// properties under the temporary directory; never one another user could reach.
TEST(UserRuntimeDir, UsesOnlyAPrivateDirectoryOfThisUser) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  const std::string open = base + "/open", own = base + "/own", tmp = base + "/tmp",
                    missing = base + "/missing";
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  ScopedEnv temp("TMPDIR", tmp.c_str());
  const std::string replacement = tmp + "/runtime-" + std::to_string(geteuid());
  struct Case {
    const char* name;
    const char* env;
    std::string expected;
  };
  const Case cases[] = {
      {"private", own.c_str(), own},
      {"unset", nullptr, replacement},
      {"empty", "", replacement},
      {"relative", "run/user", replacement},
      {"others may enter", open.c_str(), replacement},
      {"missing", missing.c_str(), replacement},
  };
  for (const Case& c : cases) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.env);
    EXPECT_EQ(UserRuntimeDir(), c.expected) << c.name;
  }
  struct stat st {};
  ASSERT_EQ(stat(replacement.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());

  // A replacement someone else made first (or opened to others) is never used: no lock then.
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  ASSERT_EQ(chmod(replacement.c_str(), 0777), 0);
  std::string why;
  EXPECT_EQ(UserRuntimeDir(&why), "");
  EXPECT_NE(why.find(replacement), std::string::npos) << why;
  SingleInstance instance(base + "/");
  EXPECT_EQ(instance.TryClaim(), SingleInstance::Claim::NoLock);
  EXPECT_NE(instance.Problem().find(replacement), std::string::npos) << instance.Problem();
  EXPECT_FALSE(instance.AskRunningToShow());
}

}  // namespace
}  // namespace ts::core
