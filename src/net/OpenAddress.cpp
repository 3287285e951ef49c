#include "net/OpenAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

#include "controls/MessageBox.h"
#include "core/FileIo.h"
#include "core/Text.h"

namespace ts::net {

namespace {

constexpr int kMimeQueryTimeoutMs = 5000;
// xdg-open fails within milliseconds when nothing opens the address; one still running after
// this has started a browser (some desktops keep it running as long as the browser is).
constexpr int kOpenerWaitMs = 1500;
constexpr const char* kOpener = "xdg-open";
constexpr const char* kMimeQuery = "xdg-mime";
constexpr const char* kHtmlType = "text/html";
constexpr const char* kOpenErrorPrefix = "Unable to open hyperlink:\n\n";

const char* FailureText(OpenResult result) {
  switch (result) {
    case OpenResult::Opened: return "";
    case OpenResult::ProgramNotFound: return "The specified file was not found.";
    case OpenResult::AccessDenied:
      return "The operating system denied\naccess to the specified file.";
    case OpenResult::HandlerRefused: return "The filename association is\nincomplete or invalid.";
    case OpenResult::NoHandler:
      return "There is no application associated\nwith the given filename extension.";
  }
  return "";
}

OpenAddressResponder& Responder() {
  static OpenAddressResponder responder;
  return responder;
}

using core::Q;

// Starts the program with the arguments, detached and without a shell.
OpenResult StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  QString path = Q(program);
  if (!path.contains('/')) path = QStandardPaths::findExecutable(path);
  if (path.isEmpty() || !QFileInfo::exists(path)) return OpenResult::ProgramNotFound;
  if (!QFileInfo(path).isExecutable()) return OpenResult::AccessDenied;
  QStringList args;
  for (const std::string& a : arguments) args << Q(a);
  return QProcess::startDetached(path, args) ? OpenResult::Opened : OpenResult::ProgramNotFound;
}

std::vector<QProcess*>& RunningOpeners() {
  static auto* running = new std::vector<QProcess*>;
  return *running;
}

// What stood where the shell's "open" verb stood: xdg-open, whose failure counts as one.
OpenResult ShellOpen(const std::string& address) {
  const QString opener = QStandardPaths::findExecutable(kOpener);
  if (opener.isEmpty()) return OpenResult::NoHandler;
  auto* process = new QProcess;
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start(opener, {Q(address)});
  if (!process->waitForStarted()) {
    delete process;
    return OpenResult::ProgramNotFound;
  }
  if (!process->waitForFinished(kOpenerWaitMs)) {
    // Left to run: deleting it would end it, and with it the browser it may hold. It is kept
    // in the list until it ends, or with the program.
    RunningOpeners().push_back(process);
    QObject::connect(process, &QProcess::finished, process, [process] {
      std::erase(RunningOpeners(), process);
      process->deleteLater();
    });
    return OpenResult::Opened;
  }
  const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  delete process;
  return opened ? OpenResult::Opened : OpenResult::NoHandler;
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

// A value of the desktop entry format with its string escapes undone; other backslashes are
// left for the Exec value's own quoting.
std::string Unescape(std::string_view raw) {
  std::string value;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      value += raw[i];
      continue;
    }
    const char c = raw[++i];
    switch (c) {
      case 's': value += ' '; break;
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      case 'r': value += '\r'; break;
      case '\\': value += '\\'; break;
      default:
        value += '\\';
        value += c;
        break;
    }
  }
  return value;
}

// Exec, Icon and Name of the [Desktop Entry] group. False without an Exec value.
bool ReadDesktopEntry(const std::string& text, HandlerEntry& entry) {
  bool inEntry = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = core::Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    std::size_t eq = line.find('=');
    if (!inEntry || eq == std::string::npos) continue;
    const std::string key = core::Trim(line.substr(0, eq));
    const std::string value = Unescape(core::Trim(line.substr(eq + 1)));
    if (key == "Exec" && entry.exec.empty()) entry.exec = value;
    if (key == "Icon" && entry.icon.empty()) entry.icon = value;
    if (key == "Name" && entry.name.empty()) entry.name = value;
  }
  return !entry.exec.empty();
}

// One argument of an Exec value, and whether any part of it stood inside double quotes.
struct ExecWord {
  std::string text;
  bool quoted = false;
};

// Splits a command line by blanks; double quotes group, and inside them a backslash escapes
// the next character.
bool SplitCommandLine(const std::string& line, std::vector<ExecWord>& words) {
  ExecWord word;
  bool inWord = false;
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
      } else if (c == '\\' && i + 1 < line.size()) {
        word.text += line[++i];
      } else {
        word.text += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word = {};
      inWord = false;
    } else if (c == '"') {
      inQuotes = true;
      word.quoted = true;
      inWord = true;
    } else {
      word.text += c;
      inWord = true;
    }
  }
  if (inQuotes) return false;
  if (inWord) words.push_back(word);
  return true;
}

bool IsAddressCode(char code) { return code == 'u' || code == 'U' || code == 'f' || code == 'F'; }
bool IsDeprecatedCode(char code) { return core::Contains("dDnNvm", std::string_view(&code, 1)); }

// One argument with its field codes expanded into out (none, one or two arguments). False
// when the argument is refused.
bool ExpandWord(const ExecWord& word, const HandlerEntry& entry, const std::string& address,
                int& addressCodes, std::vector<std::string>& out) {
  const std::string& w = word.text;
  if (!word.quoted && w.size() == 2 && w[0] == '%') {
    // Codes that stand for whole arguments.
    if (IsAddressCode(w[1])) {
      ++addressCodes;
      out.push_back(address);
      return true;
    }
    if (w[1] == 'i') {
      if (!entry.icon.empty()) out.insert(out.end(), {"--icon", entry.icon});
      return true;
    }
    if (IsDeprecatedCode(w[1])) return true;
  }
  std::string arg;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] != '%') {
      arg += w[i];
      continue;
    }
    if (i + 1 == w.size()) return false;
    const char code = w[++i];
    if (code == '%') {
      arg += '%';
      continue;
    }
    // A field code inside a quoted argument, the address inside a longer one, or a code
    // the format does not define: what the entry asks for is not what would run.
    if (word.quoted) return false;
    if (code == 'c')
      arg += entry.name;
    else if (code == 'k')
      arg += entry.file;
    else if (!IsDeprecatedCode(code))
      return false;
  }
  out.push_back(arg);
  return true;
}

}  // namespace

OpenAddressResponder SetOpenAddressResponder(OpenAddressResponder responder) {
  OpenAddressResponder old = std::move(Responder());
  Responder() = std::move(responder);
  return old;
}

std::vector<std::string> BuildHandlerCommand(const HandlerEntry& entry,
                                             const std::string& address) {
  std::vector<ExecWord> words;
  if (!SplitCommandLine(entry.exec, words) || words.empty()) return {};
  std::vector<std::string> command;
  int addressCodes = 0;
  for (const ExecWord& word : words)
    if (!ExpandWord(word, entry, address, addressCodes, command)) return {};
  if (command.empty() || addressCodes > 1) return {};
  if (addressCodes == 0) command.push_back(address);
  return command;
}

bool ReadDefaultHtmlHandler(HandlerEntry& entry) {
  const QString query = QStandardPaths::findExecutable(kMimeQuery);
  if (query.isEmpty()) return false;
  QProcess process;
  process.start(query, {"query", "default", kHtmlType});
  if (!process.waitForFinished(kMimeQueryTimeoutMs) ||
      process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    process.kill();
    process.waitForFinished(1000);
    return false;
  }
  std::string id = core::Trim(process.readAllStandardOutput().toStdString());
  id = id.substr(0, id.find('\n'));
  // Only a plain entry name; anything else cannot name a desktop file.
  if (id.empty() || core::Contains(id, "/") || core::Contains(id, "..")) return false;
  const std::string file = FindDesktopFile(id);
  std::string text;
  HandlerEntry read;
  read.file = file;
  if (file.empty() || !core::ReadWholeFile(file, text) || !ReadDesktopEntry(text, read))
    return false;
  entry = read;
  return true;
}

OpenResult OpenAddress(const std::string& address) {
  if (Responder()) return Responder()(address);
  const OpenResult opened = ShellOpen(address);
  if (opened == OpenResult::Opened) return opened;
  HandlerEntry entry;
  if (!ReadDefaultHtmlHandler(entry)) return opened;
  std::vector<std::string> command = BuildHandlerCommand(entry, address);
  if (command.empty()) return OpenResult::HandlerRefused;
  const std::string program = command.front();
  command.erase(command.begin());
  return StartDetached(program, command);
}

std::string OpenErrorMessage(OpenResult result) {
  if (result == OpenResult::Opened) return {};
  return std::string(kOpenErrorPrefix) + FailureText(result);
}

void ReportOpenError(OpenResult result) {
  if (result != OpenResult::Opened) controls::ShowWarning(OpenErrorMessage(result));
}

}  // namespace ts::net
