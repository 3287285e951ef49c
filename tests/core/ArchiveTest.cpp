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
