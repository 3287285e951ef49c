// The top-site lists at their real size, a million rows each, generated in their own forms:
// - building the lookup file (read, check, write to disk, read back) against reading the
//   list once line by line (std::getline), which for Tranco includes inflating top-1m.csv
//   out of its zip; the time to read its bytes alone is printed beside it, and where the
//   build's time goes is timed part by part for the table's cause column; Majestic's is only
//   printed, its build being part of the first Site Pop Go that bench/waits times;
// - one lookup of a typed site (own domain, subdomain or absent), against std::unordered_map;
// - the resident memory the two opened lists add after a thousand lookups, right after they
//   were built, their files still in the page cache.
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "../common/Report.h"
#include "../common/Timing.h"
#include "core/FileIo.h"
#include "toplists/TopListDomain.h"
#include "toplists/TopListFixtures.h"
#include "toplists/TopLists.h"

namespace {

using ts::bench::Median;
using ts::bench::Milliseconds;
using namespace ts::toplists;
constexpr int kRuns = 5;
constexpr std::size_t kRows = 1'000'000;
constexpr std::size_t kPiece = 1 << 20;

// Reading the list once, as a program that reads it line by line does.
std::size_t ReadLinesOnce(std::istream& in) {
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) lines += !line.empty();
  return lines;
}

// The least reading can be: every byte once, in large pieces, the line ends counted.
std::size_t CountLines(const char* data, std::size_t size) {
  std::size_t lines = 0;
  for (const char* end = data + size;
       (data = static_cast<const char*>(std::memchr(data, '\n', end - data))); ++data)
    ++lines;
  return lines;
}

std::string ReadZipEntry(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_file_t* entry = archive ? zip_fopen(archive, kTrancoEntry, 0) : nullptr;
  std::string text, piece(kPiece, '\0');
  zip_int64_t got;
  while (entry && (got = zip_fread(entry, piece.data(), piece.size())) > 0)
    text.append(piece.data(), static_cast<std::size_t>(got));
  if (entry) zip_fclose(entry);
  if (archive) zip_discard(archive);
  return text;
}

std::size_t ReadZipBytesOnce(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_file_t* entry = archive ? zip_fopen(archive, kTrancoEntry, 0) : nullptr;
  std::string piece(kPiece, '\0');
  std::size_t lines = 0;
  zip_int64_t got;
  while (entry && (got = zip_fread(entry, piece.data(), piece.size())) > 0)
    lines += CountLines(piece.data(), static_cast<std::size_t>(got));
  if (entry) zip_fclose(entry);
  if (archive) zip_discard(archive);
  return lines;
}

// Tranco's list is read out of its zip: inflating is part of reading it.
std::size_t ReadTrancoOnce(const std::string& path) {
  std::istringstream in(ReadZipEntry(path));
  return ReadLinesOnce(in);
}

std::size_t ReadMajesticOnce(const std::string& path) {
  std::ifstream in(path);
  return ReadLinesOnce(in);
}

std::size_t ReadBytesOnce(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string piece(kPiece, '\0');
  std::size_t lines = 0;
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
    lines += CountLines(piece.data(), static_cast<std::size_t>(in.gcount()));
  return lines;
}

long ResidentKilobytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').at(0).toLong();
  return 0;
}

// Where a build's time goes, each part timed alone: the list's text, already in memory,
// turned into rows; their lookup file written.
struct BuildParts {
  double rows = 0;
  double write = 0;
  double megabytes = 0;
};

BuildParts TimeParts(TopList list, const std::string& text, const std::string& scratch) {
  BuildParts parts;
  IndexBuilder builder(kRows);
  parts.rows = Milliseconds([&] {
    ListReader reader(list, builder);
    reader.Feed(text);
    reader.Finish(kRows);
  });
  parts.write = Milliseconds([&] {
    QFile file(QString::fromStdString(scratch));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) builder.WriteTo(file, 0);
    parts.megabytes = file.size() / 1048576.0;
  });
  return parts;
}

std::string CauseOf(const std::vector<BuildParts>& runs, double build, double readOnce) {
  std::vector<double> rows, write;
  for (const BuildParts& p : runs) {
    rows.push_back(p.rows);
    write.push_back(p.write);
  }
  char text[400];
  std::snprintf(text, sizeof text,
                "turning the text's million lines into rows (fields split, numbers read, domain "
                "checked, hashed, stored) takes %.0f ms alone, %.1fx the whole read; writing the "
                "%.0f MB lookup file %.0f ms; the other %.0f ms map the list and put the file in "
                "place, where the file system writes it out on a rename over the previous one",
                Median(rows), Median(rows) / readOnce, runs.front().megabytes, Median(write),
                build - Median(rows) - Median(write));
  return text;
}

bool Build(TopList list, const std::string& download, const std::string& index) {
  std::string error;
  if (InstallList({list, "", kRows}, download, index, 0, error)) return true;
  std::fprintf(stderr, "toplists: %s list refused: %s\n", ListName(list).c_str(), error.c_str());
  return false;
}

}  // namespace

int main() {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString() + "/";
  const std::vector<test::Site> sites = test::GeneratedSites(kRows, 3);
  // Named as the program keeps them, so each build reads the list in place.
  const std::string trancoZip = base + ListFileName(TopList::Tranco);
  const std::string majesticCsv = base + ListFileName(TopList::Majestic);
  {
    const std::string zip = test::ZipOf(kTrancoEntry, test::TrancoCsv(sites), base + "scratch.zip");
    QFile tranco(QString::fromStdString(trancoZip));
    QFile majestic(QString::fromStdString(majesticCsv));
    const std::string csv = test::MajesticCsv(sites);
    if (!tranco.open(QIODevice::WriteOnly) ||
        tranco.write(zip.data(), zip.size()) != qint64(zip.size()) ||
        !majestic.open(QIODevice::WriteOnly) ||
        majestic.write(csv.data(), csv.size()) != qint64(csv.size())) {
      std::fprintf(stderr, "toplists: cannot write the generated lists\n");
      return 1;
    }
    std::printf("generated: Tranco zip %.1f MB (CSV %.1f MB), Majestic CSV %.1f MB\n",
                zip.size() / 1048576.0, test::TrancoCsv(sites).size() / 1048576.0,
                csv.size() / 1048576.0);
  }

  const struct {
    TopList list;
    std::string download;
    std::function<std::size_t()> readOnce;
    std::function<std::size_t()> readBytes;
    std::function<std::string()> text;
  } builds[] = {
      {TopList::Tranco, trancoZip, [&] { return ReadTrancoOnce(trancoZip); },
       [&] { return ReadZipBytesOnce(trancoZip); }, [&] { return ReadZipEntry(trancoZip); }},
      {TopList::Majestic, majesticCsv, [&] { return ReadMajesticOnce(majesticCsv); },
       [&] { return ReadBytesOnce(majesticCsv); },
       [&] {
         std::string text;
         ts::core::ReadWholeFile(majesticCsv, text);
         return text;
       }},
  };
  for (const auto& b : builds) {
    const std::string index = base + IndexFileName(b.list);
    if (b.readOnce() < kRows || !Build(b.list, b.download, index)) return 1;
    std::vector<double> ours, once, bytes;
    for (int i = 0; i < kRuns; ++i) {  // taking turns, so all three meet the same load
      ours.push_back(Milliseconds([&] { Build(b.list, b.download, index); }));
      once.push_back(Milliseconds([&] { b.readOnce(); }));
      bytes.push_back(Milliseconds([&] { b.readBytes(); }));
    }
    const std::string figure = ListName(b.list) + " list, 1,000,000 rows: lookup file built";
    std::printf("%s: %.1f ms, read once line by line %.1f ms, its bytes alone %.1f ms\n",
                figure.c_str(), Median(ours), Median(once), Median(bytes));
    // Majestic's build is waited for only as part of the first Site Pop Go (bench/waits).
    if (b.list == TopList::Majestic) continue;
    const std::string text = b.text();
    std::vector<BuildParts> parts;
    for (int i = 0; i < kRuns; ++i) parts.push_back(TimeParts(b.list, text, base + "parts.idx"));
    ts::bench::ReportRow(figure, Median(ours), Median(once), "the list read once, line by line",
                         "ratio", 3.0, "ms", CauseOf(parts, Median(ours), Median(once)));
  }

  // Typed sites: a third listed, a third subdomains of listed ones, a third absent.
  std::mt19937 random(5);
  std::vector<std::string> typed;
  for (int i = 0; i < 100000; ++i) {
    const std::string& domain = sites[random() % sites.size()].domain;
    switch (i % 3) {
      case 0: typed.push_back("www." + domain); break;
      case 1: typed.push_back("http://blog." + domain + "/"); break;
      default: typed.push_back("x" + domain); break;
    }
  }
  // The lists as a user meets them right after a download: their files just written, so in
  // the page cache, where any page of them the program maps would count as its own.
  const long before = ResidentKilobytes();
  TopLists lists(base);
  if (!lists.Has(TopList::Tranco) || !lists.Has(TopList::Majestic)) return 1;
  for (int i = 0; i < 1000; ++i) {
    lists.Find(TopList::Tranco, typed[i]);
    lists.Find(TopList::Majestic, typed[i]);
  }
  const long after = ResidentKilobytes();

  std::unordered_map<std::string, std::uint32_t> map;
  for (std::size_t i = 0; i < sites.size(); ++i) map.emplace(sites[i].domain, i + 1);
  std::size_t found = 0, mapped = 0;
  std::vector<double> ours, baseline;
  for (int run = 0; run < kRuns; ++run) {
    ours.push_back(Milliseconds([&] {
                     for (const std::string& site : typed)
                       found += lists.Find(TopList::Tranco, site).found;
                   }) *
                   1000.0 / typed.size());
    baseline.push_back(Milliseconds([&] {
                         for (const std::string& site : typed)
                           mapped += map.count(ListDomainOf(site));
                       }) *
                       1000.0 / typed.size());
  }
  if (found == 0 || mapped == 0) return 1;
  std::printf("lookup: %.2f us, unordered_map %.2f us\n", Median(ours), Median(baseline));
  ts::bench::ReportRow("Top-site lookup of a typed site, 1,000,000-row list", Median(ours),
                       Median(baseline), "std::unordered_map, same domains", "max", 10.0, "us");

  std::printf("memory: %.1f MB before, %.1f MB with both lists open\n", before / 1024.0,
              after / 1024.0);
  ts::bench::ReportRow("Memory with both lists open and 1,000 sites looked up", after / 1024.0,
                       before / 1024.0, "before opening them", "growth", 20.0, "MB");
  return 0;
}
