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

}  // namespace
}  // namespace ts::core
