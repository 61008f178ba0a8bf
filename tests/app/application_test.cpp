// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QEvent>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/application.h"
#include "app_test_support.h"
#include "base/text_file.h"

namespace quillmar::test {
namespace {

// Checks that an exception thrown out of an event handler becomes a message box and does not end
// the program. An object throws on a user event, which reaches it once by a direct send and once
// through the event queue.
class TThrowingObject : public QObject {
 public:
  int Seen = 0;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User)
      return QObject::event(event);
    ++Seen;
    throw std::runtime_error("Cannot open \"x.txt\".");
  }
};

// An error no handler caught is shown, and the program goes on.
TEST(ApplicationTest, ErrorLeavingAnEventIsShownAndTheProgramGoesOn) {
  ASSERT_NE(qobject_cast<TApplication*>(QCoreApplication::instance()), nullptr);
  TThrowingObject object;
  TModalCloser closer;
  QEvent sent(QEvent::User);
  EXPECT_FALSE(QApplication::sendEvent(&object, &sent));
  QApplication::postEvent(&object, new QEvent(QEvent::User));
  QCoreApplication::processEvents();

  // Both deliveries reached the object, so the first error did not keep the second event away.
  EXPECT_EQ(object.Seen, 2);
  ASSERT_EQ(closer.Boxes().size(), 2u);
  for (const auto& box : closer.Boxes()) {
    EXPECT_EQ(box.Title, "Quillmar");
    EXPECT_EQ(box.Text, "Cannot open \"x.txt\".");
  }
}

// The window program as a user starts it, from a copy of its own in a
// folder of the test's (so that its settings file is written there), with the
// built data beside it, converting the files it is given to ".html" files
// beside them.
class WindowProgramTest : public ::testing::Test {
 protected:
  WindowProgramTest() {
    const std::filesystem::path built = QUILLMAR_WINDOW_EXE;
    std::filesystem::create_directories(Bin());
    std::filesystem::create_directories(Sources());
    std::error_code error;
    std::filesystem::create_hard_link(built, Exe(), error);
    if (error)
      std::filesystem::copy_file(built, Exe());
    std::filesystem::create_directory_symlink(built.parent_path() / "data", Bin() / "data");
    FFolder.Write("bin/quillmar.ini", kSettings);
  }

  static constexpr std::string_view kSettings = "[Main]\r\nInput=1\r\nOutput=1\r\n";

  std::filesystem::path Bin() const { return FFolder / "bin"; }
  std::filesystem::path Exe() const { return Bin() / "quillmar"; }
  std::filesystem::path Sources() const { return FFolder / "src"; }
  const TTempFolder& Folder() const { return FFolder; }

  void Start(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> text{Exe().string(), "-platform", "offscreen"};
    for (const auto& file : files)
      text.push_back(file.string());
    std::vector<char*> argv;
    for (std::string& argument : text)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string err = (FFolder / "err").string();
    FPid = ::fork();
    if (FPid == 0) {
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_CORE, &none);
      const int null = ::open("/dev/null", O_RDWR);
      const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (null < 0 || error < 0)
        ::_exit(120);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(error, 2);
      ::execv(argv[0], argv.data());
      ::_exit(121);
    }
  }

  // Whether the path turned up within the time.
  static bool Appears(const std::filesystem::path& path, std::chrono::seconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (!std::filesystem::exists(path)) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The wait status, or nothing when the program had not ended within the
  // time (it is then killed).
  std::optional<int> EndWithin(std::chrono::seconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (::waitpid(FPid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, &status, 0);
        FPid = -1;
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FPid = -1;
    return status;
  }

  void Send(int signal) const { ::kill(FPid, signal); }

  ~WindowProgramTest() override {
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
  }

  // The settings file is whole: the choices it started with, then the rest
  // that a save writes, each line ended.
  void ExpectWholeSettings() const {
    const std::string saved = FFolder.Read("bin/quillmar.ini");
    EXPECT_EQ(saved.substr(0, kSettings.size()), kSettings) << saved;
    EXPECT_NE(saved.find("\r\n[Preference]\r\n"), std::string::npos) << saved;
    EXPECT_TRUE(saved.ends_with("\r\n")) << saved;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Bin()), {}), 3)
        << "a temporary left beside the settings";
  }

 private:
  TTempFolder FFolder;
  pid_t FPid = -1;
};

// Given many large files and then SIGTERM: the program stops after the file
// in hand, leaves no temporary, saves its settings and ends by the signal.
TEST_F(WindowProgramTest, SigtermStopsAfterTheFileInHand) {
  std::string source;
  while (source.size() < (4u << 20))
    source += "int main(int argc, char** argv) { return argc > 1 ? 42 : 0; } // x\n";
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < 16; ++i)
    files.push_back(Folder().Write("src/f" + std::to_string(i) + ".c", source));
  Start(files);
  ASSERT_TRUE(Appears(Sources() / "f0.html", std::chrono::seconds(60)));
  Send(SIGTERM);
  const std::optional<int> status = EndWithin(std::chrono::seconds(60));
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM)
      << (WIFEXITED(*status) ? "exit status " + std::to_string(WEXITSTATUS(*status)) : "");

  const std::string first = Folder().Read("src/f0.html");
  std::size_t results = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Sources())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".c"))
      continue;
    ASSERT_TRUE(name.ends_with(".html")) << name << " left behind";
    EXPECT_TRUE(ReadTextFile(entry.path()) == first) << name << " is not whole";
    ++results;
  }
  EXPECT_LT(results, files.size());
  ExpectWholeSettings();
}

// SIGTERM while a message box waits for the user (a file that is not there):
// the box does not hold the program, which ends as above, the files after it
// not converted.
TEST_F(WindowProgramTest, SigtermEndsTheProgramWhileAMessageBoxWaits) {
  const auto first = Folder().Write("src/first.c", "int x;\n");
  const auto last = Folder().Write("src/last.c", "int y;\n");
  Start({first, Sources() / "missing.c", last});
  ASSERT_TRUE(Appears(Sources() / "first.html", std::chrono::seconds(60)));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the box is up
  Send(SIGTERM);
  const std::optional<int> status = EndWithin(std::chrono::seconds(60));
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM)
      << (WIFEXITED(*status) ? "exit status " + std::to_string(WEXITSTATUS(*status)) : "");
  EXPECT_FALSE(std::filesystem::exists(Sources() / "last.html"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Sources()), {}), 3);
  ExpectWholeSettings();
}

}  // namespace
}  // namespace quillmar::test
