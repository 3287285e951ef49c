#include "core/ProgramDir.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

#include "core/AppInfo.h"

namespace ts {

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

std::string UserDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base = xdg && *xdg ? std::string(xdg)
                                 : QDir::homePath().toStdString() + "/.local/share";
  return base + "/" + kOrganisation + "/" + GetApplicationName() + "/";
}

static bool DirectoryWritable(const std::string& dir) {
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string DataDirFor(const std::string& programDir, const std::string& userDataDir) {
  if (DirectoryWritable(programDir)) return programDir;
  QDir().mkpath(QString::fromStdString(userDataDir));
  return userDataDir;
}

std::string GetDataDir() { return DataDirFor(GetProgramDir(), UserDataDir()); }

}  // namespace ts
