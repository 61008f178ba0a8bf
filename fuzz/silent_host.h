// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "convert/convert_host.h"
#include "fuzz/fuzz_support.h"

namespace quillmar::fuzz {

// A conversion's host that shows nothing: a message box, which a conversion
// of the fuzz targets' data shows only for a fault, is a violation.
class TSilentHost : public TConvertHost {
 public:
  void ShowStatus(const std::string&) override {}
  void ProcessPendingMessages() override {}
  void ShowMessage(const std::string& text) override { Violation("a message box: " + text); }
};

}  // namespace quillmar::fuzz
