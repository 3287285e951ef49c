#pragma once
// The yardstick of what a user waits for: the curl command-line tool fetching the same
// addresses through the same proxy, trusting the fake web's CA, started with QProcess.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

#include "support/FakeWeb.h"

namespace ts::bench {

// The options every run shares: quiet, failing on an HTTP error, through web's proxy.
inline QStringList CurlOptions(const test::FakeWeb& web) {
  return {"--silent", "--show-error",
          "--fail",   "--no-progress-meter",
          "--proxy",  QString::fromStdString(web.ProxyUrl()),
          "--cacert", QString::fromStdString(test::FakeWeb::CaFile())};
}

struct ToolRun {
  bool ok = false;
  double wallMs = 0;  // from the start of the process to its end
  QByteArray output;  // what it printed
};

// Runs program with arguments and waits for its end (at most a minute).
inline ToolRun RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  const bool ended = process.waitForFinished(60000);
  ToolRun run;
  run.wallMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  run.ok = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  run.output = process.readAllStandardOutput();
  return run;
}

// curl's own time for one transfer of address (its time_total, without the process's start),
// in ms, or -1 when it failed.
inline double CurlTransferMs(const test::FakeWeb& web, const std::string& address) {
  const ToolRun run =
      RunTool("curl", CurlOptions(web) << "--output"
                                       << "/dev/null"
                                       << "--write-out"
                                       << "%{time_total}" << QString::fromStdString(address));
  bool number = false;
  const double seconds = run.output.trimmed().toDouble(&number);
  return run.ok && number ? seconds * 1000 : -1;
}

}  // namespace ts::bench
