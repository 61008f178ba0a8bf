// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_folders.h"
#include "highlight/token_kind.h"

namespace quillmar {

class TCodeRenderer;

// The desktop's language definitions (GtkSourceView's .lang files, format
// version 2): what each says of itself, found without reading its contexts.
struct TDefinitionFile {
  std::filesystem::path Path;
  std::string Id;       // "python3"
  std::string Name;     // "Python 3"
  std::string Section;  // "Script", "Source", "Markup", "Other"
  bool Hidden = false;  // a definition other definitions use, not a language of its own
  std::vector<std::string> Globs;      // "*.py", "Makefile", "*.[ch]"
  std::vector<std::string> MimeTypes;  // "text/x-python"
};

// A definition that cannot be read, or names what is not there.
class TDefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folders the definitions are looked for in: language-specs of
// gtksourceview-5 under the user's data folder ($XDG_DATA_HOME) first, then
// under each of $XDG_DATA_DIRS (/usr/local/share:/usr/share when unset).
std::vector<std::filesystem::path> DefinitionFolders(const TUserFolders& user,
                                                     const char* data_dirs);
std::vector<std::filesystem::path> DefinitionFolders();

// The package that holds the definitions, for messages when there are none.
inline constexpr std::string_view kDefinitionsPackage = "libgtksourceview-5-common";

// Every definition of the folders, the first of an id winning, in the order
// of their ids. A file that cannot be read or is not a definition is passed
// over. The folders are read only as far as asked: a definition asked for by
// its id is looked for as <id>.lang first, so that converting a file of one
// language (or C/C++) does not read the heads of all of them; listing them,
// a name or a file name's glob reads them all, once.
class TDefinitionFiles {
 public:
  TDefinitionFiles() = default;
  explicit TDefinitionFiles(std::vector<std::filesystem::path> folders);
  TDefinitionFiles(const TDefinitionFiles& other);
  // The same, the heads of all of them kept in cache_folder (none: empty).
  static TDefinitionFiles Cached(std::vector<std::filesystem::path> folders,
                                 const std::filesystem::path& cache_folder);
  // Of DefinitionFolders(), cached in DefinitionCacheFolder().
  static const TDefinitionFiles& System();
  const std::vector<std::filesystem::path>& Folders() const { return FFolders; }

  const std::vector<TDefinitionFile>& All() const;
  // No definition in any folder: the package is not installed.
  bool Empty() const;
  // By id or name, in any letter case (hidden ones by id alone).
  const TDefinitionFile* Named(std::string_view name) const;
  const TDefinitionFile* WithId(std::string_view id) const;
  // The language a file's name picks by the definitions' globs: a glob
  // without wildcards (Makefile) before one with, a longer before a shorter.
  const TDefinitionFile* OfFileName(std::string_view file_name) const;
  // The language a first line of "#!" names: its interpreter (after env),
  // without a version (python3.11 is python3, then python).
  const TDefinitionFile* OfFirstLine(std::string_view first_line) const;

 private:
  // Under FLock.
  void ReadAll() const;
  const std::vector<TDefinitionFile>& Folder(std::size_t index) const;

  std::vector<std::filesystem::path> FFolders;
  std::filesystem::path FCacheFile;  // of the heads; none: not kept
  mutable std::mutex FLock;
  mutable bool FRead = false;
  mutable std::vector<TDefinitionFile> FFiles;  // all, once read
  // Each folder's definitions, in the order of their paths, once read.
  mutable std::vector<std::unique_ptr<std::vector<TDefinitionFile>>> FFolderFiles;
  mutable std::deque<TDefinitionFile> FByName;  // found as <id>.lang
};

// A definition compiled for highlighting: its contexts, their regular
// expressions (PCRE2, with its JIT), and the styles they mark.
class TDefinedLanguage;

// The language of the id with every definition it refers to, compiled.
// Throws TDefinitionError with the file and what is wrong.
std::shared_ptr<const TDefinedLanguage> CompileDefinition(const TDefinitionFiles& files,
                                                          std::string_view id);

// The same, kept compiled in the cache folder, one file a language: read
// back where the definitions it was made from, their folders and this
// program are what they were, else made again and the file replaced. An
// empty folder keeps nothing.
std::shared_ptr<const TDefinedLanguage> CompileDefinitionCached(
    const TDefinitionFiles& files, std::string_view id, const std::filesystem::path& cache_folder);

// The language of the id among the system's definitions, compiled once (and
// kept in the user's cache, DefinitionCacheFolder) for the conversions after. Throws TDefinitionError with a message a
// user should read: no definitions installed (naming the package), no
// definition of the id, a definition at fault.
std::shared_ptr<const TDefinedLanguage> SystemDefinition(std::string_view id);

// Whether this build can highlight with definitions at all.
bool DefinitionsSupported();

std::string_view DefinedLanguageId(const TDefinedLanguage& language);
std::string_view DefinedLanguageName(const TDefinedLanguage& language);

// Highlights text with the language into the renderer: each run as the
// token kind its style is shown as.
void ScanDefinedCode(const TDefinedLanguage& language, std::string_view text,
                     TCodeRenderer& renderer);

// The styles of the text's runs, by their full names (python3:keyword): the
// innermost context's where they nest. Begin and end are byte offsets; text
// that no style marks and line breaks are not told.
void ScanDefinedStyles(
    const TDefinedLanguage& language, std::string_view text,
    const std::function<void(std::size_t begin, std::size_t end, std::string_view style)>& run);

}  // namespace quillmar
