#include "suggest/OpenSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

namespace ts::suggest {

namespace {

// Some services answer in Latin-1 for some languages; JSON itself must be UTF-8.
QByteArray AsUtf8(std::string_view body) {
  const QByteArray bytes(body.data(), static_cast<qsizetype>(body.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return bytes;
  return QString::fromLatin1(bytes).toUtf8();
}

}  // namespace

bool ParseOpenSearch(std::string_view body, std::vector<std::string>& suggestions) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(AsUtf8(body), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return false;
  const QJsonArray answer = document.array();
  if (answer.size() < 2 || !answer.at(0).isString() || !answer.at(1).isArray()) return false;
  std::vector<std::string> found;
  for (const QJsonValue& item : answer.at(1).toArray()) {
    if (!item.isString()) return false;
    const QString text = item.toString().trimmed();
    if (!text.isEmpty()) found.push_back(text.toStdString());
  }
  suggestions = std::move(found);
  return true;
}

std::string NotASuggestionList(std::string_view service) {
  return std::string(service) + " answered with something that is not a suggestion list";
}

}  // namespace ts::suggest
