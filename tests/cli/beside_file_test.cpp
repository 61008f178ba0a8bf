// SPDX-License-Identifier: MIT
// TBesideFile: a result streamed beside its source holds what SaveBeside
// would have written of the whole result, however the writes cut it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_file.h"
#include "cli/output_writer.h"
#include "tests/support/temp_folder.h"

namespace quillmar::cli {
namespace {

using test::TTempFolder;

struct TCutCase {
  const char* Name;
  std::string Text;
  std::vector<std::size_t> Cuts;  // where one write ends and the next begins
  std::size_t WriteSize = 0;      // a part in small writes of this size, or whole
};

std::vector<TCutCase> CutCases() {
  std::string large;
  for (int i = 0; large.size() < 3 * TBesideFile::kLargestBuffer; ++i)
    large += "int v" + std::to_string(i) + (i % 97 == 0 ? ";\n" : ";\r\n");
  return {
      {"Lines", "a\r\nb\r\n", {}},
      {"EmptyText", "", {}},
      {"LoneLf", "a\nb\n", {}},
      {"LoneCr", "a\rb\r", {}},
      {"LastLineOpen", "a\r\nb", {}},
      {"OnlyABreak", "\n", {}},
      {"CrLfCutBetween", "a\r\nb\r\n", {2}},
      {"CrCutBeforeOther", "a\rb\r\n", {2}},
      {"CrAtTheVeryEnd", "a\r\nb\r", {4}},
      {"EmptyLastLineOfACr", "a\r\n\r", {}},
      {"LfFirstOfAWrite", "a\r\n\nb\r\n", {3}},
      {"NulEndsTheText", std::string("a\r\nb\0c\nd", 8), {}},
      {"NulInALaterWrite", std::string("a\r\nb\rc\0\r\n", 9), {4, 7}},
      {"ManyBuffersOfSmallWrites", large, {}, 7},
      {"LargeBlocksAcrossBuffers", large, {100, TBesideFile::kLargestBuffer + 5}, 7},
  };
}

class BesideFileCuts : public ::testing::TestWithParam<TCutCase> {};

TEST_P(BesideFileCuts, HoldsTheLinesOfTheWholeText) {
  const TCutCase& test = GetParam();
  TTempFolder folder;
  const auto source = folder.Write("a.c", "int a;\r\n");
  {
    // The smallest buffer: the large texts go through it many times.
    TBesideFile file(source, ".html", 0);
    std::size_t from = 0;
    std::vector<std::size_t> cuts = test.Cuts;
    cuts.push_back(test.Text.size());
    bool block = false;
    for (const std::size_t to : cuts) {
      const std::string_view part = std::string_view(test.Text).substr(from, to - from);
      // Small writes one part, a block the next, as the renderer mixes them.
      if (block) {
        file.WriteBlock(part);
      } else if (test.WriteSize > 0) {
        for (std::size_t at = 0; at < part.size(); at += test.WriteSize)
          file.Write(part.substr(at, test.WriteSize));
      } else {
        file.Write(part);
      }
      block = !block;
      from = to;
    }
    file.Commit();
  }
  EXPECT_EQ(folder.Read("a.html"), LinesText(test.Text));
}

INSTANTIATE_TEST_SUITE_P(BesideFile, BesideFileCuts, ::testing::ValuesIn(CutCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(BesideFile, UncommittedLeavesTheEarlierFileAndNoTemporary) {
  TTempFolder folder;
  const auto source = folder.Write("a.c", "int a;\r\n");
  folder.Write("a.html", "earlier\r\n");
  {
    TBesideFile file(source, ".html", 10);
    file.WriteBlock(std::string(TBesideFile::kLargestBuffer * 2, 'x'));
  }
  EXPECT_EQ(folder.Read("a.html"), "earlier\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            2);
}

}  // namespace
}  // namespace quillmar::cli
