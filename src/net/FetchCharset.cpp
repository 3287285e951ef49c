#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include "core/Text.h"
#include "net/Fetch.h"

namespace ts::net {

namespace {

// The charset parameter of a Content-Type value, as written; empty when it has none.
std::string CharsetOf(std::string_view contentType) {
  constexpr std::string_view kName = "charset=";
  const std::size_t at = core::Find(core::ToLower(contentType), kName);
  if (at == std::string_view::npos) return {};
  std::string_view value = contentType.substr(at + kName.size());
  if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
  return std::string(value.substr(0, value.find_first_of("\"'; \t")));
}

// Valid UTF-8. A page cut short by a byte limit may end inside a character; the decoder
// keeps such an end for later instead of calling it an error.
bool IsUtf8(QByteArrayView bytes, bool cutShort) {
  if (bytes.isValidUtf8()) return true;
  if (!cutShort) return false;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8(bytes);
  return !utf8.hasError();
}

}  // namespace

std::string DecodePage(std::string_view page, std::string_view contentType, bool cutShort) {
  const QByteArrayView bytes(page.data(), static_cast<qsizetype>(page.size()));
  // The server's word first, then the page's own (a byte order mark, then <meta>).
  QStringDecoder decoder(CharsetOf(contentType).c_str());
  if (!decoder.isValid()) decoder = QStringDecoder::decoderForHtml(bytes);
  const QString name = decoder.isValid() ? QString::fromLatin1(decoder.name()) : QString();
  if (!decoder.isValid() || name == QLatin1String("UTF-8")) {
    // Undeclared, or declared UTF-8: kept byte for byte when it is so, else the engines'
    // own code page.
    if (IsUtf8(bytes, cutShort)) return std::string(page);
    decoder = QStringDecoder("windows-1252");
  } else if (name == QLatin1String("ISO-8859-1") || name == QLatin1String("US-ASCII")) {
    // Pages that say Latin-1 or ASCII are written in Windows-1252, as browsers read them.
    decoder = QStringDecoder("windows-1252");
  }
  const QString text = decoder(bytes);
  return text.toStdString();
}

}  // namespace ts::net
