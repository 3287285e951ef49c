// `termscout --check-services`: the real program in a child process, asking the fake web.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include "core/AppInfo.h"
#include "core/ProfileStore.h"
#include "core/Settings.h"
#include "suggest/ServiceCheck.h"
#include "suggest/Services.h"
#include "support/FakeWeb.h"

namespace ts::app {
namespace {

using test::FakeWeb;
using ::testing::HasSubstr;

// What one run left behind. exitCode stays -1 when the program could not be started or was ended
// by a signal; out holds standard output and standard error together.
struct CheckRun {
  int exitCode = -1;
  std::vector<std::string> lines;
  std::string out;
};

// The program as a user starts it; it inherits the proxy, certificate and settings variables.
// Started with posix_spawn rather than a fork: the fake web's threads are running, and
// ThreadSanitizer refuses a fork of a process with threads.
CheckRun CheckServices() {
  CheckRun run;
  int out[2];
  // O_CLOEXEC closes both pipe ends in the child, while the copies made by dup2 do not carry the
  // flag and stay open as its output.
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  // posix_spawn takes its arguments as pointers to non-const char, so the strings are held in
  // arrays.
  char program[] = TS_PROGRAM;
  char option[] = "--check-services";
  char* argv[] = {program, option, nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return run;
  }
  char buffer[4096];
  // The read ends only when no write end is left open, which is why the parent closed its own
  // first. Waiting for the child before reading could hang once its output filled the pipe.
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
    run.out.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  // Empty pieces, such as the one after the final newline, are dropped, so that the number of
  // lines can be compared.
  for (const QString& line : QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts))
    run.lines.push_back(line.toStdString());
  return run;
}

// A line of the run that starts with prefix, or empty.
std::string LineOf(const CheckRun& run, const std::string& prefix) {
  // rfind with position 0 matches at the start of the line only; the first such line wins.
  for (const std::string& line : run.lines)
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

// Sets the market to de-DE and prepares answers for the built-in services, so a test changes only
// what it is about. It must then call Save before it starts the program.
class CheckServicesTest : public ::testing::Test {
 protected:
  CheckServicesTest() : m_proxy(m_web) {
    // The program's settings file, where the test's settings directory puts it.
    m_store.WriteProfileString(suggest::kTabSection, suggest::kMarketKey, "de-DE");
    for (const suggest::Service& s : suggest::BuiltInServices())
      if (s.form == suggest::AnswerForm::OpenSearch)
        m_web.Serve(suggest::ServiceAddress(s, suggest::kCheckPhrase, {"de", "DE"}),
                    FakeWeb::Page(200, R"(["coffee",["coffee beans","coffee table"]])"));
    // One suggestion here against two above, so that both the singular and the plural wording are
    // seen.
    m_web.Serve("https://completion.amazon.de/",
                FakeWeb::Page(200, R"({"alias":"aps","prefix":"coffee","suggestions":[)"
                                   R"({"type":"KEYWORD","value":"kaffee"}],"shuffled":false})"));
  }
  // The child process reads the settings from disk, so what the store holds has to be written out
  // first.
  void Save() { ASSERT_TRUE(m_store.Sync()); }

  // Declared before m_proxy, which takes it, and so built first and destroyed last.
  FakeWeb m_web;
  test::ScopedProxy m_proxy;
  core::IniProfileStore m_store{core::kOrganisation, "termscout"};
};

TEST_F(CheckServicesTest, EveryServiceAnsweringIsALineEachAndSuccess) {
  Save();
  const CheckRun run = CheckServices();
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.lines.at(0), "Asking 6 services for \"coffee\" (de-DE)");
  for (const char* service : {"Google", "YouTube", "Bing", "DuckDuckGo", "Wikipedia"})
    EXPECT_THAT(LineOf(run, std::string(service) + ": "),
                ::testing::MatchesRegex(std::string(service) + ": OK, 2 suggestions in [0-9]+ ms"))
        << run.out;
  EXPECT_THAT(LineOf(run, "Amazon: "), ::testing::MatchesRegex("Amazon: OK, 1 suggestion in .*"));
  // The heading and six services: a stray warning on standard error would count as a line too.
  EXPECT_EQ(run.lines.size(), 7u) << run.out;
  // As the tab asks: the program's agent and the market's language.
  const std::vector<FakeWeb::Visit> visits = m_web.Visits();
  // One visit for each service, so none was asked twice.
  ASSERT_EQ(visits.size(), 6u);
  for (const FakeWeb::Visit& visit : visits) {
    EXPECT_THAT(visit.head, HasSubstr("User-Agent: " + core::ProgramUserAgent() + "\r\n"));
    EXPECT_THAT(visit.head, HasSubstr("Accept-Language: de-DE,de;q=0.9\r\n"));
  }
}

// Four services fail in four ways: Bing by its address, Wikipedia by status 403, DuckDuckGo by a
// page sent with status 200, Amazon by its certificate. Google still succeeds, yet the exit code
// is 1.
TEST_F(CheckServicesTest, EachFailureIsSaidWithItsReasonAndTheRunFails) {
  // An override of the settings file is what is asked.
  m_store.WriteProfileString("Suggest Service Wikipedia", "Address",
                             "https://wiki.example/w/api.php?action=opensearch&search={q}");
  m_web.Serve("https://wiki.example/w/api.php", FakeWeb::Page(403, "Forbidden by policy"));
  m_store.WriteProfileString("Suggest Service Bing", "Address", "http://bing.example/?q={q}");
  for (const suggest::Service& s : suggest::BuiltInServices())
    if (s.name == "DuckDuckGo")
      m_web.Serve(suggest::ServiceAddress(s, suggest::kCheckPhrase, {"de", "DE"}),
                  FakeWeb::Page(200, "<html>blocked</html>"));
  m_web.SetCertificate("completion.amazon.de", FakeWeb::Certificate::UnknownIssuer);
  Save();
  const CheckRun run = CheckServices();
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(run.lines.at(0),
            "The service Bing is left out: its address does not start with https://.");
  EXPECT_EQ(run.lines.at(1), "Asking 5 services for \"coffee\" (de-DE)");
  EXPECT_EQ(LineOf(run, "Wikipedia: "),
            "Wikipedia: FAILED: Wikipedia refused the request (HTTP status 403).");
  EXPECT_EQ(LineOf(run, "DuckDuckGo: "),
            "DuckDuckGo: FAILED: DuckDuckGo answered with something that is not a suggestion "
            "list.");
  EXPECT_THAT(LineOf(run, "Amazon: "),
              HasSubstr("Amazon: FAILED: Amazon: The certificate of completion.amazon.de could "
                        "not be verified"));
  EXPECT_THAT(LineOf(run, "Google: "), HasSubstr("Google: OK, 2 suggestions"));
  // A request to the overriding address would carry bing.example and be caught here.
  for (const std::string& request : m_web.Requests())
    EXPECT_THAT(request, ::testing::Not(HasSubstr("bing"))) << "refused, so never asked";
}

}  // namespace
}  // namespace ts::app
