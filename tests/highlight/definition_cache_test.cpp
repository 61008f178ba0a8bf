// SPDX-License-Identifier: MIT
// Compiled definitions and the definitions' heads kept in a cache: read back
// while the definitions are what they were, made again when one changes or
// the cache is damaged, and never a different highlighting for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "highlight/definitions.h"
#include "tests/support/temp_folder.h"

namespace quillmar {
namespace {

using test::TTempFolder;

// A language of one keyword list.
std::string Definition(std::string_view id, std::string_view keyword) {
  return std::string("<?xml version=\"1.0\"?>\n<language id=\"") + std::string(id) +
         "\" name=\"Kept\" version=\"2.0\" _section=\"Other\">\n"
         "  <metadata><property name=\"globs\">*.kept</property></metadata>\n"
         "  <styles><style id=\"keyword\" name=\"Keyword\"/></styles>\n"
         "  <definitions>\n"
         "    <context id=\"keyword\" style-ref=\"keyword\"><keyword>" +
         std::string(keyword) +
         "</keyword></context>\n"
         "    <context id=\"" +
         std::string(id) + "\"><include><context ref=\"keyword\"/></include></context>\n"
         "  </definitions>\n</language>\n";
}

// The runs of the text as "begin-end style" lines.
std::string Runs(const TDefinitionFiles& files, std::string_view id, std::string_view text,
                 const std::filesystem::path& cache) {
  std::string out;
  ScanDefinedStyles(*CompileDefinitionCached(files, id, cache), text,
                    [&](std::size_t begin, std::size_t end, std::string_view style) {
                      out += std::to_string(begin) + "-" + std::to_string(end) + " ";
                      out += style;
                      out += '\n';
                    });
  return out;
}

// A file written again gets a time of change of its own, even on a file
// system that keeps whole seconds.
void Rewrite(const TTempFolder& folder, const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = folder.Path() / name;
  const auto before = std::filesystem::last_write_time(path);
  folder.Write(name, bytes);
  if (std::filesystem::last_write_time(path) == before)
    std::filesystem::last_write_time(path, before + std::chrono::seconds(2));
}

TEST(DefinitionCache, GivesWhatTheDefinitionGivesAndFollowsItsChanges) {
  TTempFolder definitions, cache;
  definitions.Write("kept.lang", Definition("kept", "alpha"));
  const TDefinitionFiles files({definitions.Path()});
  const std::string text = "alpha beta\n";
  const std::string fresh = Runs(files, "kept", text, {});
  ASSERT_EQ(fresh, "0-5 kept:keyword\n");

  EXPECT_EQ(Runs(files, "kept", text, cache.Path()), fresh);
  ASSERT_TRUE(std::filesystem::exists(cache.Path() / "kept.bin"));
  EXPECT_EQ(Runs(files, "kept", text, cache.Path()), fresh);  // read back

  // A changed definition is compiled again, whatever the cache holds.
  Rewrite(definitions, "kept.lang", Definition("kept", "beta"));
  EXPECT_EQ(Runs(files, "kept", text, cache.Path()), "6-10 kept:keyword\n");
}

TEST(DefinitionCache, ADamagedCacheIsMadeAgain) {
  TTempFolder definitions, cache;
  definitions.Write("kept.lang", Definition("kept", "alpha"));
  const TDefinitionFiles files({definitions.Path()});
  const std::string text = "alpha\n";
  const std::string fresh = Runs(files, "kept", text, cache.Path());
  const std::filesystem::path kept = cache.Path() / "kept.bin";
  std::string bytes;
  {
    std::ifstream in(kept, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 100u);
  // A byte of the compiled expressions changed: PCRE2 would trust it.
  const std::size_t code = bytes.find("S2RP");  // their stream's mark, as the machine orders it
  ASSERT_NE(code, std::string::npos);
  std::string changed_code = bytes;
  changed_code[std::min(code + 1200, bytes.size() - 1)] ^= 0x5A;
  for (const std::string& damaged :
       {bytes.substr(0, bytes.size() / 2), bytes + "x", std::string(bytes.size(), '\xff'),
        std::string(), changed_code}) {
    cache.Write("kept.bin", damaged);
    EXPECT_EQ(Runs(files, "kept", text, cache.Path()), fresh);
  }
}

TEST(DefinitionCache, TheHeadsFollowAFolderThatChanges) {
  TTempFolder definitions, cache;
  definitions.Write("one.lang", Definition("one", "a"));
  {
    const TDefinitionFiles files = TDefinitionFiles::Cached({definitions.Path()}, cache.Path());
    ASSERT_EQ(files.All().size(), 1u);
  }
  ASSERT_TRUE(std::filesystem::exists(cache.Path() / "heads.bin"));
  EXPECT_EQ(TDefinitionFiles::Cached({definitions.Path()}, cache.Path()).All().size(), 1u);

  // A definition added, and one whose globs change.
  const auto folder_time = std::filesystem::last_write_time(definitions.Path());
  definitions.Write("two.lang", Definition("two", "b"));
  if (std::filesystem::last_write_time(definitions.Path()) == folder_time)
    std::filesystem::last_write_time(definitions.Path(), folder_time + std::chrono::seconds(2));
  std::string changed = Definition("one", "a");
  changed.replace(changed.find("*.kept"), 6, "*.one");
  Rewrite(definitions, "one.lang", changed);
  const TDefinitionFiles files = TDefinitionFiles::Cached({definitions.Path()}, cache.Path());
  ASSERT_EQ(files.All().size(), 2u);
  ASSERT_NE(files.OfFileName("x.one"), nullptr);
  EXPECT_EQ(files.OfFileName("x.one")->Id, "one");
}

}  // namespace
}  // namespace quillmar
