#pragma once
// The program's command line. Read before the window's application object exists, which needs
// a display: --help, --version and mistakes are answered on the terminal and nothing is read or
// written. An option is one row of the table in CommandLine.cpp.
#include <QCommandLineParser>
#include <optional>

namespace ts::app {

class CommandLine {
 public:
  // Qt's own options (-platform, -style, -display...) are accepted and left to QApplication.
  CommandLine(int argc, char** argv);

  // The exit status when the command line is answered on the terminal (help, version, an
  // unknown option, a missing value, a stray argument); nothing when the program is to start.
  std::optional<int> AnswerOnTerminal(int argc, char** argv) const;

  // Whether an option of the table was given, by its long name.
  bool IsSet(const char* name) const;

  // What a mistake on the command line exits with, as for most command-line tools.
  static constexpr int kUsageError = 2;

 private:
  QCommandLineParser m_parser;
  bool m_parsed = false;
};

}  // namespace ts::app
