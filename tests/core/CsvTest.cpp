#include "core/Csv.h"

#include <gtest/gtest.h>

namespace ts::core {
namespace {

TEST(Csv, FieldsQuotedOnlyWhenTheyMustBe) {
  struct Case {
    std::string field;
    std::string written;
  } cases[] = {
      {"plain words", "plain words"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"café ünïcode", "café ünïcode"},
      {" blanks kept ", " blanks kept "},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvLine({c.field}), c.written + "\r\n") << c.field;
}

TEST(Csv, CellsASpreadsheetWouldRunAreWrittenAsText) {
  struct Case {
    std::string field;
    std::string written;
  } cases[] = {
      {"=HYPERLINK(\"http://x.test\")", "\"'=HYPERLINK(\"\"http://x.test\"\")\""},
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tcmd", "'\tcmd"},
      {"\rcmd", "\"'\rcmd\""},
      {"=a,b", "\"'=a,b\""},
      // Only the first character counts.
      {"a=b", "a=b"},
      {"e-mail", "e-mail"},
      {" =x", " =x"},
      {"'quoted", "'quoted"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvLine({c.field}), c.written + "\r\n") << c.field;
  EXPECT_EQ(CsvLine({"12", "-", "=x"}), "12,'-,'=x\r\n");
}

TEST(Csv, AFileStartsWithAByteOrderMarkThenEachRecordEndsInCrLf) {
  EXPECT_EQ(CsvText({"Phrase", "Services"}, {{"a, b", "2"}, {"c", ""}}),
            "\xEF\xBB\xBFPhrase,Services\r\n\"a, b\",2\r\nc,\r\n");
  EXPECT_EQ(CsvText({"Only"}, {}), "\xEF\xBB\xBFOnly\r\n");
  // A line alone (the clipboard's) has none.
  EXPECT_EQ(CsvLine({"x"}), "x\r\n");
}

}  // namespace
}  // namespace ts::core
