#include "suggest/OpenSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

bool ParseSuggestionsValue(std::string_view body, std::vector<std::string>& suggestions) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(AsUtf8(body), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  const QJsonValue list = document.object().value(QLatin1String("suggestions"));
  if (!list.isArray()) return false;
  std::vector<std::string> found;
  for (const QJsonValue& item : list.toArray()) {
    const QJsonValue value = item.toObject().value(QLatin1String("value"));
    if (!value.isString()) return false;
    const QString text = value.toString().trimmed();
    if (!text.isEmpty()) found.push_back(text.toStdString());
  }
  suggestions = std::move(found);
  return true;
}

bool ParseAnswer(AnswerForm form, std::string_view body, std::vector<std::string>& suggestions) {
  switch (form) {
    case AnswerForm::OpenSearch: return ParseOpenSearch(body, suggestions);
    case AnswerForm::SuggestionsValue: return ParseSuggestionsValue(body, suggestions);
  }
  return false;
}

std::string StatusProblem(std::string_view service, long httpStatus) {
  if (httpStatus == 403) return std::string(service) + " refused the request (HTTP status 403).";
  return std::string(service) + " answered with HTTP status " + std::to_string(httpStatus) + ".";
}

std::string NotASuggestionList(std::string_view service) {
  return std::string(service) + " answered with something that is not a suggestion list";
}

}  // namespace ts::suggest
