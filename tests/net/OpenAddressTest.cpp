#include "net/OpenAddress.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/FileIo.h"
#include "controls/MessageBox.h"
#include "support/TestUtil.h"

namespace ts {

namespace {

// A directory of fake programs that write their arguments, one per line, to a file; PATH
// and the XDG data directories point only there while the test runs.
class FakeDesktop : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    bin_ = dir_.path().toStdString() + "/bin";
    data_ = dir_.path().toStdString() + "/data";
    QDir().mkpath(QString::fromStdString(bin_));
    QDir().mkpath(QString::fromStdString(data_ + "/applications"));
    for (const char* name : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    setenv("PATH", bin_.c_str(), 1);
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir_.path().toStdString() + "/nowhere").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  // A program that records its arguments in <name>.args.
  std::string Recorder(const std::string& name) {
    const std::string path = bin_ + "/" + name;
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                               path + ".tmp\"\n/bin/mv \"" + path + ".tmp\" \"" + path + ".args\"\n";
    Write(path, script, true);
    return path;
  }
  void MimeDefault(const std::string& desktopId) {
    Write(bin_ + "/xdg-mime", "#!/bin/sh\n[ \"$*\" = \"query default text/html\" ] && echo " +
                                  desktopId + "\n", true);
  }
  void DesktopEntry(const std::string& relativePath, const std::string& exec) {
    const std::string path = data_ + "/applications/" + relativePath;
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    Write(path, "[Desktop Action new]\nExec=wrong %u\n[Desktop Entry]\nType=Application\n"
                "Name=Fake\nExec=" + exec + "\n", false);
  }
  // The arguments the program got, once it has run.
  std::vector<std::string> ArgsOf(const std::string& program) {
    std::string text;
    if (!test::WaitUntil([&] { return ReadWholeFile(program + ".args", text); })) return {"<not run>"};
    std::vector<std::string> args;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      args.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return args;
  }
  bool Ran(const std::string& program) { return QFile::exists(QString::fromStdString(program + ".args")); }

  std::string bin_;
  std::string data_;

private:
  static void Write(const std::string& path, const std::string& text, bool executable) {
    ASSERT_TRUE(SaveWholeFile(path, text));
    if (executable)
      QFile::setPermissions(QString::fromStdString(path),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QTemporaryDir dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

const std::string kAwkwardAddress = "http://x.example/a b?q=\"quoted\" & $HOME;`id`";

}  // namespace

TEST_F(FakeDesktop, OpenerGetsTheAddressAsOneArgumentAndNothingElseIsRead) {
  const std::string opener = Recorder("xdg-open");
  const std::string browser = Recorder("browser");
  MimeDefault("fake.desktop");
  DesktopEntry("fake.desktop", browser + " %u");
  EXPECT_GT(OpenAddress(kAwkwardAddress, SW_SHOW), 32);
  EXPECT_EQ(ArgsOf(opener), std::vector<std::string>{kAwkwardAddress});
  EXPECT_FALSE(Ran(browser));
}

TEST_F(FakeDesktop, WithoutTheOpenerTheHtmlHandlerIsStarted) {
  struct Case { std::string id; std::string file; std::string execTail; std::vector<std::string> args; };
  const std::vector<Case> cases = {
      {"fake.desktop", "fake.desktop", " --new-window %u --dropped", {"--new-window", kAwkwardAddress}},
      {"fake.desktop", "fake.desktop", " --flag", {"--flag", kAwkwardAddress}},
      {"vendor-web.desktop", "vendor/web.desktop", " \"%U\"", {kAwkwardAddress}},
      {"fake.desktop", "fake.desktop", " %i --url=%f tail", {"--url=" + kAwkwardAddress}},
  };
  for (const Case& c : cases) {
    const std::string browser = Recorder("browser");
    QFile::remove(QString::fromStdString(browser + ".args"));
    MimeDefault(c.id);
    DesktopEntry(c.file, browser + c.execTail);
    EXPECT_EQ(OpenAddress(kAwkwardAddress, SW_SHOW), kOpenSucceeded) << c.execTail;
    EXPECT_EQ(ArgsOf(browser), c.args) << c.execTail;
  }
}

TEST_F(FakeDesktop, NoOpenerAndNoHandlerGivesTheShellsCode) {
  EXPECT_EQ(OpenAddress("http://x.example/", SW_SHOW), SE_ERR_NOASSOC) << "no xdg-mime";
  MimeDefault("");
  EXPECT_EQ(OpenAddress("http://x.example/", SW_SHOW), SE_ERR_NOASSOC) << "no default";
  MimeDefault("missing.desktop");
  EXPECT_EQ(OpenAddress("http://x.example/", SW_SHOW), SE_ERR_NOASSOC) << "no desktop file";
  MimeDefault("gone.desktop");
  DesktopEntry("gone.desktop", bin_ + "/not-there %u");
  EXPECT_EQ(OpenAddress("http://x.example/", SW_SHOW), SE_ERR_FNF) << "handler missing";
}

TEST(BuildHandlerCommand, FieldCodesQuotingAndEscapes) {
  struct Case { const char* exec; std::vector<std::string> command; };
  const std::string a = "http://a.example/x y";
  for (const Case& c : std::vector<Case>{
           {"web %u", {"web", a}},
           {"web", {"web", a}},
           {"web %U --after", {"web", a}},
           {"\"/opt/my web/bin\" --x %F", {"/opt/my web/bin", "--x", a}},
           {"web \"--name=a \\\"b\\\"\" %u", {"web", "--name=a \"b\"", a}},
           {"web --pct=100%% %c %k %u", {"web", "--pct=100%", a}},
           {"web \"\" %u", {"web", "", a}},
           {"web \"unclosed %u", {}},
           {"", {}},
           {"%i", {}},
       })
    EXPECT_EQ(BuildHandlerCommand(c.exec, a), c.command) << c.exec;
}

TEST(ReportOpenError, TextsByCode) {
  std::vector<controls::MessageRequest> shown;
  auto previous = controls::SetMessageBoxHook([&](const controls::MessageRequest& request) {
    shown.push_back(request);
    return controls::Answer::Ok;
  });
  struct Case { int code; const char* text; };
  for (Case c : {Case{31, "Unable to open hyperlink:\n\nThere is no application associated\nwith "
                          "the given filename extension."},
                 Case{26, "Unable to open hyperlink:\n\nA sharing violation occurred. "},
                 Case{42, "Unable to open hyperlink:\n\nUnknown Error (42) occurred."},
                 Case{2, "Unable to open hyperlink:\n\nThe specified file was not found."},
                 Case{0, "Unable to open hyperlink:\n\nThe operating system is out\nof memory or "
                         "resources."},
                 Case{-1, "Unable to open hyperlink:\n\nUnknown Error (-1) occurred."}}) {
    shown.clear();
    ReportOpenError(c.code);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text) << c.code;
    EXPECT_EQ(shown[0].buttons, controls::Buttons::Ok);
    EXPECT_EQ(shown[0].icon, controls::Icon::Warning);
  }
  controls::SetMessageBoxHook(previous);
}

TEST(OpenAddressResponder, ReplacesTheLauncher) {
  std::vector<std::string> seen;
  auto previous = SetOpenAddressResponder([&](const std::string& a, int) {
    seen.push_back(a);
    return 7;
  });
  EXPECT_EQ(OpenAddress("http://x.example/", SW_SHOW), 7);
  EXPECT_EQ(seen, std::vector<std::string>{"http://x.example/"});
  SetOpenAddressResponder(previous);
}

}  // namespace ts
