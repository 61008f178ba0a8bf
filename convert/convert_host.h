// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace quillmar {

// What a conversion needs from the front end that runs it.
class TConvertHost {
 public:
  virtual ~TConvertHost() = default;
  // The status bar's one text: "Convert Start (...)", "Convert Finish (...)".
  virtual void ShowStatus(const std::string& text) = 0;
  // Let pending window messages through, once.
  virtual void ProcessPendingMessages() = 0;
  // A highlighter's message box, such as "Can't load keyword.txt!!"; returns
  // when the user has closed it.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace quillmar
