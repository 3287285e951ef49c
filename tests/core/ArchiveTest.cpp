#include "core/Archive.h"

#include <gtest/gtest.h>

#include "core/FileIo.h"

namespace ts::core {

static std::string Written(std::size_t length) {
  ArchiveWriter w;
  w.WriteString(std::string(length, 'x'));
  return w.Take();
}

TEST(Archive, LengthFormsRoundTrip) {
  struct Case {
    std::size_t length;
    std::size_t header;
  };
  for (Case c :
       {Case{0, 1}, Case{254, 1}, Case{255, 3}, Case{65533, 3}, Case{65534, 7}, Case{70000, 7}}) {
    std::string bytes = Written(c.length);
    EXPECT_EQ(bytes.size(), c.length + c.header) << c.length;
    ArchiveReader r(bytes);
    EXPECT_EQ(r.ReadString().size(), c.length);
    EXPECT_TRUE(r.AtEnd());
  }
  EXPECT_EQ(Written(255).substr(0, 3), std::string("\xFF\xFF\x00", 3));
}

TEST(Archive, WideFormIsConvertedToUtf8) {
  // 0xFF 0xFFFE, then 2 UTF-16 units: 'a', U+00E9.
  std::string bytes(
      "\xFF\xFE\xFF\x02"
      "a\x00\xE9\x00",
      8);
  ArchiveReader r(bytes);
  EXPECT_EQ(r.ReadString(), "a\xC3\xA9");
}

TEST(Archive, WindowsTextIsReadAsWindows1252AndWrittenBackAsItWas) {
  const std::string windows(
      "\x04"
      "caf\xE9"
      "\x05"
      "\x93hi\x94\x80",
      11);
  LegacyTexts legacy;
  ArchiveReader r(windows, &legacy);
  EXPECT_EQ(r.ReadString(), "caf\xC3\xA9");
  EXPECT_EQ(r.ReadString(), "\xE2\x80\x9Chi\xE2\x80\x9D\xE2\x82\xAC");  // curly quotes, euro
  // UTF-8 stays as it is...
  const std::string utf8Bytes(
      "\x05"
      "caf\xC3\xA9",
      6);
  ArchiveReader utf8(utf8Bytes, &legacy);
  EXPECT_EQ(utf8.ReadString(), "caf\xC3\xA9");
  // ... and leaves the Windows bytes of the same text as they were.
  ASSERT_NE(legacy.BytesOf("caf\xC3\xA9"), nullptr);
  EXPECT_EQ(*legacy.BytesOf("caf\xC3\xA9"), "caf\xE9");
  EXPECT_EQ(legacy.BytesOf("never read"), nullptr);

  // Unchanged, each is written with its own bytes; a changed or new text as UTF-8.
  ArchiveWriter w(&legacy);
  w.WriteString("caf\xC3\xA9");
  w.WriteString("\xE2\x80\x9Chi\xE2\x80\x9D\xE2\x82\xAC");
  w.WriteString("caf\xC3\xA9s");
  EXPECT_EQ(w.Take(), windows + std::string("\x06"
                                            "caf\xC3\xA9s",
                                            7));
  ArchiveWriter plain;
  plain.WriteString("caf\xC3\xA9");
  EXPECT_EQ(plain.Take(), std::string("\x05"
                                      "caf\xC3\xA9",
                                      6));
}

TEST(Archive, TruncationAndHugeClaimsAreErrors) {
  std::string full = Written(300);
  for (std::size_t cut = 0; cut < full.size(); cut += 37) {
    ArchiveReader r(std::string_view(full).substr(0, cut));
    EXPECT_THROW(r.ReadString(), ArchiveError) << cut;
  }
  // Claims 4 GB with a few bytes behind it: an error, nothing allocated.
  std::string huge("\xFF\xFF\xFF\xFF\xFF\xFF\xFFxyz", 10);
  ArchiveReader r(huge);
  EXPECT_THROW(r.ReadString(), ArchiveError);
  ArchiveReader empty("");
  EXPECT_THROW(empty.ReadU16(), ArchiveError);
}

// Each kept string costs its object and its characters; the budget may be used up exactly.
TEST(LoadBudget, GrantsUpToExactlyItsSize) {
  constexpr std::size_t kObject = sizeof(std::string);
  LoadBudget exact(10);
  EXPECT_TRUE(exact.Take(LoadBudget::kFloor + 10 * LoadBudget::kPerFileByte - kObject));
  EXPECT_FALSE(exact.Take(0));

  LoadBudget over(0);
  EXPECT_FALSE(over.Take(LoadBudget::kFloor - kObject + 1));
  EXPECT_TRUE(over.Take(LoadBudget::kFloor - kObject));  // a refused string cost nothing
}

}  // namespace ts::core
