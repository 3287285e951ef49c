#include "suggest/SuggestCache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/FileIo.h"
#include "core/Text.h"

namespace ts::suggest {

namespace {

// In memory a search is one SlotCache entry: the key's fields joined by the unit separator,
// then per row the phrase and its positions as "1,0,3".
constexpr char kSeparator = '\x1F';

std::string SlotKey(const SearchKey& key) {
  std::string text = key.phrase;
  text += kSeparator;
  for (std::size_t i = 0; i < key.services.size(); ++i) {
    if (i > 0) text += ',';
    text += key.services[i];
  }
  text += kSeparator;
  text += key.language;
  text += kSeparator;
  text += key.expand ? '1' : '0';
  return text;
}

// The last three fields never hold the separator; the phrase may.
SearchKey KeyOfSlot(const std::string& text) {
  SearchKey key;
  const std::size_t expandAt = text.rfind(kSeparator);
  const std::size_t languageAt = text.rfind(kSeparator, expandAt - 1);
  const std::size_t servicesAt = text.rfind(kSeparator, languageAt - 1);
  key.phrase = text.substr(0, servicesAt);
  const std::string services = text.substr(servicesAt + 1, languageAt - servicesAt - 1);
  std::size_t from = 0;
  while (!services.empty()) {
    const std::size_t comma = services.find(',', from);
    key.services.push_back(services.substr(from, comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  key.language = text.substr(languageAt + 1, expandAt - languageAt - 1);
  key.expand = text.substr(expandAt + 1) == "1";
  return key;
}

std::string PositionsText(const std::vector<int>& positions) {
  std::string text;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(positions[i]);
  }
  return text;
}

std::vector<int> PositionsOf(const std::string& text) {
  std::vector<int> positions;
  std::size_t from = 0;
  while (from <= text.size() && !text.empty()) {
    const std::size_t comma = text.find(',', from);
    positions.push_back(core::ReadLeadingInt(text.substr(from, comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return positions;
}

QJsonObject KeyJson(const SearchKey& key) {
  QJsonArray services;
  for (const std::string& s : key.services) services.append(QString::fromStdString(s));
  return QJsonObject{{"phrase", QString::fromStdString(key.phrase)},
                     {"services", services},
                     {"language", QString::fromStdString(key.language)},
                     {"expand", key.expand}};
}

bool ReadKey(const QJsonObject& object, SearchKey& key) {
  const QJsonValue phrase = object.value("phrase");
  const QJsonValue services = object.value("services");
  const QJsonValue language = object.value("language");
  const QJsonValue expand = object.value("expand");
  if (!phrase.isString() || !services.isArray() || !language.isString() || !expand.isBool())
    return false;
  key.phrase = phrase.toString().toStdString();
  key.services.clear();
  for (const QJsonValue& s : services.toArray()) {
    if (!s.isString() || s.toString().isEmpty() || s.toString().contains(',')) return false;
    key.services.push_back(s.toString().toStdString());
  }
  key.language = language.toString().toStdString();
  key.expand = expand.toBool();
  return !key.services.empty() && !key.language.empty();
}

bool ReadRows(const QJsonValue& value, std::size_t services, std::vector<MergedRow>& rows) {
  if (!value.isArray()) return false;
  for (const QJsonValue& item : value.toArray()) {
    const QJsonValue phrase = item.toObject().value("phrase");
    const QJsonValue positions = item.toObject().value("positions");
    if (!phrase.isString() || !positions.isArray()) return false;
    MergedRow row{phrase.toString().toStdString(), {}};
    for (const QJsonValue& p : positions.toArray()) {
      if (!p.isDouble() || p.toInt(-1) < 0) return false;
      row.positions.push_back(p.toInt());
    }
    if (row.positions.size() != services) return false;
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

bool SuggestCache::Lookup(const SearchKey& key, std::vector<MergedRow>& rows) const {
  std::vector<std::string> phrases, positions;
  if (!m_slots.LookupCache(SlotKey(key), phrases, positions)) return false;
  rows.clear();
  for (std::size_t i = 0; i < phrases.size(); ++i)
    rows.push_back(MergedRow{phrases[i], PositionsOf(positions[i])});
  return true;
}

void SuggestCache::Store(const SearchKey& key, const std::vector<MergedRow>& rows) {
  if (!Initialised()) return;
  std::vector<std::string> phrases, positions;
  for (const MergedRow& row : rows) {
    phrases.push_back(row.phrase);
    positions.push_back(PositionsText(row.positions));
  }
  m_slots.StoreInCache(SlotKey(key), phrases, positions);
  m_newest = key;
}

void SuggestCache::Wipe() {
  m_slots.Clear();
  m_newest.reset();
}

std::optional<SearchKey> SuggestCache::Newest() const {
  std::vector<MergedRow> rows;
  if (m_newest && Lookup(*m_newest, rows)) return m_newest;
  return std::nullopt;
}

std::string SuggestCache::Serialize() const {
  QJsonArray searches;
  for (int i = 0; i < std::max(m_slots.Count(), 0); ++i) {
    const core::SlotCache::Entry& entry = m_slots.EntryAt(i);
    if (entry.size() < 2) continue;
    QJsonObject search = KeyJson(KeyOfSlot(entry[0]));
    QJsonArray rows;
    for (std::size_t k = 1; k + 1 < entry.size(); k += 2) {
      QJsonArray positions;
      for (int p : PositionsOf(entry[k + 1])) positions.append(p);
      rows.append(
          QJsonObject{{"phrase", QString::fromStdString(entry[k])}, {"positions", positions}});
    }
    search.insert("rows", rows);
    searches.append(search);
  }
  QJsonObject file{{"format", kFormat}, {"version", kVersion}, {"searches", searches}};
  if (const std::optional<SearchKey> newest = Newest()) file.insert("newest", KeyJson(*newest));
  return QJsonDocument(file).toJson(QJsonDocument::Compact).toStdString();
}

bool SuggestCache::Parse(const std::string& bytes, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return fail("it is not JSON");
  const QJsonObject file = document.object();
  if (file.value("format").toString() != kFormat) return fail("it is not a Suggest cache");
  if (file.value("version").toInt(-1) != kVersion)
    return fail("it was written by another version of the program");
  const QJsonValue searches = file.value("searches");
  if (!searches.isArray()) return fail("it has no list of searches");

  core::SlotCache fresh{core::SlotCache::Rules{kSlots, 0}};
  fresh.Initialise(m_slots.HistorySize());
  for (const QJsonValue& item : searches.toArray()) {
    SearchKey key;
    std::vector<MergedRow> rows;
    if (!ReadKey(item.toObject(), key) ||
        !ReadRows(item.toObject().value("rows"), key.services.size(), rows))
      return fail("a search in it is incomplete");
    std::vector<std::string> phrases, positions;
    for (const MergedRow& row : rows) {
      phrases.push_back(row.phrase);
      positions.push_back(PositionsText(row.positions));
    }
    // Only as many as the history size allows; the rest would overwrite the first.
    if (fresh.Count() >= std::min(m_slots.HistorySize(), kSlots)) break;
    fresh.StoreInCache(SlotKey(key), phrases, positions);
  }
  std::optional<SearchKey> newest;
  if (file.contains("newest")) {
    SearchKey key;
    if (!ReadKey(file.value("newest").toObject(), key))
      return fail("its newest search is incomplete");
    newest = key;
  }
  m_slots = std::move(fresh);
  m_newest = std::move(newest);
  return true;
}

SuggestCache::LoadResult SuggestCache::Load(const std::string& path, std::string* message) {
  std::string bytes;
  if (!core::ReadWholeFile(path, bytes)) return LoadResult::NoFile;
  std::string why;
  if (Parse(bytes, &why)) return LoadResult::Loaded;
  const std::string aside = core::SetAsideDamaged(path);
  const bool moved = !aside.empty();
  if (!moved) core::RemoveFile(path);
  if (message)
    *message = "The Suggest cache " + path + " could not be read (" + why + ")" +
               (moved ? "; it was set aside as " + aside : "; it was deleted") +
               " and the cache starts empty.";
  return LoadResult::Damaged;
}

bool SuggestCache::Save(const std::string& path, std::string* error) const {
  if (!Initialised()) return false;
  return core::SaveWholeFile(path, Serialize(), error);
}

}  // namespace ts::suggest
