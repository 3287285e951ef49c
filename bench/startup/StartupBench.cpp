// Starts the program and the ten-tab yardstick dialog in turn, each from exec to its first
// painted window on the offscreen platform, and reports the medians and the peak memory (the
// program's once libcurl is loaded).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../common/Report.h"
#include "../common/Timing.h"
#include "FirstPaint.h"

extern char** environ;

namespace {

using ts::bench::Median;

struct Start {
  double ms = 0;
  double peakMb = 0;
};

// Runs program with a private home, so no user's settings are read or changed.
bool RunOnce(const std::string& program, const std::string& home, Start& start) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_", 0) == 0 ||
        entry.rfind("HOME=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("HOME=" + home);
  env.push_back("XDG_CONFIG_HOME=" + home + "/config");
  env.push_back("XDG_DATA_HOME=" + home + "/data");
  env.push_back("XDG_CACHE_HOME=" + home + "/cache");
  env.push_back("XDG_RUNTIME_DIR=" + home + "/runtime");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // The offscreen platform's notes would bury the figures.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const long long begin = ts::bench::MonotonicNs();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed) {
    close(out[0]);
    return false;
  }
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long painted = 0;
  long peakKib = 0;
  const std::size_t at = text.find("painted ");
  if (at == std::string::npos ||
      std::sscanf(text.c_str() + at, "painted %lld %ld", &painted, &peakKib) != 2)
    return false;
  start.ms = static_cast<double>(painted - begin) / 1e6;
  start.peakMb = static_cast<double>(peakKib) / 1024.0;
  return peakKib > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <program> <yardstick dialog> [runs]\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const std::string dialog = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 31;
  QTemporaryDir home;
  for (const char* sub : {"config", "data", "cache", "runtime"}) QDir(home.path()).mkpath(sub);
  QFile::setPermissions(home.path() + "/runtime",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const std::string homePath = home.path().toStdString();

  // The first start writes the settings; later ones are ordinary starts.
  Start warm;
  if (!RunOnce(program, homePath, warm) || !RunOnce(dialog, homePath, warm)) {
    std::fprintf(stderr, "start-up: a program did not report its first paint\n");
    return 1;
  }
  std::vector<double> programMs, dialogMs, programMb, dialogMb;
  for (int i = 0; i < runs; ++i) {
    Start a, b;
    // Which starts first changes every round, so neither always follows the other.
    const bool programFirst = i % 2 == 0;
    const bool started = programFirst
                             ? RunOnce(program, homePath, a) && RunOnce(dialog, homePath, b)
                             : RunOnce(dialog, homePath, b) && RunOnce(program, homePath, a);
    if (!started) {
      std::fprintf(stderr, "start-up: a program did not report its first paint (or libcurl)\n");
      return 1;
    }
    programMs.push_back(a.ms);
    programMb.push_back(a.peakMb);
    dialogMs.push_back(b.ms);
    dialogMb.push_back(b.peakMb);
  }
  const double peak = *std::max_element(programMb.begin(), programMb.end());
  const double dialogPeak = *std::max_element(dialogMb.begin(), dialogMb.end());
  std::printf(
      "start-up over %d runs: program %.1f ms (peak %.1f MB), ten-tab dialog %.1f ms (peak %.1f "
      "MB)\n",
      runs, Median(programMs), peak, Median(dialogMs), dialogPeak);
  ts::bench::ReportRow("Start-up, exec to first paint (median)", Median(programMs),
                       Median(dialogMs), "ten-tab dialog", "ratio", 2, "ms");
  ts::bench::ReportRow("Peak resident memory after start-up, libcurl loaded", peak, dialogPeak,
                       "ten-tab dialog", "ratio", 1.5, "MB");
  return 0;
}
