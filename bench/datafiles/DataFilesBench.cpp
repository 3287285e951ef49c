// The keyword cache (100 full slots) and the site list (65,535 rows) saved and loaded by the
// program, next to the same strings written and read with QDataStream through QSaveFile.
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../common/Report.h"
#include "../common/Timing.h"
#include "keywords/KeywordCache.h"
#include "sitepop/SiteList.h"

namespace {

using ts::bench::Median;
using ts::bench::Milliseconds;
constexpr int kRuns = 15;
constexpr int kPhrases = 200;
constexpr int kSiteRows = 65535;

void WriteStrings(const QString& path, const std::vector<std::string>& strings) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  QDataStream stream(&file);
  stream << static_cast<quint32>(strings.size());
  for (const std::string& s : strings)
    stream.writeBytes(s.data(), static_cast<qsizetype>(s.size()));
  file.commit();
}

std::vector<std::string> ReadStrings(const QString& path) {
  QFile file(path);
  std::vector<std::string> strings;
  if (!file.open(QIODevice::ReadOnly)) return strings;
  QDataStream stream(&file);
  quint32 count = 0;
  stream >> count;
  strings.reserve(count);
  for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
    QByteArray bytes;
    stream >> bytes;
    strings.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return strings;
}

// Alternates the program's work and the yardstick's so both see the same machine.
void Compare(const std::string& figure, const std::function<void()>& ours,
             const std::function<void()>& baseline) {
  std::vector<double> a, b;
  ours();
  baseline();
  for (int i = 0; i < kRuns; ++i) {
    a.push_back(Milliseconds(ours));
    b.push_back(Milliseconds(baseline));
  }
  std::printf("%s: %.2f ms, QDataStream %.2f ms\n", figure.c_str(), Median(a), Median(b));
  ts::bench::ReportRow(figure, Median(a), Median(b), "QDataStream + QSaveFile", "ratio", 2.0, "ms");
}

}  // namespace

int main() {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();

  // 100 full cache slots of 200 phrases, each with its count.
  ts::keywords::KeywordCache cache;
  cache.Initialise(ts::keywords::kCacheSlots);
  std::vector<std::string> cacheStrings;
  for (int slot = 0; slot < ts::keywords::kCacheSlots; ++slot) {
    std::vector<std::string> words, counts;
    const std::string keyword = "keyword " + std::to_string(slot);
    cacheStrings.push_back(keyword);
    for (int i = 0; i < kPhrases; ++i) {
      words.push_back(keyword + " related phrase number " + std::to_string(i));
      counts.push_back(std::to_string(1000 + i * 37));
      cacheStrings.push_back(words.back());
      cacheStrings.push_back(counts.back());
    }
    cache.StoreInCache(keyword, words, counts);
  }
  if (cache.Count() != ts::keywords::kCacheSlots) {
    std::fprintf(stderr, "data files: the cache holds %d slots\n", cache.Count());
    return 1;
  }
  const std::string cachePath = base + "/cache.qmk";
  const QString cacheBaseline = dir.filePath("cache.qds");
  Compare(
      "Keyword cache, 100 slots x 200 phrases: save", [&] { cache.SaveCache(cachePath); },
      [&] { WriteStrings(cacheBaseline, cacheStrings); });
  Compare(
      "Keyword cache, 100 slots x 200 phrases: load",
      [&] {
        ts::keywords::KeywordCache loaded;
        loaded.Initialise(ts::keywords::kCacheSlots);
        loaded.LoadCache(cachePath);
      },
      [&] { ReadStrings(cacheBaseline); });

  ts::sitepop::SiteRows rows;
  std::vector<std::string> siteStrings;
  for (int i = 0; i < kSiteRows; ++i) {
    rows.push_back({"www.site" + std::to_string(i) + ".example", std::to_string(100 + i * 13),
                    std::to_string(i * 7)});
    siteStrings.push_back(rows.back().site);
    siteStrings.push_back(rows.back().rank);
    siteStrings.push_back(rows.back().links);
  }
  const std::string sitePath = base + "/sites.psy";
  const QString siteBaseline = dir.filePath("sites.qds");
  {
    ts::keywords::KeywordCache loaded;
    loaded.Initialise(ts::keywords::kCacheSlots);
    if (loaded.LoadCache(cachePath) != ts::keywords::KeywordCache::LoadResult::Loaded ||
        loaded.Count() != cache.Count() || ReadStrings(cacheBaseline) != cacheStrings) {
      std::fprintf(stderr, "data files: the cache did not read back\n");
      return 1;
    }
  }
  Compare(
      "Site list, 65,535 rows: save", [&] { ts::sitepop::SaveSiteList(sitePath, rows); },
      [&] { WriteStrings(siteBaseline, siteStrings); });
  Compare(
      "Site list, 65,535 rows: load", [&] { ts::sitepop::LoadSiteList(sitePath); },
      [&] { ReadStrings(siteBaseline); });
  if (ts::sitepop::LoadSiteList(sitePath).rows != rows ||
      ReadStrings(siteBaseline) != siteStrings) {
    std::fprintf(stderr, "data files: the site list did not read back\n");
    return 1;
  }
  return 0;
}
