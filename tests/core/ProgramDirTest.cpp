#include "core/ProgramDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ts {

TEST(ProgramDir, DirectoryOfTheExecutableWithTheTrailingSlash) {
  struct Case { std::string path; std::string dir; };
  const std::string deepDir = "/a/" + std::string(300, 'd') + "/";
  for (const Case& c : {Case{"/usr/local/bin/termscout", "/usr/local/bin/"},
                        Case{"/termscout", "/"}, Case{"termscout", "/"}, Case{"", "/"},
                        Case{"/a b/c.d/termscout.bin", "/a b/c.d/"},
                        Case{deepDir + "termscout", deepDir}})  // long paths are not cut
    EXPECT_EQ(ProgramDirOf(c.path), c.dir) << c.path;
  const std::string real = GetProgramDir();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.back(), '/');
  EXPECT_TRUE(QDir(QString::fromStdString(real)).exists());
  EXPECT_EQ(GetApplicationName(), "core_tests");
}

TEST(ProgramDir, DataGoesToTheUserDirectoryWhenTheProgramDirectoryCannotBeWritten) {
  QTemporaryDir root;
  const std::string base = root.path().toStdString();
  const std::string program = base + "/bin/";
  const std::string user = base + "/user/Quillmere Technologies/app/";
  QDir().mkpath(QString::fromStdString(program));
  EXPECT_EQ(DataDirFor(program, user), program);
  EXPECT_FALSE(QDir(QString::fromStdString(user)).exists()) << "created only when needed";
  EXPECT_EQ(DataDirFor(base + "/gone/", user), user);
  EXPECT_TRUE(QDir(QString::fromStdString(user)).exists());
  EXPECT_NE(UserDataDir().find("/Quillmere Technologies/core_tests/"), std::string::npos);
  if (geteuid() != 0) {  // permission bits do not hold root back
    chmod(program.c_str(), 0555);
    EXPECT_EQ(DataDirFor(program, user), user);
    chmod(program.c_str(), 0755);
  }
}

}  // namespace ts
