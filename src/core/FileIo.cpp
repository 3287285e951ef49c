#include "core/FileIo.h"

#include <QFile>
#include <QSaveFile>

namespace ts {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

bool SaveWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString().toStdString();
    return false;
  }
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size())) {
    if (error) *error = file.errorString().toStdString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString().toStdString();
    return false;
  }
  return true;
}

bool RemoveFile(const std::string& path) { return QFile::remove(QString::fromStdString(path)); }

}  // namespace ts
