#include "suggest/SuggestCache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "core/FileIo.h"
#include "core/Text.h"

namespace ts::suggest {

namespace {

// In memory a search is one SlotCache entry: the key's fields joined by the unit separator
// (the sets' names by the record separator), then per row the phrase and its positions as
// "1,0,3", the unit separator and its group.
constexpr char kSeparator = '\x1F';
constexpr char kSetSeparator = '\x1E';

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
  text += kSeparator;
  for (std::size_t i = 0; i < key.sets.size(); ++i) {
    if (i > 0) text += kSetSeparator;
    text += key.sets[i];
  }
  return text;
}

// The last four fields never hold the separator (a set's name holds no control character);
// the phrase may.
SearchKey KeyOfSlot(const std::string& text) {
  SearchKey key;
  const std::size_t setsAt = text.rfind(kSeparator);
  const std::size_t expandAt = text.rfind(kSeparator, setsAt - 1);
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
  key.expand = text.substr(expandAt + 1, setsAt - expandAt - 1) == "1";
  const std::string sets = text.substr(setsAt + 1);
  for (std::size_t from = 0; !sets.empty();) {
    const std::size_t end = sets.find(kSetSeparator, from);
    key.sets.push_back(sets.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return key;
}

std::string RowText(const MergedRow& row) {
  std::string text;
  for (std::size_t i = 0; i < row.positions.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(row.positions[i]);
  }
  return text + kSeparator + row.group;
}

MergedRow RowOf(const std::string& phrase, const std::string& slot) {
  const std::size_t groupAt = slot.find(kSeparator);
  const std::string text = slot.substr(0, groupAt);
  MergedRow row{phrase, {}};
  if (groupAt != std::string::npos) row.group = slot.substr(groupAt + 1);
  std::vector<int>& positions = row.positions;
  std::size_t from = 0;
  while (from <= text.size() && !text.empty()) {
    const std::size_t comma = text.find(',', from);
    positions.push_back(core::ReadLeadingInt(text.substr(from, comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return row;
}

QJsonObject KeyJson(const SearchKey& key) {
  QJsonArray services, sets;
  for (const std::string& s : key.services) services.append(QString::fromStdString(s));
  for (const std::string& s : key.sets) sets.append(QString::fromStdString(s));
  return QJsonObject{{"phrase", QString::fromStdString(key.phrase)},
                     {"services", services},
                     {"language", QString::fromStdString(key.language)},
                     {"expand", key.expand},
                     {"sets", sets}};
}

bool Printable(const QString& text) {
  return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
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
  key.sets.clear();
  if (object.contains("sets")) {
    if (!object.value("sets").isArray()) return false;
    for (const QJsonValue& s : object.value("sets").toArray()) {
      if (!s.isString() || s.toString().isEmpty() || !Printable(s.toString())) return false;
      key.sets.push_back(s.toString().toStdString());
    }
  }
  return !key.services.empty() && !key.language.empty() && Printable(language.toString());
}

bool ReadRows(const QJsonValue& value, std::size_t services, std::vector<MergedRow>& rows) {
  if (!value.isArray()) return false;
  for (const QJsonValue& item : value.toArray()) {
    const QJsonValue phrase = item.toObject().value("phrase");
    const QJsonValue positions = item.toObject().value("positions");
    const QJsonValue group = item.toObject().value("group");
    if (!phrase.isString() || !positions.isArray()) return false;
    if (!group.isUndefined() && (!group.isString() || !Printable(group.toString()))) return false;
    MergedRow row{phrase.toString().toStdString(), {}, 0, group.toString().toStdString()};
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
  for (std::size_t i = 0; i < phrases.size(); ++i) rows.push_back(RowOf(phrases[i], positions[i]));
  return true;
}

void SuggestCache::Store(const SearchKey& key, const std::vector<MergedRow>& rows) {
  if (!Initialised()) return;
  std::vector<std::string> phrases, positions;
  for (const MergedRow& row : rows) {
    phrases.push_back(row.phrase);
    positions.push_back(RowText(row));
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
      const MergedRow row = RowOf(entry[k], entry[k + 1]);
      QJsonArray positions;
      for (int p : row.positions) positions.append(p);
      rows.append(QJsonObject{{"phrase", QString::fromStdString(row.phrase)},
                              {"positions", positions},
                              {"group", QString::fromStdString(row.group)}});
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
  const int version = file.value("version").toInt(-1);
  if (version != 1 && version != kVersion)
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
      positions.push_back(RowText(row));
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
