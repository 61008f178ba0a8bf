// SPDX-License-Identifier: MIT
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_form.h"
#include "app/window_command_line.h"
#include "base/stop_signals.h"

namespace {

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::vector<std::string> RemainingArguments() {
  std::vector<std::string> arguments;
  const QStringList list = QCoreApplication::arguments();
  for (qsizetype i = 1; i < list.size(); ++i)
    arguments.push_back(list[i].toLocal8Bit().toStdString());
  return arguments;
}

int Print(const std::string& text, std::FILE* stream, int status) {
  std::fputs(text.c_str(), stream);
  return std::fflush(stream) == 0 ? status : 1;
}

// The window, until it is closed or a signal asks the program to end.
int RunWindow(int argc, char** argv) {
  using namespace quillmar;
  TApplication application(argc, argv);
  application.EndOnTerminationSignals();
  const TWindowFiles files = WindowFilesOf(RemainingArguments());
  if (files.Error)
    return Print("quillmar: " + *files.Error + "\nTry 'quillmar --help' for more information.\n",
                 stderr, 2);

  int result = 0;
  {
    TMainForm form;
    form.show();
    std::vector<std::filesystem::path> paths;
    for (const std::string& file : files.Files)
      paths.emplace_back(file);
    // Once the window is up, so that a message box has a window to stand on;
    // one at a time, so that a signal asking the program to end stops it
    // after the file in hand.
    if (!paths.empty())
      QTimer::singleShot(0, &form, [&form, paths] {
        for (const std::filesystem::path& path : paths) {
          if (TApplication::EndingSignal() != 0)
            break;
          form.OpenFiles({path});
        }
      });
    // A signal taken before the loop runs would be lost on it.
    if (TApplication::EndingSignal() == 0)
      result = application.exec();
  }  // the form saves the settings as it is destroyed
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillmar;
  // Before the application object, which needs a display.
  switch (WindowRequestOf(ArgumentsOf(argc, argv))) {
    case TWindowRequest::Help:
      return Print(WindowUsageText(), stdout, 0);
    case TWindowRequest::Version:
      return Print(WindowVersionText(), stdout, 0);
    case TWindowRequest::Run:
      break;
  }
  const int result = RunWindow(argc, argv);
  if (const int signal = TApplication::EndingSignal())
    EndBySignal(signal);
  return result;
}
