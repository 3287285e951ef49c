/*
 * Installs downloaded lists, keeps their lookup files in step with them and answers which rank and
 * link count a site has. InstallList reads a download through a ListReader into an IndexBuilder,
 * writes the lookup file under a temporary name, then renames the list and the lookup file into
 * place. Reload opens both indexes and runs the same installation on a kept list whose lookup file
 * is missing, damaged or built from another list. Find looks a site up and climbs to its parent
 * domains as far as the registrable one, and FiguresOf turns the results into text.
 */
#include "toplists/TopLists.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QFile>
#include <cstdio>
#include <memory>
#include <optional>

#include "toplists/TopListDomain.h"

namespace ts::toplists {

namespace {

// How far ahead of the clock a download date may lie before ListIsStale stops believing it.
constexpr std::int64_t kClockSlackMs = 24LL * 60 * 60 * 1000;
constexpr qint64 kReadPiece = 1 << 20;
// Only sizes the builder's storage in advance; a longer list still fits, up to the reader's own
// limit.
constexpr std::size_t kListRows = 1'000'000;

// Streams the one expected entry into the reader. Rows are handed on before the entry's end has
// been checked, so after a false return the builder may hold part of a list and must not be
// written.
bool ReadZipEntry(const std::string& path, ListReader& reader, std::string& error) {
  int code = 0;
  // zip_discard closes the archive without writing anything back. The entry below is declared
  // later and so is closed first, while its archive is still open.
  std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
      zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code), &zip_discard);
  if (!archive) {
    zip_error_t why;
    zip_error_init_with_code(&why, code);
    // The message belongs to why, so it is copied into error before zip_error_fini frees it.
    error = std::string("it is not a complete zip archive (") + zip_error_strerror(&why) + ")";
    zip_error_fini(&why);
    return false;
  }
  // The entry is found by the name we expect; no name from the archive is ever used as a path.
  const zip_int64_t index = zip_name_locate(archive.get(), kTrancoEntry, 0);
  if (index < 0) {
    error = std::string("the archive holds no ") + kTrancoEntry;
    return false;
  }
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(
      zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0), &zip_fclose);
  if (!entry) {
    error = std::string("the archive cannot be read (") + zip_strerror(archive.get()) + ")";
    return false;
  }
  std::string piece(kReadPiece, '\0');
  zip_int64_t got;
  // libzip checks the entry's CRC when it reaches the end.
  while ((got = zip_fread(entry.get(), piece.data(), piece.size())) > 0) {
    if (!reader.Feed(std::string_view(piece.data(), static_cast<std::size_t>(got)))) {
      error = reader.Error();
      return false;
    }
  }
  // The loop ends on 0 at the end of the entry and on -1 for a failure, a wrong checksum included.
  if (got < 0) {
    error = std::string("the archive is damaged (") + zip_file_strerror(entry.get()) + ")";
    return false;
  }
  return true;
}

// Size and modification time stand for the content, so a list need not be read to see whether it
// changed. Nothing is returned when the file is missing or cannot be examined.
std::optional<ListIdentity> IdentityOf(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return ListIdentity{static_cast<std::uint64_t>(status.st_size),
                      status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

// Keeps the slash: "/d/tranco.idx" gives "/d/". Without a slash, npos + 1 wraps to 0 and the
// result is empty, which means the current directory.
std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

bool ReadPlainFile(const std::string& path, ListReader& reader, std::string& error) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = "it cannot be read (" + file.errorString().toStdString() + ")";
    return false;
  }
  // An empty file cannot be mapped, so it is passed over before map() would report a misleading
  // failure.
  if (file.size() == 0) return true;  // Finish() says it is empty
  const uchar* data = file.map(0, file.size());
  if (!data) {
    error = "it cannot be read (" + file.errorString().toStdString() + ")";
    return false;
  }
  // The whole text goes in as one piece. The mapping ends with file, but a last line without a
  // line end has been copied into the reader's carry, where Finish finds it.
  const bool read = reader.Feed(
      std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(file.size())));
  if (!read) error = reader.Error();
  return read;
}

// Writes the file and opens it as the program will. It is not synced: it can be built again
// from the list, and a crash that cuts it short is found when it is opened.
bool WriteAndCheck(const IndexBuilder& builder, const std::string& path,
                   std::int64_t downloadedAtMs, const ListIdentity& source, std::string& error) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error = "its lookup file cannot be written (" + file.errorString().toStdString() + ")";
    return false;
  }
  std::size_t distinct = 0;
  // QFile buffers what it is given, so a full disk may show only at flush().
  if (!builder.WriteTo(file, downloadedAtMs, source, &distinct) || !file.flush()) {
    error = "its lookup file cannot be written (" + file.errorString().toStdString() + ")";
    return false;
  }
  file.close();
  TopListIndex check;
  QString why;
  // Open compares the sizes in the header with the file's real size; the domain count then ties
  // the file to what this builder wrote. If only the count differs, why stays empty.
  if (!check.Open(QString::fromStdString(path), &why) || check.Domains() != distinct) {
    error = "its lookup file did not read back (" + why.toStdString() + ")";
    return false;
  }
  return true;
}

}  // namespace

ListSource DefaultSource(TopList list) {
  return {list, list == TopList::Tranco ? kTrancoUrl : kMajesticUrl, kMinimumListRows};
}

std::string ListName(TopList list) { return list == TopList::Tranco ? "Tranco" : "Majestic"; }

std::string IndexFileName(TopList list) {
  return list == TopList::Tranco ? "tranco.idx" : "majestic.idx";
}

std::string ListFileName(TopList list) {
  return list == TopList::Tranco ? "tranco.zip" : "majestic.csv";
}

// Differs from ListFileName, so the kept list stays whole while its successor is being fetched and
// checked.
std::string DownloadFileName(TopList list) {
  return list == TopList::Tranco ? "tranco.zip.part" : "majestic.csv.part";
}

// False with an empty error means that stop was set, provided the caller passes error in empty.
// stop is looked at between the steps, so a read or write under way runs to its end first.
bool InstallList(const ListSource& source, const std::string& downloadPath,
                 const std::string& indexPath, std::int64_t downloadedAtMs, std::string& error,
                 const std::atomic<bool>* stop) {
  auto stopped = [stop] { return stop && stop->load(); };
  IndexBuilder builder(kListRows);
  ListReader reader(source.list, builder);
  const bool read = source.list == TopList::Tranco ? ReadZipEntry(downloadPath, reader, error)
                                                   : ReadPlainFile(downloadPath, reader, error);
  if (!read) return false;
  if (!reader.Finish(source.minimumRows)) {
    error = reader.Error();
    return false;
  }
  if (stopped()) return false;
  // Renaming changes neither size nor modification time, so the identity taken here still matches
  // the list once it is in its final place.
  const std::optional<ListIdentity> identity = IdentityOf(downloadPath);
  if (!identity) {
    error = "it cannot be read";
    return false;
  }
  const std::string listPath = DirectoryOf(indexPath) + ListFileName(source.list);
  // The current lookup file stays usable until the last rename replaces it in one step. Both
  // renames need source and target on the same file system.
  const std::string fresh = indexPath + ".new";
  // The list goes in place first: a crash between the two leaves a lookup file from the
  // other list, which the next opening finds and builds again.
  if (!WriteAndCheck(builder, fresh, downloadedAtMs, *identity, error) || stopped() ||
      (downloadPath != listPath && std::rename(downloadPath.c_str(), listPath.c_str()) != 0) ||
      std::rename(fresh.c_str(), indexPath.c_str()) != 0) {
    // A failed rename sets no message of its own, unlike WriteAndCheck.
    if (error.empty() && !stopped()) error = "its lookup file cannot be put in place";
    std::remove(fresh.c_str());
    return false;
  }
  return true;
}

// The second test is for a date set by a wrong clock: a list dated 25 hours ahead has a negative
// age, and would otherwise pass as fresh until long after the clock caught up.
bool ListIsStale(std::int64_t downloadedAtMs, std::int64_t nowMs) {
  return nowMs - downloadedAtMs >= kRefreshAfterMs || downloadedAtMs - nowMs > kClockSlackMs;
}

// dataDir must end in a slash, because file names are appended to it directly. Construction can
// take a while, as Reload may have to build both lookup files.
TopLists::TopLists(std::string dataDir, std::size_t minimumRows)
    : m_dir(std::move(dataDir)), m_minimumRows(minimumRows) {
  Reload();
}

void TopLists::Reload() {
  for (TopList list : {TopList::Tranco, TopList::Majestic}) {
    TopListIndex& index = Index(list);
    const std::string indexPath = m_dir + IndexFileName(list);
    const std::string listPath = m_dir + ListFileName(list);
    const bool opened = index.Open(QString::fromStdString(indexPath));
    const std::optional<ListIdentity> kept = IdentityOf(listPath);
    // Without a kept list there is nothing to build from or compare with, so an index that opened
    // stays in use.
    if (!kept || (opened && index.Source() == *kept)) continue;
    // Dated when it was downloaded, which is when it was last written.
    std::string error;
    // The kept list is both download and target, so InstallList skips its rename. The address is
    // empty because nothing is fetched. On failure the message is dropped, and an index opened
    // above remains as it was.
    if (InstallList({list, "", m_minimumRows}, listPath, indexPath, kept->modifiedNs / 1'000'000,
                    error))
      index.Open(QString::fromStdString(indexPath));
  }
}

const TopListIndex& TopLists::Index(TopList list) const {
  return list == TopList::Tranco ? m_tranco : m_majestic;
}

TopListIndex& TopLists::Index(TopList list) {
  return list == TopList::Tranco ? m_tranco : m_majestic;
}

bool TopLists::NeedsUpdate(std::int64_t nowMs) const {
  for (TopList list : {TopList::Tranco, TopList::Majestic}) {
    if (!Has(list) || ListIsStale(DownloadedAtMs(list), nowMs)) return true;
  }
  return false;
}

// For "a.b.co.uk" the candidates are "a.b.co.uk" and then "b.co.uk", the registrable domain, where
// the climb ends. The nearest name in the list wins.
SiteLookup TopLists::Find(TopList list, std::string_view site) const {
  SiteLookup result;
  const std::string domain = ListDomainOf(site);
  if (domain.empty()) return result;
  const std::string registrable = RegistrableDomainOf(domain);
  std::string_view candidate = domain;
  while (true) {
    if (const auto row = Index(list).Lookup(candidate)) {
      // Each candidate is a tail of domain, so a different length alone shows that the row belongs
      // to a parent.
      result = {true, *row, std::string(candidate), candidate.size() != domain.size()};
      return result;
    }
    const std::size_t dot = candidate.find('.');
    // A public suffix has no registrable domain and an IPv4 address is its own, so both are tried
    // once, as they stand.
    if (registrable.empty() || candidate.size() <= registrable.size() ||
        dot == std::string_view::npos)
      return result;
    candidate.remove_prefix(dot + 1);
  }
}

// A row found under a parent names it: rank 42 of example.com, asked for mail.example.com, reads
// "42 (example.com)".
SiteFigures TopLists::FiguresOf(std::string_view site) const {
  auto figure = [](const SiteLookup& found, std::uint32_t value) {
    std::string text = std::to_string(value);
    if (found.fromParent) text += " (" + found.domain + ")";
    return text;
  };
  // A dash stays where nothing can be said: no Tranco list to rank against, or no Majestic row. A
  // site missing from a loaded Tranco list gets a bound instead, such as "> 1000000".
  SiteFigures figures{"-", "-"};
  const SiteLookup ranked = Find(TopList::Tranco, site);
  if (ranked.found)
    figures.rank = figure(ranked, ranked.row.rank);
  else if (Has(TopList::Tranco))
    figures.rank = "> " + std::to_string(LastRank(TopList::Tranco));
  const SiteLookup linked = Find(TopList::Majestic, site);
  if (linked.found) figures.links = figure(linked, linked.row.links);
  return figures;
}

}  // namespace ts::toplists
