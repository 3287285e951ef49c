#include "core/ProgramDir.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/AppInfo.h"

namespace ts::core {

static std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The whole path counts: cutting it to a fixed buffer would name the data files from some
// other, shorter directory.
std::string ProgramDirOf(const std::string& executablePath) {
  std::size_t slash = executablePath.rfind('/');
  return slash == std::string::npos ? std::string("/") : executablePath.substr(0, slash + 1);
}

std::string GetProgramDir() { return ProgramDirOf(ExecutablePath()); }

std::string GetApplicationName() {
  std::string path = ExecutablePath();
  std::string name = path.substr(path.rfind('/') + 1);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name.empty() ? std::string(kProductName) : name;
}

// The application data location by name: it must not depend on whether something set the
// application object's names first.
std::string UserDataDir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/" +
         kOrganisation + "/" + GetApplicationName() + "/";
}

std::string GetDataDir() {
  const std::string dir = UserDataDir();
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

std::vector<std::string> MoveEarlierDataFiles(const std::string& fromDir, const std::string& toDir,
                                              const std::vector<std::string>& patterns) {
  const QDir from(QString::fromStdString(fromDir));
  const QDir to(QString::fromStdString(toDir));
  std::vector<std::string> moved;
  if (from.canonicalPath() == to.canonicalPath()) return moved;
  // Nothing can move out of a directory the user cannot write, and an installed program's
  // (/usr/bin) holds thousands of names that would cost every start a few milliseconds.
  if (!QFileInfo(from.path()).isWritable()) return moved;
  QStringList filters;
  for (const std::string& pattern : patterns) filters << QString::fromStdString(pattern);
  for (const QString& name : from.entryList(filters, QDir::Files | QDir::Hidden)) {
    // QFile::rename never replaces an existing file, and copies across file systems.
    if (!to.exists(name) && QFile::rename(from.filePath(name), to.filePath(name)))
      moved.push_back(name.toStdString());
  }
  return moved;
}

}  // namespace ts::core
