#include "core/ProgramDir.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

#include "core/FileIo.h"

#include <gtest/gtest.h>

namespace ts::core {

TEST(ProgramDir, DirectoryOfTheExecutableWithTheTrailingSlash) {
  struct Case {
    std::string path;
    std::string dir;
  };
  const std::string deepDir = "/a/" + std::string(300, 'd') + "/";
  for (const Case& c :
       {Case{"/usr/local/bin/termscout", "/usr/local/bin/"}, Case{"/termscout", "/"},
        Case{"termscout", "/"}, Case{"", "/"}, Case{"/a b/c.d/termscout.bin", "/a b/c.d/"},
        Case{deepDir + "termscout", deepDir}})  // long paths are not cut
    EXPECT_EQ(ProgramDirOf(c.path), c.dir) << c.path;
  const std::string real = GetProgramDir();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.back(), '/');
  EXPECT_TRUE(QDir(QString::fromStdString(real)).exists());
  EXPECT_EQ(GetApplicationName(), "core_tests");
}

TEST(ProgramDir, DataIsAlwaysInTheUsersDataDirectory) {
  // The test's own directory can be written; the data goes to the user's directory anyway.
  const std::string dir = GetDataDir();
  EXPECT_EQ(dir,
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
                "/Quillmere Technologies/core_tests/");
  EXPECT_EQ(dir, UserDataDir());
  EXPECT_TRUE(QDir(QString::fromStdString(dir)).exists());
}

// Files an earlier run left next to the executable move once; a file the data directory
// already holds stays as it is, and so does the old one beside the executable.
TEST(ProgramDir, EarlierDataFilesMoveWithoutReplacingAnything) {
  QTemporaryDir root;
  const std::string program = root.path().toStdString() + "/bin/";
  const std::string data = root.path().toStdString() + "/data/";
  QDir().mkpath(QString::fromStdString(program));
  QDir().mkpath(QString::fromStdString(data));
  const auto put = [](const std::string& path, const std::string& text) {
    ASSERT_TRUE(SaveWholeFile(path, text));
  };
  const auto text = [](const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : std::string("<none>");
  };
  const std::vector<std::string> patterns = {"*.qmk", "LinkPop.lnp", "zedovozu.psy", "mywords.txt"};
  for (const char* name : {"Overture.qmk", "Overture UK.qmk", "LinkPop.lnp", "zedovozu.psy",
                           "mywords.txt", "termscout", "notes.txt"})
    put(program + name, std::string("old ") + name);
  put(data + "mywords.txt", "newer pad");
  put(data + "Lycos.qmk", "newer Lycos");

  std::vector<std::string> moved = MoveEarlierDataFiles(program, data, patterns);
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved, (std::vector<std::string>{"LinkPop.lnp", "Overture UK.qmk", "Overture.qmk",
                                             "zedovozu.psy"}));
  for (const char* name : {"Overture.qmk", "Overture UK.qmk", "LinkPop.lnp", "zedovozu.psy"}) {
    EXPECT_EQ(text(data + name), std::string("old ") + name);
    EXPECT_EQ(text(program + name), "<none>");
  }
  // Both places held a pad: neither is touched.
  EXPECT_EQ(text(data + "mywords.txt"), "newer pad");
  EXPECT_EQ(text(program + "mywords.txt"), "old mywords.txt");
  EXPECT_EQ(text(data + "Lycos.qmk"), "newer Lycos");
  // What is not a data file stays.
  EXPECT_EQ(text(program + "notes.txt"), "old notes.txt");
  EXPECT_EQ(text(data + "notes.txt"), "<none>");
  // Once moved, a later start has nothing to move; the same directory is left alone.
  EXPECT_TRUE(MoveEarlierDataFiles(program, data, patterns).empty());
  EXPECT_TRUE(MoveEarlierDataFiles(data, data, patterns).empty());
  EXPECT_TRUE(MoveEarlierDataFiles(root.path().toStdString() + "/gone/", data, patterns).empty());
}

// An installed program's directory (/usr/bin) is the user's to read, not to write: nothing
// can move out of it, so its files stay and the data directory gets no copy. Run as a user
// who cannot write there (as root, a child that gives up root).
TEST(ProgramDir, EarlierDataFilesStayInADirectoryTheUserCannotWrite) {
  QTemporaryDir root;
  const std::string program = root.path().toStdString() + "/bin/";
  const std::string data = root.path().toStdString() + "/data/";
  QDir().mkpath(QString::fromStdString(program));
  QDir().mkpath(QString::fromStdString(data));
  ASSERT_TRUE(SaveWholeFile(program + "Overture.qmk", "old cache"));
  ASSERT_TRUE(SaveWholeFile(program + "mywords.txt", "old pad"));
  chmod(root.path().toLocal8Bit().constData(), 0755);
  chmod(program.c_str(), 0555);
  chmod(data.c_str(), 0777);

  const pid_t child = fork();
  if (child == 0) {
    alarm(30);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    // The files must be there to see, or the test would show nothing.
    if (access((program + "Overture.qmk").c_str(), R_OK) != 0) _exit(78);
    _exit(MoveEarlierDataFiles(program, data, {"*.qmk", "mywords.txt"}).empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(program.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no other user to run as";
  if (WEXITSTATUS(status) == 78) GTEST_SKIP() << "the other user cannot reach the directory";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child reported files as moved";
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(program + "Overture.qmk", bytes));
  EXPECT_EQ(bytes, "old cache");
  EXPECT_TRUE(ReadWholeFile(program + "mywords.txt", bytes));
  EXPECT_EQ(bytes, "old pad");
  EXPECT_TRUE(QDir(QString::fromStdString(data)).isEmpty());
}

}  // namespace ts::core
