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

TEST(Csv, HeaderThenRecordsEachEndingInCrLf) {
  EXPECT_EQ(CsvText({"Phrase", "Services"}, {{"a, b", "2"}, {"c", ""}}),
            "Phrase,Services\r\n\"a, b\",2\r\nc,\r\n");
  EXPECT_EQ(CsvText({"Only"}, {}), "Only\r\n");
}

}  // namespace
}  // namespace ts::core
