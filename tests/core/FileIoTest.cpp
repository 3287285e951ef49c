#include "core/FileIo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "support/TestUtil.h"

namespace ts::core {
namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

// Each damaged copy is kept: one of the older name, one of the same second, and several set
// aside within one second.
TEST(SetAsideDamaged, NeverReplacesAnEarlierCopy) {
  test::TempDataDir dir;
  const std::string path = dir.file("Suggest.json");
  const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 7));
  const std::string stamp = path + "-20240309-140507";
  ASSERT_TRUE(SaveWholeFile(path + ".damaged", "older name"));
  ASSERT_TRUE(SaveWholeFile(stamp + ".damaged", "same second, earlier run"));
  std::vector<std::string> asides;
  for (const char* bytes : {"first", "second", "third"}) {
    ASSERT_TRUE(SaveWholeFile(path, bytes));
    asides.push_back(SetAsideDamaged(path, when));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  }
  EXPECT_EQ(asides, (std::vector<std::string>{stamp + "-2.damaged", stamp + "-3.damaged",
                                              stamp + "-4.damaged"}));
  EXPECT_EQ(Read(asides[0]), "first");
  EXPECT_EQ(Read(asides[2]), "third");
  EXPECT_EQ(Read(stamp + ".damaged"), "same second, earlier run");
  EXPECT_EQ(Read(path + ".damaged"), "older name");
  EXPECT_EQ(SetAsideDamaged(dir.file("missing")), "");
}

// A save into a directory that is not there fails until the directory is made.
class FailedSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSaveFailureListener([this] { ++m_heard; });
    m_path = m_dir.file("later/mywords.txt");
  }
  void TearDown() override {
    SetSaveFailureListener(nullptr);
    QDir(QString::fromStdString(m_dir.path())).mkpath("later");
    RetryFailedSaves();
    TakeUntoldSaveFailures();
  }
  void MakeRoom() { ASSERT_TRUE(QDir(QString::fromStdString(m_dir.path())).mkpath("later")); }

  test::TempDataDir m_dir;
  std::string m_path;
  int m_heard = 0;
};

TEST_F(FailedSaveTest, IsToldOnceAndAgainOnlyAfterAGoodSave) {
  ASSERT_FALSE(SaveWholeFile(m_path, "one"));
  EXPECT_EQ(m_heard, 1);
  std::vector<FailedSave> told = TakeUntoldSaveFailures();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].path, m_path);
  EXPECT_FALSE(told[0].reason.empty());

  ASSERT_FALSE(SaveWholeFile(m_path, "two"));
  EXPECT_EQ(m_heard, 1);
  EXPECT_TRUE(TakeUntoldSaveFailures().empty());

  MakeRoom();
  ASSERT_TRUE(SaveWholeFile(m_path, "three"));
  EXPECT_EQ(FailedSavesMessage(), "");
  QDir(QString::fromStdString(m_dir.path())).rename("later", "gone");
  ASSERT_FALSE(SaveWholeFile(m_path, "four"));
  EXPECT_EQ(m_heard, 2);
  EXPECT_EQ(TakeUntoldSaveFailures().size(), 1u);
}

TEST_F(FailedSaveTest, TryingAgainWritesWhatTheLastSaveMeantTo) {
  ASSERT_FALSE(SaveWholeFile(m_path, "old words"));
  ASSERT_FALSE(SaveWholeFile(m_path, "new words"));
  EXPECT_FALSE(RetryFailedSaves());
  EXPECT_NE(FailedSavesMessage().find(m_path), std::string::npos);
  MakeRoom();
  EXPECT_TRUE(RetryFailedSaves());
  EXPECT_EQ(Read(m_path), "new words");
  EXPECT_EQ(FailedSavesMessage(), "");
  // A failure noted without the bytes (its owner saves again itself) stays until then.
  NoteSave(m_path, "could not format");
  EXPECT_FALSE(RetryFailedSaves());
  NoteSave(m_path, "");
  EXPECT_TRUE(RetryFailedSaves());
}

}  // namespace
}  // namespace ts::core
