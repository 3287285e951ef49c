#include "net/OpenAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

#include "core/FileIo.h"
#include "controls/MessageBox.h"
#include "core/Text.h"

namespace ts {

namespace {

constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int kMimeQueryTimeoutMs = 5000;
constexpr const char* kOpener = "xdg-open";
constexpr const char* kMimeQuery = "xdg-mime";
constexpr const char* kHtmlType = "text/html";
constexpr const char* kOpenErrorPrefix = "Unable to open hyperlink:\n\n";
constexpr const char* kUnknownOpenError = "Unknown Error (%d) occurred.";

struct OpenErrorText {
  int code;
  const char* text;
};

constexpr OpenErrorText kOpenErrorTexts[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere "
         "being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
};

OpenAddressResponder& Responder() {
  static OpenAddressResponder responder;
  return responder;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Starts the program with the arguments, detached and without a shell.
int StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  QString path = Q(program);
  if (!path.contains('/')) path = QStandardPaths::findExecutable(path);
  if (path.isEmpty() || !QFileInfo::exists(path)) return SE_ERR_FNF;
  if (!QFileInfo(path).isExecutable()) return SE_ERR_ACCESSDENIED;
  QStringList args;
  for (const std::string& a : arguments) args << Q(a);
  return QProcess::startDetached(path, args) ? kOpenSucceeded : SE_ERR_FNF;
}

// What stood where the shell's "open" verb stood.
int ShellOpen(const std::string& address) {
  if (QStandardPaths::findExecutable(kOpener).isEmpty()) return SE_ERR_NOASSOC;
  return StartDetached(kOpener, {address});
}

std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs;
  const char* home = std::getenv("XDG_DATA_HOME");
  dirs.push_back(home && *home ? home : QDir::homePath().toStdString() + "/.local/share");
  const char* list = std::getenv("XDG_DATA_DIRS");
  std::string rest = list && *list ? list : "/usr/local/share:/usr/share";
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t colon = rest.find(':', start);
    if (colon == std::string::npos) colon = rest.size();
    if (colon > start) dirs.push_back(rest.substr(start, colon - start));
    start = colon + 1;
  }
  return dirs;
}

// The file of a desktop entry id: "vendor-app.desktop" may also live as vendor/app.desktop.
std::string FindDesktopFile(const std::string& id) {
  std::vector<std::string> names{id};
  for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    std::string nested = id;
    nested[dash] = '/';
    names.push_back(nested);
  }
  for (const std::string& dir : DataDirs())
    for (const std::string& name : names) {
      std::string path = dir + "/applications/" + name;
      if (QFileInfo(Q(path)).isFile()) return path;
    }
  return {};
}

// The Exec value of the [Desktop Entry] group, with the value escapes undone.
bool ReadExecValue(const std::string& text, std::string& exec) {
  bool inEntry = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    std::size_t eq = line.find('=');
    if (!inEntry || eq == std::string::npos || Trim(line.substr(0, eq)) != "Exec") continue;
    std::string raw = Trim(line.substr(eq + 1));
    exec.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        exec += raw[i];
        continue;
      }
      const char c = raw[++i];
      switch (c) {
        case 's': exec += ' '; break;
        case 'n': exec += '\n'; break;
        case 't': exec += '\t'; break;
        case 'r': exec += '\r'; break;
        case '\\': exec += '\\'; break;
        default: exec += '\\'; exec += c; break;  // left for the command-line quoting
      }
    }
    return !exec.empty();
  }
  return false;
}

// Splits a command line by blanks; double quotes group, and inside them a backslash escapes
// the next character.
bool SplitCommandLine(const std::string& line, std::vector<std::string>& words) {
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < line.size()) {
        word += line[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '"') {
      quoted = true;
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return false;
  if (inWord) words.push_back(word);
  return true;
}

}  // namespace

OpenAddressResponder SetOpenAddressResponder(OpenAddressResponder responder) {
  OpenAddressResponder old = std::move(Responder());
  Responder() = std::move(responder);
  return old;
}

std::vector<std::string> BuildHandlerCommand(const std::string& exec, const std::string& address) {
  std::vector<std::string> words;
  if (!SplitCommandLine(exec, words) || words.empty()) return {};
  std::vector<std::string> command;
  bool placed = false;
  for (const std::string& word : words) {
    std::string arg;
    bool onlyCodes = true;
    for (std::size_t i = 0; i < word.size() && !placed; ++i) {
      if (word[i] != '%' || i + 1 == word.size()) {
        arg += word[i];
        onlyCodes = false;
        continue;
      }
      const char code = word[++i];
      if (code == '%') {
        arg += '%';
        onlyCodes = false;
      } else if (code == 'u' || code == 'U' || code == 'f' || code == 'F') {
        // The address takes the code's place; what follows it is dropped.
        arg += address;
        onlyCodes = false;
        placed = true;
      }
    }
    if (!onlyCodes || word.empty()) command.push_back(arg);
    if (placed) break;
  }
  if (command.empty()) return {};
  if (!placed) command.push_back(address);
  return command;
}

int ReadDefaultHtmlHandler(std::string& exec) {
  const QString query = QStandardPaths::findExecutable(kMimeQuery);
  if (query.isEmpty()) return SE_ERR_NOASSOC;
  QProcess process;
  process.start(query, {"query", "default", kHtmlType});
  if (!process.waitForFinished(kMimeQueryTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    process.kill();
    process.waitForFinished(1000);
    return SE_ERR_NOASSOC;
  }
  std::string id = Trim(process.readAllStandardOutput().toStdString());
  id = id.substr(0, id.find('\n'));
  // Only a plain entry name; anything else cannot name a desktop file.
  if (id.empty() || Contains(id, "/") || Contains(id, "..")) return SE_ERR_NOASSOC;
  const std::string file = FindDesktopFile(id);
  std::string text;
  std::string value;
  if (file.empty() || !ReadWholeFile(file, text) || !ReadExecValue(text, value))
    return SE_ERR_NOASSOC;
  exec = value;
  return 0;
}

int OpenAddress(const std::string& address, int showCommand) {
  if (Responder()) return Responder()(address, showCommand);
  // The show state has no meaning to a desktop launcher.
  const int outcome = ShellOpen(address);
  if (outcome > 32) return outcome;
  std::string exec;
  if (ReadDefaultHtmlHandler(exec) != 0) return outcome;
  std::vector<std::string> command = BuildHandlerCommand(exec, address);
  if (command.empty()) return outcome;
  const std::string program = command.front();
  command.erase(command.begin());
  return StartDetached(program, command);
}

std::string OpenErrorMessage(int code) {
  for (const OpenErrorText& entry : kOpenErrorTexts)
    if (entry.code == code) return std::string(kOpenErrorPrefix) + entry.text;
  return kOpenErrorPrefix + FormatInt(kUnknownOpenError, code);
}

void ReportOpenError(int code) { controls::ShowWarning(OpenErrorMessage(code)); }

}  // namespace ts
