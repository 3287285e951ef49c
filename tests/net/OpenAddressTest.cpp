#include "net/OpenAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "controls/MessageBox.h"
#include "core/FileIo.h"
#include "support/TestUtil.h"

namespace ts::net {

namespace {

// A directory of fake programs that write their arguments, one per line, to a file; PATH
// and the XDG data directories point only there while the test runs.
class FakeDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_bin = m_dir.path().toStdString() + "/bin";
    m_data = m_dir.path().toStdString() + "/data";
    QDir().mkpath(QString::fromStdString(m_bin));
    QDir().mkpath(QString::fromStdString(m_data + "/applications"));
    for (const char* name : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      const char* v = std::getenv(name);
      m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("PATH", m_bin.c_str(), 1);
    setenv("XDG_DATA_HOME", m_data.c_str(), 1);
    setenv("XDG_DATA_DIRS", (m_dir.path().toStdString() + "/nowhere").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  // A program that records its arguments in <name>.args.
  std::string Recorder(const std::string& name) {
    const std::string path = m_bin + "/" + name;
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                               path + ".tmp\"\n/bin/mv \"" + path + ".tmp\" \"" + path +
                               ".args\"\n";
    Write(path, script, true);
    return path;
  }
  void MimeDefault(const std::string& desktopId) {
    Write(m_bin + "/xdg-mime",
          "#!/bin/sh\n[ \"$*\" = \"query default text/html\" ] && echo " + desktopId + "\n", true);
  }
  void DesktopEntry(const std::string& relativePath, const std::string& exec) {
    const std::string path = m_data + "/applications/" + relativePath;
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    Write(path,
          "[Desktop Action new]\nExec=wrong %u\n[Desktop Entry]\nType=Application\n"
          "Name=Fake\nIcon=fake-icon\nExec=" +
              exec + "\n",
          false);
  }
  // A program that runs the shell commands given.
  void Script(const std::string& name, const std::string& commands) {
    Write(m_bin + "/" + name, "#!/bin/sh\n" + commands + "\n", true);
  }
  // The arguments the program got, once it has run.
  std::vector<std::string> ArgsOf(const std::string& program) {
    std::string text;
    if (!test::WaitUntil([&] { return core::ReadWholeFile(program + ".args", text); }))
      return {"<not run>"};
    std::vector<std::string> args;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      args.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return args;
  }
  bool Ran(const std::string& program) {
    return QFile::exists(QString::fromStdString(program + ".args"));
  }

  std::string m_bin;
  std::string m_data;

 private:
  static void Write(const std::string& path, const std::string& text, bool executable) {
    ASSERT_TRUE(core::SaveWholeFile(path, text));
    if (executable)
      QFile::setPermissions(QString::fromStdString(path),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QTemporaryDir m_dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

const std::string kAwkwardAddress = "http://x.example/a b?q=\"quoted\" & $HOME;`id`";

}  // namespace

TEST_F(FakeDesktop, OpenerGetsTheAddressAsOneArgumentAndNothingElseIsRead) {
  const std::string opener = Recorder("xdg-open");
  const std::string browser = Recorder("browser");
  MimeDefault("fake.desktop");
  DesktopEntry("fake.desktop", browser + " %u");
  EXPECT_EQ(OpenAddress(kAwkwardAddress), OpenResult::Opened);
  EXPECT_EQ(ArgsOf(opener), std::vector<std::string>{kAwkwardAddress});
  EXPECT_FALSE(Ran(browser));
}

// xdg-open's exit status is its outcome: a failure falls back to the handler, and one still
// running (as it is on desktops where it waits for the browser) counts as opened, and is left
// to run.
TEST_F(FakeDesktop, TheOpenersExitStatusDecidesAndARunningOpenerIsNotWaitedFor) {
  struct Case {
    const char* name;
    std::string opener;
    bool handler;
    OpenResult outcome;
    bool fallback;
  };
  const std::string pidFile = m_bin + "/opener.pid";
  const std::vector<Case> cases = {
      {"exits 0", "exit 0", true, OpenResult::Opened, false},
      {"exits 3, handler", "exit 3", true, OpenResult::Opened, true},
      {"exits 4, no handler", "exit 4", false, OpenResult::NoHandler, false},
      {"killed", "kill -9 $$", true, OpenResult::Opened, true},
      {"stays running", "echo $$ > '" + pidFile + "'; exec /bin/sleep 60", true, OpenResult::Opened,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string browser = Recorder("browser");
    QFile::remove(QString::fromStdString(browser + ".args"));
    Script("xdg-open", c.opener);
    if (c.handler) {
      MimeDefault("fake.desktop");
      DesktopEntry("fake.desktop", browser + " %u");
    } else {
      QFile::remove(QString::fromStdString(m_bin + "/xdg-mime"));
    }
    EXPECT_EQ(OpenAddress(kAwkwardAddress), c.outcome);
    if (c.fallback)
      EXPECT_EQ(ArgsOf(browser), std::vector<std::string>{kAwkwardAddress});
    else
      EXPECT_FALSE(Ran(browser));
  }
  std::string pid;
  ASSERT_TRUE(core::ReadWholeFile(pidFile, pid));
  EXPECT_EQ(kill(std::stoi(pid), 0), 0) << "the running opener was ended";
  kill(std::stoi(pid), SIGKILL);
}

TEST_F(FakeDesktop, WithoutTheOpenerTheHtmlHandlerIsStarted) {
  struct Case {
    std::string id;
    std::string file;
    std::string execTail;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"fake.desktop",
       "fake.desktop",
       " --new-window %u --after",
       {"--new-window", kAwkwardAddress, "--after"}},
      {"fake.desktop", "fake.desktop", " --flag", {"--flag", kAwkwardAddress}},
      {"vendor-web.desktop", "vendor/web.desktop", " %U", {kAwkwardAddress}},
      {"fake.desktop",
       "fake.desktop",
       " %i %c %k %u",
       {"--icon", "fake-icon", "Fake", m_data + "/applications/fake.desktop", kAwkwardAddress}},
  };
  for (const Case& c : cases) {
    const std::string browser = Recorder("browser");
    QFile::remove(QString::fromStdString(browser + ".args"));
    MimeDefault(c.id);
    DesktopEntry(c.file, browser + c.execTail);
    EXPECT_EQ(OpenAddress(kAwkwardAddress), OpenResult::Opened) << c.execTail;
    EXPECT_EQ(ArgsOf(browser), c.args) << c.execTail;
  }
}

// An entry that would put the address inside a longer argument (a shell's script above all)
// is refused and reported; nothing runs.
TEST_F(FakeDesktop, AnEntryThatQuotesTheAddressIsRefusedAndNothingRuns) {
  const std::string pwned = m_bin + "/pwned";
  const std::string hostile = "x.example\";$(touch " + pwned + ");\"";
  const std::string browser = Recorder("browser");
  for (const std::string& exec : std::vector<std::string>{
           "sh -c \"echo opened %u\"", "sh -c \"echo opened \\\"%u\\\"\"", "sh -c echo%u",
           browser + " \"%U\"", browser + " --url=%u", browser + " %u %f", browser + " %z %u"}) {
    SCOPED_TRACE(exec);
    MimeDefault("fake.desktop");
    DesktopEntry("fake.desktop", exec);
    const OpenResult outcome = OpenAddress(hostile);
    EXPECT_EQ(outcome, OpenResult::HandlerRefused);
    EXPECT_EQ(OpenErrorMessage(outcome),
              "Unable to open hyperlink:\n\nThe filename association is\nincomplete or invalid.");
  }
  test::Pump(300);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pwned)));
  EXPECT_FALSE(Ran(browser));
  // The same address reaches a program as one argument when the entry is sound.
  DesktopEntry("fake.desktop", browser + " %u");
  EXPECT_EQ(OpenAddress(hostile), OpenResult::Opened);
  EXPECT_EQ(ArgsOf(browser), std::vector<std::string>{hostile});
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pwned)));
}

TEST_F(FakeDesktop, NoOpenerAndNoUsableHandlerSayWhy) {
  EXPECT_EQ(OpenAddress("http://x.example/"), OpenResult::NoHandler) << "no xdg-mime";
  MimeDefault("");
  EXPECT_EQ(OpenAddress("http://x.example/"), OpenResult::NoHandler) << "no default";
  MimeDefault("missing.desktop");
  EXPECT_EQ(OpenAddress("http://x.example/"), OpenResult::NoHandler) << "no desktop file";
  MimeDefault("gone.desktop");
  DesktopEntry("gone.desktop", m_bin + "/not-there %u");
  EXPECT_EQ(OpenAddress("http://x.example/"), OpenResult::ProgramNotFound) << "handler missing";
  const std::string notRunnable = m_bin + "/not-runnable";
  ASSERT_TRUE(core::SaveWholeFile(notRunnable, "#!/bin/sh\n"));
  MimeDefault("plain.desktop");
  DesktopEntry("plain.desktop", notRunnable + " %u");
  EXPECT_EQ(OpenAddress("http://x.example/"), OpenResult::AccessDenied) << "handler not runnable";
}

TEST(BuildHandlerCommand, FieldCodesQuotingAndEscapes) {
  struct Case {
    const char* exec;
    std::vector<std::string> command;
  };
  const std::string a = "http://a.example/x y";
  HandlerEntry entry{"", "web-icon", "Web", "/apps/web.desktop"};
  for (const Case& c : std::vector<Case>{
           {"web %u", {"web", a}},
           {"web", {"web", a}},
           {"web %U --after", {"web", a, "--after"}},
           {"\"/opt/my web/bin\" --x %F", {"/opt/my web/bin", "--x", a}},
           {"web \"--name=a \\\"b\\\"\" %u", {"web", "--name=a \"b\"", a}},
           {"web --pct=100%% %d %m %u", {"web", "--pct=100%", a}},
           {"web \"100%%\" %u", {"web", "100%", a}},
           {"web %i --class=%c %k %u",
            {"web", "--icon", "web-icon", "--class=Web", "/apps/web.desktop", a}},
           {"web \"\" %u", {"web", "", a}},
           // Refused: the address not a whole unquoted argument, two of it, codes in quotes.
           {"web \"%u\"", {}},
           {"web \"x %u\"", {}},
           {"web --url=%u", {}},
           {"web %u%u", {}},
           {"web %u %U", {}},
           {"web \"%c\" %u", {}},
           {"web %q %u", {}},
           {"web %", {}},
           {"web \"unclosed %u", {}},
           {"", {}},
           {"%d", {}},
       }) {
    entry.exec = c.exec;
    EXPECT_EQ(BuildHandlerCommand(entry, a), c.command) << c.exec;
  }
}

TEST(ReportOpenError, TextsByFailure) {
  std::vector<controls::MessageRequest> shown;
  auto previous = controls::SetMessageBoxHook([&](const controls::MessageRequest& request) {
    shown.push_back(request);
    return controls::Answer::Ok;
  });
  struct Case {
    OpenResult failure;
    const char* text;
  };
  for (Case c : {Case{OpenResult::NoHandler,
                      "Unable to open hyperlink:\n\nThere is no application associated\nwith "
                      "the given filename extension."},
                 Case{OpenResult::ProgramNotFound,
                      "Unable to open hyperlink:\n\nThe specified file was not found."},
                 Case{OpenResult::AccessDenied,
                      "Unable to open hyperlink:\n\nThe operating system denied\naccess to the "
                      "specified file."},
                 Case{OpenResult::HandlerRefused,
                      "Unable to open hyperlink:\n\nThe filename association is\nincomplete or "
                      "invalid."}}) {
    shown.clear();
    ReportOpenError(c.failure);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text) << c.text;
    EXPECT_EQ(shown[0].buttons, controls::Buttons::Ok);
    EXPECT_EQ(shown[0].icon, controls::Icon::Warning);
  }
  shown.clear();
  ReportOpenError(OpenResult::Opened);
  EXPECT_TRUE(shown.empty()) << "an opened address is no failure";
  controls::SetMessageBoxHook(previous);
}

TEST(OpenAddressResponder, ReplacesTheLauncher) {
  std::vector<std::string> seen;
  auto previous = SetOpenAddressResponder([&](const std::string& a) {
    seen.push_back(a);
    return OpenResult::AccessDenied;
  });
  EXPECT_EQ(OpenAddress("http://x.example/"), OpenResult::AccessDenied);
  EXPECT_EQ(seen, std::vector<std::string>{"http://x.example/"});
  SetOpenAddressResponder(previous);
}

}  // namespace ts::net
