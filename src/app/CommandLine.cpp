#include "app/CommandLine.h"

#include <QCoreApplication>
#include <cstdio>
#include <initializer_list>

#include "core/AppInfo.h"
#include "core/Version.h"

namespace ts::app {

namespace {

struct OptionRow {
  std::initializer_list<const char*> names;  // the long name last
  const char* description;
  const char* valueName = nullptr;  // an option that takes a value names it
};

// The program's options, as --help lists them.
const OptionRow kOptions[] = {
    {{"h", "help"}, "Show this help and exit."},
    {{"v", "version"}, "Show the version and exit."},
    {{"check-services"},
     "Ask each suggestion service once, print a line per service and exit; 1 when any failed."},
};

// Qt's own command-line options for a widgets program on X11 and Wayland. QApplication takes
// them out of argv; they are known here only so that they are not refused as unknown.
const char* const kQtValueOptions[] = {
    "platform",     "platformpluginpath", "platformtheme",   "plugin", "display",
    "name",         "geometry",           "qwindowgeometry", "title",  "qwindowtitle",
    "icon",         "qwindowicon",        "session",         "style",  "stylesheet",
    "qmljsdebugger"};
const char* const kQtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QStringList Names(const OptionRow& row) {
  QStringList names;
  for (const char* name : row.names) names << QString::fromLatin1(name);
  return names;
}

void Print(std::FILE* to, const QString& text) { std::fputs(text.toLocal8Bit().constData(), to); }

}  // namespace

CommandLine::CommandLine(int argc, char** argv) {
  // Qt's options are single-dash words (-platform xcb), as X programs have always taken them.
  m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  m_parser.setApplicationDescription(
      QString::fromLatin1("Choose the keywords of a web site. Without options, opens the window."));
  for (const OptionRow& row : kOptions) {
    QCommandLineOption option(Names(row), QString::fromLatin1(row.description));
    if (row.valueName) option.setValueName(QString::fromLatin1(row.valueName));
    m_parser.addOption(option);
  }
  for (const char* name : kQtValueOptions) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    m_parser.addOption(option);
  }
  for (const char* name : kQtSwitches) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    m_parser.addOption(option);
  }
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  m_parsed = m_parser.parse(arguments);
}

std::optional<int> CommandLine::AnswerOnTerminal(int argc, char** argv) const {
  QString mistake = m_parsed ? QString() : m_parser.errorText();
  if (m_parsed && !m_parser.positionalArguments().isEmpty())
    mistake =
        QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().front());
  if (mistake.isEmpty() && !IsSet("help") && !IsSet("version")) return std::nullopt;

  // A core application gives the usage line the program's name and needs no display; the
  // program ends after it, so no second application object follows.
  QCoreApplication core(argc, argv);
  if (!mistake.isEmpty()) {
    Print(stderr, QStringLiteral("%1: %2\n\n%3")
                      .arg(QCoreApplication::applicationName(), mistake, m_parser.helpText()));
    return kUsageError;
  }
  if (IsSet("help"))
    Print(stdout, m_parser.helpText());
  else
    Print(stdout, QStringLiteral("%1 %2\n").arg(QString::fromLatin1(core::kProductName),
                                                QString::fromLatin1(core::kVersion)));
  return 0;
}

bool CommandLine::IsSet(const char* name) const {
  return m_parser.isSet(QString::fromLatin1(name));
}

}  // namespace ts::app
