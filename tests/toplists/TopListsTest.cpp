// The top-site lists: the domain form, reading the lists, the lookup file against a plain
// scan, installing a download beside the list in use, the subdomain and refresh rules.
#include "toplists/TopLists.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "core/FileIo.h"
#include "support/TestUtil.h"
#include "toplists/TopListDomain.h"
#include "toplists/TopListFixtures.h"

namespace ts::toplists {
namespace {

using test::GeneratedSites;
using test::MajesticCsv;
using test::Site;
using test::TrancoCsv;
using test::ZipOf;

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kNow = 1'800'000'000'000LL;

TEST(ListDomain, TypedSitesTakeTheListsForm) {
  const struct {
    const char* typed;
    const char* domain;
  } cases[] = {
      {"Example.COM", "example.com"},
      {"www.example.com", "example.com"},
      {"WWW.Example.com", "example.com"},
      {"  http://www.example.com/path/page.html?q=1#top  ", "example.com"},
      {"HTTPS://user:secret@Shop.Example.com:8443/", "shop.example.com"},
      {"example.com.", "example.com"},
      {"www.www.example.com", "www.example.com"},
      {"wwwexample.com", "wwwexample.com"},
      {"b\xC3\xBC"
       "cher.de",
       "xn--bcher-kva.de"},
      {"http://B\xC3\x9C"
       "CHER.de/x",
       "xn--bcher-kva.de"},
      {"", ""},
      {"http://", ""},
      {"exa mple.com", ""},
      {"example.com<script>", ""},
      {"www.", "www"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListDomainOf(c.typed), c.domain) << c.typed;
}

TEST(ListDomain, RegistrablePartFollowsThePublicSuffixList) {
  const struct {
    const char* domain;
    const char* registrable;
  } cases[] = {
      {"example.com", "example.com"},
      {"a.b.example.com", "example.com"},
      {"shop.example.co.uk", "example.co.uk"},
      {"co.uk", ""},
      {"com", ""},
      {"foo.blogspot.com", "foo.blogspot.com"},
      {"192.168.1.1", "192.168.1.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(RegistrableDomainOf(c.domain), c.registrable) << c.domain;
}

// Reads text into a builder, optionally in pieces of the given size.
struct Read {
  IndexBuilder builder;
  bool ok = false;
  std::string error;
  std::size_t rows = 0, bad = 0;
};
Read ReadList(TopList list, const std::string& text, std::size_t minimumRows = 1,
              std::size_t piece = 0) {
  Read read;
  ListReader reader(list, read.builder);
  bool fed = true;
  const std::size_t step = piece ? piece : std::max<std::size_t>(text.size(), 1);
  for (std::size_t at = 0; fed && at < text.size(); at += step)
    fed = reader.Feed(std::string_view(text).substr(at, step));
  read.ok = fed && reader.Finish(minimumRows);
  read.error = reader.Error();
  read.rows = reader.Rows();
  read.bad = reader.BadRows();
  return read;
}

class IndexFile : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return m_dir.file(name); }
  // Writes the builder's file and opens it.
  void Open(const IndexBuilder& builder, std::int64_t date = kNow) {
    QFile file(QString::fromStdString(Path("list.idx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(builder.WriteTo(file, date));
    file.close();
    QString error;
    ASSERT_TRUE(m_index.Open(QString::fromStdString(Path("list.idx")), &error))
        << error.toStdString();
  }
  ts::test::TempDataDir m_dir;
  TopListIndex m_index;
};

TEST_F(IndexFile, AgreesWithAPlainScanOnRandomDomains) {
  // Duplicates (in other letter cases and with "www.") must answer with their first row.
  std::vector<Site> sites = GeneratedSites(5000, 7);
  for (std::size_t i = 0; i < 300; ++i) sites.push_back({"WWW." + sites[i * 7].domain, 1});
  const Read read = ReadList(TopList::Tranco, TrancoCsv(sites));
  ASSERT_TRUE(read.ok) << read.error;
  Open(read.builder);
  EXPECT_EQ(m_index.Domains(), 5000u);
  EXPECT_EQ(m_index.LastRank(), 5300u);
  EXPECT_EQ(m_index.DownloadedAtMs(), kNow);

  std::vector<std::string> listed;
  for (const Site& site : sites) listed.push_back(ListDomainOf(site.domain));
  auto scan = [&](const std::string& domain) -> std::optional<std::uint32_t> {
    for (std::size_t i = 0; i < listed.size(); ++i)
      if (listed[i] == domain) return static_cast<std::uint32_t>(i + 1);
    return std::nullopt;
  };
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    std::string query;
    switch (random() % 3) {
      case 0: query = sites[random() % sites.size()].domain; break;
      case 1: query = sites[random() % 5000].domain + "x"; break;
      default:
        for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n)
          query += "abcdefghij.-0123"[random() % 16];
    }
    query = ListDomainOf(query);
    const auto row = m_index.Lookup(query);
    const auto expected = scan(query);
    ASSERT_EQ(row.has_value(), expected.has_value()) << query;
    if (row) {
      EXPECT_EQ(row->rank, *expected) << query;
    }
  }
}

TEST_F(IndexFile, AnEmptyListFindsNothing) {
  Open(IndexBuilder());
  EXPECT_EQ(m_index.Domains(), 0u);
  EXPECT_FALSE(m_index.Lookup("example.com"));
  EXPECT_FALSE(m_index.Lookup(""));
}

TEST_F(IndexFile, DamagedFilesAreRefused) {
  const Read read = ReadList(TopList::Tranco, TrancoCsv(GeneratedSites(50)));
  Open(read.builder);
  m_index.Close();
  std::string good;
  ASSERT_TRUE(core::ReadWholeFile(Path("list.idx"), good));

  // The layout's version is the magic's seventh byte; all else as written.
  auto OtherVersion = [&good](int step) {
    std::string bytes = good;
    bytes[6] = static_cast<char>(bytes[6] + step);
    return bytes;
  };
  // A header claiming a full table (the slot count at byte 8, the domains at byte 12): a
  // probe would then find no empty slot to end at.
  auto FullTable = [&good] {
    std::string bytes = good;
    std::memcpy(bytes.data() + 12, bytes.data() + 8, 4);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 64)},
      {"cut short", good.substr(0, good.size() - 1)},
      {"longer", good + "x"},
      {"another format", "PK\x03\x04" + good.substr(4)},
      {"an earlier version", OtherVersion(-1)},
      {"a later version", OtherVersion(+1)},
      {"as many domains as slots", FullTable()},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(core::SaveWholeFile(Path("bad.idx"), c.bytes));
    QString error;
    EXPECT_FALSE(m_index.Open(QString::fromStdString(Path("bad.idx")), &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    EXPECT_FALSE(m_index.IsOpen()) << c.what;
    EXPECT_FALSE(m_index.Lookup("example.com")) << c.what;
  }
  EXPECT_FALSE(m_index.Open(QString::fromStdString(Path("missing.idx"))));
}

// The file's own layout, as a reader of it sees it: the slot count at byte 8, the slots
// from byte 64, each a tag and where its record starts + 1.
constexpr std::size_t kSlotsAt = 64;
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}
void SetU32At(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}
// Where a lookup of domain starts: the lower half of its XXH3 hash scaled onto the table.
std::uint32_t HomeSlotOf(const std::string& domain, std::uint32_t slotCount) {
  const auto low = static_cast<std::uint32_t>(XXH3_64bits(domain.data(), domain.size()));
  return static_cast<std::uint32_t>((std::uint64_t{low} * slotCount) >> 32);
}

TEST_F(IndexFile, ProbesAreFollowedPastTheTablesEndAndAnyRunOfSlots) {
  // Domains that share one home slot take the slots after it, one each.
  constexpr std::uint32_t kRows = 12;
  IndexBuilder sizing;
  for (std::uint32_t i = 0; i < kRows; ++i) sizing.Add("s" + std::to_string(i) + ".com", {i + 1});
  Open(sizing);
  m_index.Close();
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(Path("list.idx"), bytes));
  const std::uint32_t slotCount = U32At(bytes, 8);
  ASSERT_GT(slotCount, kRows + 5);

  const struct {
    const char* what;
    std::uint32_t home;
  } cases[] = {
      {"from the last slot on round to the first", slotCount - 1},
      {"longer than the slots read at once", 0},
      {"round the end and on past a run", slotCount - 5},
  };
  for (const auto& c : cases) {
    std::vector<std::string> sharing;  // the last one stays out of the list
    for (int i = 0; sharing.size() < kRows + 1; ++i) {
      const std::string domain = "site" + std::to_string(i) + ".example";
      if (HomeSlotOf(domain, slotCount) == c.home) sharing.push_back(domain);
    }
    IndexBuilder builder;
    for (std::uint32_t i = 0; i < kRows; ++i) builder.Add(sharing[i], {i + 1, 10 * i});
    Open(builder);
    ASSERT_EQ(m_index.Domains(), kRows) << c.what;
    for (std::uint32_t i = 0; i < kRows; ++i) {
      const auto row = m_index.Lookup(sharing[i]);
      ASSERT_TRUE(row) << c.what << ": " << sharing[i];
      EXPECT_EQ(row->rank, i + 1) << c.what;
      EXPECT_EQ(row->links, 10 * i) << c.what;
    }
    EXPECT_FALSE(m_index.Lookup(sharing.back())) << c.what;
  }
}

TEST_F(IndexFile, RecordsThatDoNotAgreeWithTheFileFindNothing) {
  // The header agrees with the file's size, so it opens; what a slot or record says is
  // only found out by a lookup, which must not read past the file.
  const std::vector<Site> sites = GeneratedSites(20, 4);
  const Read read = ReadList(TopList::Tranco, TrancoCsv(sites));
  ASSERT_TRUE(read.ok) << read.error;
  Open(read.builder);
  m_index.Close();
  std::string good;
  ASSERT_TRUE(core::ReadWholeFile(Path("list.idx"), good));
  const std::uint32_t slotCount = U32At(good, 8);
  auto eachSlot = [slotCount](const std::function<void(std::size_t)>& edit) {
    for (std::uint32_t i = 0; i < slotCount; ++i) edit(kSlotsAt + 8 * std::size_t{i});
  };

  const struct {
    const char* what;
    std::function<void(std::string&)> edit;
    std::size_t found;  // the first rows still found
  } cases[] = {
      {"the last name runs past the file's end",
       [&](std::string& bytes) {
         bytes[bytes.size() - ListDomainOf(sites.back().domain).size() - 1] = '\xFF';
       },
       sites.size() - 1},
      {"every record starts past the file's end",
       [&](std::string& bytes) {
         eachSlot([&](std::size_t slot) {
           if (U32At(bytes, slot + 4) != 0) SetU32At(bytes, slot + 4, 0xFFFFFFFF);
         });
       },
       0},
      {"no slot is empty",
       [&](std::string& bytes) {
         eachSlot([&](std::size_t slot) {
           SetU32At(bytes, slot, 0);
           SetU32At(bytes, slot + 4, 1);
         });
       },
       0},
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    c.edit(bytes);
    ASSERT_EQ(bytes.size(), good.size()) << c.what;
    ASSERT_TRUE(core::SaveWholeFile(Path("bad.idx"), bytes));
    ASSERT_TRUE(m_index.Open(QString::fromStdString(Path("bad.idx")))) << c.what;
    for (std::size_t i = 0; i < sites.size(); ++i) {
      const auto row = m_index.Lookup(ListDomainOf(sites[i].domain));
      EXPECT_EQ(row.has_value(), i < c.found) << c.what << ": " << sites[i].domain;
      if (row) {
        EXPECT_EQ(row->rank, i + 1) << c.what;
      }
    }
    EXPECT_FALSE(m_index.Lookup("")) << c.what;
  }
}

TEST(ListReader, PiecesOfAnySizeReadAlike) {
  const std::vector<Site> sites = GeneratedSites(40);
  for (TopList list : {TopList::Tranco, TopList::Majestic}) {
    std::string text = list == TopList::Tranco ? TrancoCsv(sites) : MajesticCsv(sites);
    text.pop_back();  // the last line without its line end
    for (std::size_t piece : {0, 1, 2, 3, 7, 64}) {
      const Read read = ReadList(list, text, 40, piece);
      EXPECT_TRUE(read.ok) << read.error << " piece " << piece;
      EXPECT_EQ(read.rows, 40u);
      EXPECT_EQ(read.bad, 0u);
    }
  }
}

TEST(ListReader, MajesticColumnsAreFoundByName) {
  const std::vector<Site> sites = GeneratedSites(30);
  std::vector<std::string> moved = test::MajesticColumns();
  std::rotate(moved.begin(), moved.begin() + 5, moved.end());  // RefSubNets first, Domain last
  for (const auto& columns : {test::MajesticColumns(), moved}) {
    Read read = ReadList(TopList::Majestic, "\xEF\xBB\xBF" + MajesticCsv(sites, columns));
    ASSERT_TRUE(read.ok) << read.error;
    ts::test::TempDataDir dir;
    QFile file(QString::fromStdString(dir.file("m.idx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(read.builder.WriteTo(file, kNow));
    file.close();
    TopListIndex index;
    ASSERT_TRUE(index.Open(file.fileName()));
    for (std::size_t i : {0, 17, 29}) {
      const auto row = index.Lookup(sites[i].domain);
      ASSERT_TRUE(row) << sites[i].domain;
      EXPECT_EQ(row->rank, i + 1);
      EXPECT_EQ(row->links, sites[i].links);
    }
  }
}

TEST(ListReader, TextsThatAreNotTheListAreRefused) {
  const std::vector<Site> sites = GeneratedSites(200);
  std::string someBad = TrancoCsv(sites) + "x,bad.com\n";                       // 1 bad row in 201
  std::string manyBad = TrancoCsv(sites) + "x,a.com\n0,b.com\n3,\n";            // 3 in 203
  const std::string hundredth = TrancoCsv(GeneratedSites(99)) + "x,bad.com\n";  // 1 in 100
  const std::string overAHundredth =
      TrancoCsv(GeneratedSites(98)) + "x,a.com\nx,b.com\n";  // 2 in 100
  std::vector<std::string> noLinks = test::MajesticColumns();
  noLinks[4] = "Subnets";
  const struct {
    const char* what;
    TopList list;
    std::string text;
    std::size_t minimumRows;
    bool ok;
    const char* error;
  } cases[] = {
      {"one bad row in a hundred", TopList::Tranco, someBad, 200, true, ""},
      {"exactly one bad row in a hundred", TopList::Tranco, hundredth, 1, true, ""},
      {"two bad rows in a hundred", TopList::Tranco, overAHundredth, 1, false,
       "2 of its 100 rows cannot be read"},
      {"more bad rows", TopList::Tranco, manyBad, 200, false, "3 of its 203 rows cannot be read"},
      {"cut short", TopList::Tranco, TrancoCsv(sites).substr(0, 1000), 200, false, "has only"},
      {"empty", TopList::Majestic, "", 1, false, "it is empty"},
      {"no column", TopList::Majestic, MajesticCsv(sites, noLinks), 1, false,
       "no RefSubNets column"},
      {"a web page", TopList::Majestic, "<html><body>Not here</body></html>", 1, false,
       "no GlobalRank"},
      {"a long line", TopList::Tranco, "1,a.com\n" + std::string(5000, 'x') + "\n", 1, false,
       "longer than"},
  };
  for (const auto& c : cases) {
    const Read read = ReadList(c.list, c.text, c.minimumRows);
    EXPECT_EQ(read.ok, c.ok) << c.what << ": " << read.error;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
  }
}

TEST(ListReader, AListFarLongerThanAMillionIsRefused) {
  std::string text;
  text.reserve((kMaxListRows + 1) * 8);
  for (std::size_t i = 0; i <= kMaxListRows; ++i) text += "1,a.com\n";
  const Read read = ReadList(TopList::Tranco, text);
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.error.find("more than 2000000 rows"), std::string::npos) << read.error;
}

class Install : public ::testing::Test {
 protected:
  std::string Dir() const { return m_dir.path(); }
  std::string Download(TopList list) const { return m_dir.file(DownloadFileName(list)); }
  std::string IndexPath(TopList list) const { return m_dir.file(IndexFileName(list)); }
  ListSource Source(TopList list) const { return {list, "", 10}; }
  std::string TrancoZip(const std::vector<Site>& sites) const {
    return ZipOf(kTrancoEntry, TrancoCsv(sites), m_dir.file("scratch.zip"));
  }
  bool InstallBytes(TopList list, const std::string& bytes, std::string& error,
                    std::int64_t date = kNow) {
    EXPECT_TRUE(core::SaveWholeFile(Download(list), bytes));
    return InstallList(Source(list), Download(list), IndexPath(list), date, error);
  }
  ts::test::TempDataDir m_dir;
};

TEST_F(Install, AGoodDownloadReplacesTheListInUse) {
  std::string error;
  ASSERT_TRUE(InstallBytes(TopList::Tranco, TrancoZip(GeneratedSites(20, 1)), error)) << error;
  ASSERT_TRUE(InstallBytes(TopList::Majestic, MajesticCsv(GeneratedSites(20, 1)), error)) << error;
  TopLists lists(Dir());
  EXPECT_TRUE(lists.Has(TopList::Tranco));
  EXPECT_EQ(lists.DownloadedAtMs(TopList::Tranco), kNow);
  const std::vector<Site> fresh = GeneratedSites(30, 2);
  ASSERT_TRUE(InstallBytes(TopList::Tranco, TrancoZip(fresh), error, kNow + kDay)) << error;
  lists.Reload();
  EXPECT_EQ(lists.Domains(TopList::Tranco), 30u);
  EXPECT_EQ(lists.DownloadedAtMs(TopList::Tranco), kNow + kDay);
  EXPECT_EQ(lists.Find(TopList::Tranco, fresh[29].domain).row.rank, 30u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IndexPath(TopList::Tranco) + ".new")));
  // The download is kept as the list, beside its lookup file.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Download(TopList::Tranco))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(m_dir.file(ListFileName(TopList::Tranco)))));
}

TEST_F(Install, ALookupFileNotBuiltFromTheKeptListIsBuiltAgain) {
  const std::vector<Site> sites = GeneratedSites(40, 1);
  const std::vector<Site> newer = GeneratedSites(40, 2);
  const std::string index = IndexPath(TopList::Majestic);
  const std::string kept = m_dir.file(ListFileName(TopList::Majestic));
  const struct {
    const char* what;
    std::function<void()> damage;
    const std::vector<Site>* expected;  // whose rows the lists hold after opening; none: absent
  } cases[] = {
      {"missing", [&] { core::RemoveFile(index); }, &sites},
      {"empty", [&] { ASSERT_TRUE(core::SaveWholeFile(index, "")); }, &sites},
      {"cut short",
       [&] {
         std::string bytes;
         ASSERT_TRUE(core::ReadWholeFile(index, bytes));
         ASSERT_TRUE(core::SaveWholeFile(index, bytes.substr(0, bytes.size() / 2)));
       },
       &sites},
      {"another format",
       [&] {
         std::string bytes;
         ASSERT_TRUE(core::ReadWholeFile(index, bytes));
         ASSERT_TRUE(core::SaveWholeFile(index, "PK\x03\x04" + bytes.substr(4)));
       },
       &sites},
      // A crash after the newer list was put in place and before its lookup file was.
      {"from the list before", [&] { ASSERT_TRUE(core::SaveWholeFile(kept, MajesticCsv(newer))); },
       &newer},
      {"the kept list damaged as well",
       [&] {
         ASSERT_TRUE(core::SaveWholeFile(index, ""));
         ASSERT_TRUE(core::SaveWholeFile(kept, "<html>"));
       },
       nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(InstallBytes(TopList::Majestic, MajesticCsv(sites), error)) << error;
    c.damage();
    const TopLists lists(Dir(), 10);
    if (!c.expected) {
      EXPECT_FALSE(lists.Has(TopList::Majestic)) << c.what;
      continue;
    }
    ASSERT_TRUE(lists.Has(TopList::Majestic)) << c.what;
    EXPECT_EQ(lists.Domains(TopList::Majestic), 40u) << c.what;
    for (const std::size_t i : {0, 17, 39}) {
      const SiteLookup found = lists.Find(TopList::Majestic, (*c.expected)[i].domain);
      EXPECT_TRUE(found.found) << c.what << " " << i;
      EXPECT_EQ(found.row.links, (*c.expected)[i].links) << c.what << " " << i;
    }
    // Dated by the kept list, which was written when it was downloaded.
    EXPECT_EQ(lists.DownloadedAtMs(TopList::Majestic),
              QFileInfo(QString::fromStdString(kept)).lastModified().toMSecsSinceEpoch())
        << c.what;
    TopListIndex rebuilt;
    EXPECT_TRUE(rebuilt.Open(QString::fromStdString(index))) << c.what;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(index + ".new"))) << c.what;
  }
}

TEST_F(Install, ADamagedDownloadLeavesTheListInUse) {
  const std::vector<Site> sites = GeneratedSites(50);
  std::string error;
  ASSERT_TRUE(InstallBytes(TopList::Tranco, TrancoZip(sites), error)) << error;
  std::string before;
  ASSERT_TRUE(core::ReadWholeFile(IndexPath(TopList::Tranco), before));

  const std::string zip = TrancoZip(GeneratedSites(50, 3));
  std::string crc = zip;
  crc[60] = static_cast<char>(crc[60] ^ 0x55);  // inside the compressed data
  const struct {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"truncated zip", zip.substr(0, zip.size() / 2), "not a complete zip archive"},
      {"damaged data", crc, "damaged"},
      {"other entry", ZipOf("list.csv", TrancoCsv(sites), m_dir.file("s.zip")), "no top-1m.csv"},
      {"too few rows", TrancoZip(GeneratedSites(5)), "has only 5 rows"},
      {"a web page", "<html>Service unavailable</html>", "not a complete zip archive"},
      {"nothing", "", "not a complete zip archive"},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(InstallBytes(TopList::Tranco, c.bytes, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    std::string after;
    ASSERT_TRUE(core::ReadWholeFile(IndexPath(TopList::Tranco), after));
    EXPECT_EQ(after, before) << c.what;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IndexPath(TopList::Tranco) + ".new")));
  }
  TopLists lists(Dir());
  EXPECT_EQ(lists.Find(TopList::Tranco, sites[3].domain).row.rank, 4u);
}

TEST_F(Install, AStoppedInstallPutsNothingInPlace) {
  std::string error;
  ASSERT_TRUE(InstallBytes(TopList::Tranco, TrancoZip(GeneratedSites(20, 1)), error)) << error;
  std::string before;
  ASSERT_TRUE(core::ReadWholeFile(IndexPath(TopList::Tranco), before));
  ASSERT_TRUE(core::SaveWholeFile(Download(TopList::Tranco), TrancoZip(GeneratedSites(20, 2))));
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(InstallList(Source(TopList::Tranco), Download(TopList::Tranco),
                           IndexPath(TopList::Tranco), kNow, error, &stop));
  EXPECT_EQ(error, "");
  std::string after;
  ASSERT_TRUE(core::ReadWholeFile(IndexPath(TopList::Tranco), after));
  EXPECT_EQ(after, before);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IndexPath(TopList::Tranco) + ".new")));
}

TEST_F(Install, ASubdomainTakesItsParentsRow) {
  const std::vector<Site> sites = {{"example.com", 10},    {"blog.example.com", 20},
                                   {"example.co.uk", 30},  {"blogspot.com", 40},
                                   {"github.io", 50},      {"xn--bcher-kva.de", 60},
                                   {"s1.example.net", 70}, {"s2.example.net", 80},
                                   {"s3.example.net", 90}, {"s4.example.net", 100}};
  std::string error;
  ASSERT_TRUE(InstallBytes(TopList::Majestic, MajesticCsv(sites), error)) << error;
  TopLists lists(Dir());
  const struct {
    const char* site;
    bool found;
    const char* domain;
    bool fromParent;
    unsigned links;
  } cases[] = {
      {"example.com", true, "example.com", false, 10},
      {"http://www.Example.com/about", true, "example.com", false, 10},
      {"a.b.example.com", true, "example.com", true, 10},
      {"blog.example.com", true, "blog.example.com", false, 20},
      {"x.blog.example.com", true, "blog.example.com", true, 20},
      {"shop.example.co.uk", true, "example.co.uk", true, 30},
      {"other.co.uk", false, "", false, 0},
      {"co.uk", false, "", false, 0},
      // blogspot.com and github.io hold sites of their own: theirs is no parent's row.
      {"foo.blogspot.com", false, "", false, 0},
      {"github.io", true, "github.io", false, 50},
      {"me.github.io", false, "", false, 0},
      {"www.b\xC3\xBC"
       "cher.de",
       true, "xn--bcher-kva.de", false, 60},
      {"example.net", false, "", false, 0},
      {"1.2.3.4", false, "", false, 0},
      {"", false, "", false, 0},
  };
  for (const auto& c : cases) {
    const SiteLookup found = lists.Find(TopList::Majestic, c.site);
    EXPECT_EQ(found.found, c.found) << c.site;
    EXPECT_EQ(found.domain, c.domain) << c.site;
    EXPECT_EQ(found.fromParent, c.fromParent) << c.site;
    EXPECT_EQ(found.row.links, c.links) << c.site;
  }
  EXPECT_FALSE(lists.Find(TopList::Tranco, "example.com").found);  // not installed
}

TEST(Refresh, AListIsOfferedForRefreshOnceAWeekOld) {
  const struct {
    std::int64_t age;
    bool stale;
  } cases[] = {
      {0, false},
      {6 * kDay, false},
      {7 * kDay - 1, false},
      {7 * kDay, true},
      {400 * kDay, true},
      {-kDay / 2, false},  // a clock a little behind the one that dated the
                           // list
      {-2 * kDay, true},   // a clock put back: the list's age is unknown
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListIsStale(kNow - c.age, kNow), c.stale) << c.age / 3600000.0 << " h";
}

TEST_F(Install, AnUpdateIsDueWhenAListIsMissingOrStale) {
  EXPECT_TRUE(TopLists(Dir()).NeedsUpdate(kNow));
  std::string error;
  ASSERT_TRUE(InstallBytes(TopList::Tranco, TrancoZip(GeneratedSites(20)), error, kNow));
  EXPECT_TRUE(TopLists(Dir()).NeedsUpdate(kNow));
  ASSERT_TRUE(
      InstallBytes(TopList::Majestic, MajesticCsv(GeneratedSites(20)), error, kNow - 3 * kDay));
  EXPECT_FALSE(TopLists(Dir()).NeedsUpdate(kNow));
  EXPECT_TRUE(TopLists(Dir()).NeedsUpdate(kNow + 4 * kDay + 1));
}

}  // namespace
}  // namespace ts::toplists
