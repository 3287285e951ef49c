#pragma once
// Small generated top-site lists in the lists' own forms, for the tests and the benchmark.
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/FileIo.h"

namespace ts::toplists::test {

struct Site {
  std::string domain;
  unsigned links;
};

// count distinct list-form domains under a few suffixes, in rank order, with made-up link
// counts; the same seed gives the same list.
inline std::vector<Site> GeneratedSites(std::size_t count, unsigned seed = 1) {
  static const char* const kSuffixes[] = {"com", "org", "net", "de", "co.uk", "com.au", "io"};
  std::mt19937 random(seed);
  std::vector<Site> sites;
  sites.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = "s" + std::to_string(i) + "-";
    for (int letters = 3 + static_cast<int>(random() % 8); letters > 0; --letters)
      name += static_cast<char>('a' + random() % 26);
    // Links fall with the rank, about as the real list's do.
    const auto links =
        static_cast<unsigned>(500000.0 / std::pow(double(i + 1), 0.6) + random() % 100);
    sites.push_back({name + "." + kSuffixes[random() % std::size(kSuffixes)], links});
  }
  return sites;
}

inline std::string TrancoCsv(const std::vector<Site>& sites) {
  std::string text;
  for (std::size_t i = 0; i < sites.size(); ++i)
    text += std::to_string(i + 1) + "," + sites[i].domain + "\r\n";
  return text;
}

// The Majestic Million's columns in their published order, or in the order given.
inline const std::vector<std::string>& MajesticColumns() {
  static const std::vector<std::string> columns = {
      "GlobalRank", "TldRank", "Domain",         "TLD",         "RefSubNets",     "RefIPs",
      "IDN_Domain", "IDN_TLD", "PrevGlobalRank", "PrevTldRank", "PrevRefSubNets", "PrevRefIPs"};
  return columns;
}

inline std::string MajesticCsv(const std::vector<Site>& sites,
                               const std::vector<std::string>& columns = MajesticColumns()) {
  std::string text;
  for (std::size_t c = 0; c < columns.size(); ++c) text += (c ? "," : "") + columns[c];
  text += "\n";
  for (std::size_t i = 0; i < sites.size(); ++i) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string& column = columns[c];
      // Every column filled as the real list fills it, so the rows are as long.
      std::string value = std::to_string(sites[i].links + sites[i].links / 3);  // RefIPs
      if (column.ends_with("Rank")) value = std::to_string(i + 1);
      if (column.ends_with("Domain")) value = sites[i].domain;
      if (column.ends_with("TLD")) value = sites[i].domain.substr(sites[i].domain.rfind('.') + 1);
      if (column.ends_with("RefSubNets")) value = std::to_string(sites[i].links);
      text += (c ? "," : "") + value;
    }
    text += "\n";
  }
  return text;
}

// A zip archive holding one entry, made with the same library the program reads it with.
inline std::string ZipOf(const std::string& entryName, const std::string& content,
                         const std::string& scratchPath) {
  int error = 0;
  zip_t* archive = zip_open(scratchPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open");
  zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
  if (!source || zip_file_add(archive, entryName.c_str(), source, ZIP_FL_OVERWRITE) < 0 ||
      zip_close(archive) != 0)
    throw std::runtime_error("zip");
  std::string bytes;
  if (!core::ReadWholeFile(scratchPath, bytes)) throw std::runtime_error("read zip");
  std::remove(scratchPath.c_str());
  return bytes;
}

}  // namespace ts::toplists::test
