// Starts the program, the ten-tab yardstick dialog and the same dialog with libcurl in turn,
// each from exec to its first painted window on the offscreen platform, and reports the
// program's medians and peak memory (once libcurl is loaded) against the dialog's. The dialog
// with libcurl is no baseline: it says how much of the difference libcurl alone brings.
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
#include <numeric>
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

// The rest, as profiles of the start (callgrind, perf) show it.
constexpr const char* kOwnStart =
    "the rest is the program's own window: the first tab built and painted (its two group "
    "boxes, whose Fusion frame image has Qt load its image plugins, and the result list's bold "
    "font matched through fontconfig), the icon's six sizes decoded, the lock file written "
    "and synced and the single-instance socket opened, and Qt Network loaded for it";
constexpr const char* kOwnMemory =
    "the rest is the program's own code and Qt Network, the first tab's widgets, its bold "
    "font and Qt's image plugins";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <program> <yardstick dialog> <dialog with libcurl> [runs]\n",
                 argv[0]);
    return 2;
  }
  const std::vector<std::string> programs = {argv[1], argv[2], argv[3]};
  enum { kProgram, kDialog, kDialogWithCurl };
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 31;
  QTemporaryDir home;
  for (const char* sub : {"config", "data", "cache", "runtime"}) QDir(home.path()).mkpath(sub);
  QFile::setPermissions(home.path() + "/runtime",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const std::string homePath = home.path().toStdString();

  // The first start writes the settings; later ones are ordinary starts.
  for (const std::string& program : programs) {
    Start warm;
    if (!RunOnce(program, homePath, warm)) {
      std::fprintf(stderr, "start-up: %s did not report its first paint\n", program.c_str());
      return 1;
    }
  }
  std::vector<std::vector<double>> ms(programs.size()), mb(programs.size());
  std::vector<std::size_t> order(programs.size());
  std::iota(order.begin(), order.end(), 0);
  for (int i = 0; i < runs; ++i) {
    // The order turns every round, so none always follows the same one.
    std::rotate(order.begin(), order.begin() + 1, order.end());
    for (std::size_t which : order) {
      Start start;
      if (!RunOnce(programs[which], homePath, start)) {
        std::fprintf(stderr, "start-up: %s did not report its first paint (or libcurl)\n",
                     programs[which].c_str());
        return 1;
      }
      ms[which].push_back(start.ms);
      mb[which].push_back(start.peakMb);
    }
  }
  std::vector<double> medianMs, peakMb;
  for (std::size_t which = 0; which < programs.size(); ++which) {
    medianMs.push_back(Median(ms[which]));
    peakMb.push_back(*std::max_element(mb[which].begin(), mb[which].end()));
  }
  std::printf(
      "start-up over %d runs: program %.1f ms (peak %.1f MB), ten-tab dialog %.1f ms (peak %.1f "
      "MB), the dialog with libcurl %.1f ms (peak %.1f MB)\n",
      runs, medianMs[kProgram], peakMb[kProgram], medianMs[kDialog], peakMb[kDialog],
      medianMs[kDialogWithCurl], peakMb[kDialogWithCurl]);

  // What libcurl brings, and the program against a dialog that has it too.
  const auto cause = [&](const std::vector<double>& figure, const char* unit, const char* what) {
    char text[1000];
    std::snprintf(text, sizeof text,
                  "libcurl and the libraries it loads (OpenSSL, GnuTLS, Kerberos, LDAP, "
                  "libssh2 and more), linked and set up as main does, add %.1f %s to the dialog "
                  "itself (%.1f %s with them), so the program is %.2fx a dialog that has them; "
                  "%s",
                  figure[kDialogWithCurl] - figure[kDialog], unit, figure[kDialogWithCurl], unit,
                  figure[kProgram] / figure[kDialogWithCurl], what);
    return std::string(text);
  };
  ts::bench::ReportRow("Start-up, exec to first paint (median)", medianMs[kProgram],
                       medianMs[kDialog], "ten-tab dialog", "ratio", 2, "ms",
                       cause(medianMs, "ms", kOwnStart));
  ts::bench::ReportRow("Peak resident memory after start-up, libcurl loaded", peakMb[kProgram],
                       peakMb[kDialog], "ten-tab dialog", "ratio", 1.5, "MB",
                       cause(peakMb, "MB", kOwnMemory));
  return 0;
}
