// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

#include "base/ascii.h"
#include "base/data_file.h"
#include "base/xml_reader.h"
#include "highlight/binary_file.h"
#include "highlight/definitions.h"

namespace quillmar {

namespace {

// Finds the .lang files of a list of folders and answers which definition fits an id, a name, a
// file name or a script's first line. ReadHeader turns the head of one file into a
// TDefinitionFile; Folder keeps those of one folder, and ReadAll joins the folders into one list,
// or takes that list from a cache file. WithId tries to get by with one file before it falls back
// on ReadAll. The lists are filled on demand under FLock, which callers of Folder and ReadAll must
// already hold. SystemDefinition stands on top and keeps each compiled language for the whole
// process.
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // With <= the piece after the last separator is taken too. "*.c; *.h" gives "*.c" with end 3,
  // then " *.h" with end 8, trimmed to "*.h"; start becomes 9 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(";,", start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view item = text.substr(start, end - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\n' || item.front() == '\t'))
      item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\n' || item.back() == '\t'))
      item.remove_suffix(1);
    // Doubled or trailing separators leave empty pieces, which are dropped: an empty glob would
    // match an empty file name.
    if (!item.empty())
      items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

// What a definition says of itself: its root's attributes and its metadata,
// read from the text up to its styles or definitions, so that the contexts of
// every language are not read to list them.
std::optional<TDefinitionFile> ReadHeader(const std::filesystem::path& path) {
  // The head is in the first few KB: listing every language reads those
  // alone, and the whole of a file only where its metadata runs on.
  std::string text;
  {
    // Without O_NONBLOCK, opening a FIFO that bears the name would wait until something writes to
    // it.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
      return std::nullopt;
    char head[8192];
    const ssize_t got = read(file, head, sizeof head);
    close(file);
    if (got < 0)
      return std::nullopt;
    text.assign(head, static_cast<std::size_t>(got));
  }
  // A buffer that is not full is taken as the whole file. In a full one, any of the three tags
  // shows that the head ends within it.
  if (text.size() == 8192 && text.find("</metadata>") == std::string::npos &&
      text.find("<styles") == std::string::npos && text.find("<definitions") == std::string::npos) {
    try {
      text = ReadDataFile(path);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  const std::size_t root = text.find("<language");
  if (root == std::string::npos)
    return std::nullopt;
  std::size_t end = text.find("</metadata>", root);
  if (end != std::string::npos) {
    end += std::string_view("</metadata>").size();
  } else {
    // No metadata: the root's start tag alone.
    end = text.find('>', root);
    if (end == std::string::npos)
      return std::nullopt;
    if (text[end - 1] == '/')
      --end;
    ++end;
  }
  std::string head = text.substr(root, end - root);
  if (head.find("</metadata>") == std::string::npos && head.back() != '>')
    return std::nullopt;
  // The cut leaves the root element open, so its end tag is put back to make the piece well-formed
  // XML for ReadXml.
  head += "</language>";
  TXmlElement language;
  try {
    language = ReadXml(head);
  } catch (const TXmlError&) {
    return std::nullopt;
  }
  // A root without a version is turned away like one of another version, as the fallback is an
  // empty string.
  if (language.Name != "language" || language.AttributeOr("version", "") != "2.0")
    return std::nullopt;
  TDefinitionFile file;
  file.Path = path;
  file.Id = language.AttributeOr("id", "");
  if (file.Id.empty())
    return std::nullopt;
  // The inner call supplies the fallback: name, then _name, then the id, so a listed definition
  // has a name even if its file gives none.
  file.Name = language.AttributeOr("name", language.AttributeOr("_name", file.Id));
  file.Section = language.AttributeOr("section", language.AttributeOr("_section", "Other"));
  file.Hidden = language.AttributeOr("hidden", "false") == "true";
  // Other properties are passed over. If globs or mimetypes stands twice, the later list replaces
  // the earlier one.
  if (const TXmlElement* metadata = language.Child("metadata"))
    for (const TXmlElement* property : metadata->Children("property")) {
      const std::string name = property->AttributeOr("name", "");
      if (name == "globs")
        file.Globs = SplitList(property->Text());
      else if (name == "mimetypes")
        file.MimeTypes = SplitList(property->Text());
    }
  return file;
}

// Tells a glob that is one fixed name from a pattern, for the rank in OfFileName.
bool HasWildcards(std::string_view glob) {
  return glob.find_first_of("*?[") != std::string_view::npos;
}

}  // namespace

// The order is the precedence: ReadAll keeps the first definition of an id, so the user's own
// folder comes before the system's. A null or empty data_dirs stands for the two default folders.
// "/opt/share::rel" adds only the folder below /opt/share, since the second piece is empty and the
// third relative.
std::vector<std::filesystem::path> DefinitionFolders(const TUserFolders& user,
                                                     const char* data_dirs) {
  const std::filesystem::path below = std::filesystem::path("gtksourceview-5") / "language-specs";
  std::vector<std::filesystem::path> folders;
  if (!user.DataHome.empty())
    folders.push_back(user.DataHome / below);
  const std::string dirs =
      data_dirs && *data_dirs ? std::string(data_dirs) : std::string("/usr/local/share:/usr/share");
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos)
      end = dirs.size();
    // Only absolute folders count: a relative one would depend on where the
    // program happens to be started.
    if (end > start && dirs[start] == '/')
      folders.push_back(std::filesystem::path(dirs.substr(start, end - start)) / below);
    start = end + 1;
  }
  return folders;
}

// getenv gives null for an unset variable, which the other overload takes as the defaults.
std::vector<std::filesystem::path> DefinitionFolders() {
  return DefinitionFolders(TUserFolders::FromEnvironment(), std::getenv("XDG_DATA_DIRS"));
}

TDefinitionFiles::TDefinitionFiles(std::vector<std::filesystem::path> folders)
    : FFolders(std::move(folders)) {}

// Only the settings are copied. The mutex cannot be, and pointers already handed out lead into the
// other object's lists, so the copy starts unread and fills its own.
TDefinitionFiles::TDefinitionFiles(const TDefinitionFiles& other)
    : FFolders(other.FFolders), FCacheFile(other.FCacheFile) {}

// Expects FLock held and an index below the number of folders. A null entry means not read yet.
// Each list sits behind its own pointer and is not changed once stored, so WithId can hand out
// pointers to its elements.
const std::vector<TDefinitionFile>& TDefinitionFiles::Folder(std::size_t index) const {
  if (FFolderFiles.size() < FFolders.size())
    FFolderFiles.resize(FFolders.size());
  if (!FFolderFiles[index]) {
    auto files = std::make_unique<std::vector<TDefinitionFile>>();
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    // With the error_code forms a missing or unreadable folder gives an empty list instead of an
    // exception. That empty list is kept as well, so the folder is not tried again.
    for (std::filesystem::directory_iterator it(FFolders[index], error), end;
         !error && it != end; it.increment(error))
      if (it->path().extension() == ".lang" && it->is_regular_file(error))
        paths.push_back(it->path());
    // A directory is listed in no set order. Sorting makes the same file win each time where two
    // in one folder claim one id.
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths)
      if (std::optional<TDefinitionFile> file = ReadHeader(path))
        files->push_back(std::move(*file));
    FFolderFiles[index] = std::move(files);
  }
  return *FFolderFiles[index];
}

namespace {

// The heads of all definitions kept in the user's cache, with the stamps of
// their folders and files: listing them or matching a name's globs then
// reads one file and looks at the others' sizes and times alone.
constexpr std::string_view kHeadsMagic = "quillmar definition heads 1\n";

// The fields must be written in just the order and widths in which ReadHeads takes them; a change
// to one needs the same change to the other and a new kHeadsMagic, or old cache files would be
// misread.
void WriteHeads(const std::filesystem::path& path, const std::vector<std::filesystem::path>& folders,
                const std::vector<TDefinitionFile>& files) {
  TBinaryWriter out;
  out.Text(kHeadsMagic);
  out.Number(static_cast<std::uint32_t>(folders.size()));
  for (const std::filesystem::path& folder : folders) {
    out.Text(folder.string());
    out.Number(StampOf(folder).ChangedNs);
  }
  out.Number(static_cast<std::uint32_t>(files.size()));
  auto list = [&out](const std::vector<std::string>& items) {
    out.Number(static_cast<std::uint32_t>(items.size()));
    for (const std::string& item : items)
      out.Text(item);
  };
  for (const TDefinitionFile& file : files) {
    const TFileStamp stamp = StampOf(file.Path);
    out.Text(file.Path.string());
    // Editing a file in place need not touch its folder's time, so each file carries a size and
    // time of its own beside the folder's stamp.
    out.Number(stamp.Size);
    out.Number(stamp.ChangedNs);
    out.Text(file.Id);
    out.Text(file.Name);
    out.Text(file.Section);
    out.Number(static_cast<std::uint8_t>(file.Hidden));
    list(file.Globs);
    list(file.MimeTypes);
  }
  WriteCacheFile(path, out.Bytes());
}

// All or nothing: one difference in folders, stamps or length gives nullopt, and ReadAll then
// reads the definitions and writes the cache again. What is returned is already merged and sorted,
// as WriteHeads was given it.
std::optional<std::vector<TDefinitionFile>> ReadHeads(
    const std::filesystem::path& path, const std::vector<std::filesystem::path>& folders) {
  const std::optional<std::string> bytes = ReadCacheFile(path);
  if (!bytes)
    return std::nullopt;
  TBinaryReader in(*bytes);
  if (in.Text() != kHeadsMagic || in.Count() != folders.size())
    return std::nullopt;
  // Compared in order, since the same folders in another order could let another file win an id.
  for (const std::filesystem::path& folder : folders)
    if (in.Text() != folder.string() || in.Number<std::int64_t>() != StampOf(folder).ChangedNs)
      return std::nullopt;
  std::vector<TDefinitionFile> files;
  const std::uint32_t count = in.Count();
  auto list = [&in] {
    std::vector<std::string> items;
    const std::uint32_t size = in.Count();
    // Good() in the condition keeps a damaged count from running the loop on after the bytes have
    // given out.
    for (std::uint32_t i = 0; i < size && in.Good(); ++i)
      items.push_back(in.Text());
    return items;
  };
  for (std::uint32_t i = 0; i < count && in.Good(); ++i) {
    TDefinitionFile file;
    file.Path = in.Text();
    TFileStamp stamp;
    stamp.Size = in.Number<std::uint64_t>();
    stamp.ChangedNs = in.Number<std::int64_t>();
    // The stamp is checked before the rest of the entry is read, so one changed or removed
    // definition drops the whole cache at once.
    if (!in.Good() || stamp.ChangedNs < 0 || !(StampOf(file.Path) == stamp))
      return std::nullopt;
    file.Id = in.Text();
    file.Name = in.Text();
    file.Section = in.Text();
    file.Hidden = in.Number<std::uint8_t>() != 0;
    file.Globs = list();
    file.MimeTypes = list();
    files.push_back(std::move(file));
  }
  // Bytes left over mean that the layout was not the expected one, even if each read succeeded.
  if (!in.Good() || !in.AtEnd())
    return std::nullopt;
  return files;
}

}  // namespace

// Expects FLock held, and does its work once per object. After that FFiles stays as it is, which
// lets references to it be used without the lock.
void TDefinitionFiles::ReadAll() const {
  if (FRead)
    return;
  FRead = true;
  if (!FCacheFile.empty())
    if (std::optional<std::vector<TDefinitionFile>> files = ReadHeads(FCacheFile, FFolders)) {
      FFiles = std::move(*files);
      return;
    }
  // The first folder that has an id wins: a python3 in the user's folder hides the one in
  // /usr/share. Entries are copied, so pointers into Folder's lists stay good.
  for (std::size_t folder = 0; folder < FFolders.size(); ++folder)
    for (const TDefinitionFile& file : Folder(folder))
      if (std::none_of(FFiles.begin(), FFiles.end(),
                       [&](const TDefinitionFile& f) { return f.Id == file.Id; }))
        FFiles.push_back(file);
  std::stable_sort(FFiles.begin(), FFiles.end(),
                   [](const TDefinitionFile& a, const TDefinitionFile& b) { return a.Id < b.Id; });
  if (!FCacheFile.empty())
    WriteHeads(FCacheFile, FFolders, FFiles);
}

// Nothing is read here, only the cache file's path is set. An empty cache_folder leaves that path
// empty, and ReadAll then neither reads nor writes a cache.
TDefinitionFiles TDefinitionFiles::Cached(std::vector<std::filesystem::path> folders,
                                          const std::filesystem::path& cache_folder) {
  TDefinitionFiles files(std::move(folders));
  if (!cache_folder.empty())
    files.FCacheFile = cache_folder / "heads.bin";
  return files;
}

// Made on the first call, which C++ guards against a race between threads. The environment is read
// then, so later changes to XDG_DATA_DIRS are not seen.
const TDefinitionFiles& TDefinitionFiles::System() {
  static const TDefinitionFiles files = Cached(DefinitionFolders(), DefinitionCacheFolder());
  return files;
}

// The reference outlives the lock; that holds because FFiles is not altered after ReadAll has
// filled it.
const std::vector<TDefinitionFile>& TDefinitionFiles::All() const {
  const std::lock_guard<std::mutex> hold(FLock);
  ReadAll();
  return FFiles;
}

// Until the heads are read, a .lang file counts by its name alone, even one whose head ReadHeader
// would turn away.
bool TDefinitionFiles::Empty() const {
  const std::lock_guard<std::mutex> hold(FLock);
  if (FRead)
    return FFiles.empty();
  if (!FByName.empty())
    return false;
  // A look at the folders' names alone: a definition there is read when it
  // is asked for, not to know that there is one.
  for (const std::filesystem::path& folder : FFolders) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
      if (it->path().extension() == ".lang" && it->is_regular_file(error))
        return false;
  }
  return true;
}

// The same id may be answered from FByName at first and from FFiles once all heads are read, so
// compare definitions by Id and not by address.
const TDefinitionFile* TDefinitionFiles::WithId(std::string_view id) const {
  const std::lock_guard<std::mutex> hold(FLock);
  if (FRead) {
    for (const TDefinitionFile& file : FFiles)
      if (file.Id == id)
        return &file;
    return nullptr;
  }
  for (const TDefinitionFile& file : FByName)
    if (file.Id == id)
      return &file;
  // As <id>.lang, which is how definitions are named, in the first folder
  // that holds it, unless a folder before that one holds the id under
  // another name; else among the heads of all of them.
  const bool a_name = !id.empty() && id.find('/') == std::string_view::npos && id != "." &&
                      id != "..";
  // The id becomes part of a path here. An empty one, a dot name or one with a slash could name
  // something other than a file of that folder, so it is looked for among the heads only.
  for (std::size_t folder = 0; a_name && folder < FFolders.size(); ++folder) {
    std::error_code error;
    const std::filesystem::path path = FFolders[folder] / (std::string(id) + ".lang");
    if (!std::filesystem::is_regular_file(path, error))
      continue;
    std::optional<TDefinitionFile> file = ReadHeader(path);
    // The file's name is only a hint and the id inside decides: python.lang with another id is
    // passed over and the next folder tried.
    if (!file || file->Id != id)
      continue;
    // Keeps the precedence of ReadAll at the cost of reading the earlier folders' heads: for a
    // file found in the third folder, those of the first two.
    for (std::size_t before = 0; before < folder; ++before)
      for (const TDefinitionFile& other : Folder(before))
        if (other.Id == id)
          return &other;
    FByName.push_back(std::move(*file));
    return &FByName.back();
  }
  // Not All(), which would lock FLock a second time on this thread; std::mutex does not allow
  // that.
  ReadAll();
  for (const TDefinitionFile& file : FFiles)
    if (file.Id == id)
      return &file;
  return nullptr;
}

// Goes from strict to loose: the exact id, the id in any case, then the shown name of those not
// hidden. With id cpp and name C++, "CPP" is found by the second pass and "c++" by the third.
// FLock is not held here, as WithId and All each take it.
const TDefinitionFile* TDefinitionFiles::Named(std::string_view name) const {
  if (const TDefinitionFile* file = WithId(name))
    return file;
  for (const TDefinitionFile& file : All())
    if (EqualsNoCase(file.Id, name))
      return &file;
  for (const TDefinitionFile& file : All())
    if (!file.Hidden && EqualsNoCase(file.Name, name))
      return &file;
  return nullptr;
}

// Expects a bare name: the glob Makefile does not match a path that ends in it. The highest rank
// wins, and null means that no glob matched.
const TDefinitionFile* TDefinitionFiles::OfFileName(std::string_view file_name) const {
  // fnmatch needs a terminated string, which a string_view does not promise.
  const std::string name(file_name);
  const TDefinitionFile* best = nullptr;
  std::size_t best_rank = 0;
  for (const TDefinitionFile& file : All())
    for (const std::string& glob : file.Globs)
      if (fnmatch(glob.c_str(), name.c_str(), 0) == 0) {
        // A name of its own (Makefile, CMakeLists.txt) says more than a
        // pattern, a longer pattern (*.desktop.in) more than a shorter.
        const std::size_t rank = (HasWildcards(glob) ? 0 : 1u << 20) + glob.size();
        // Of two that claim one name, a language's later version (python3
        // beside python) goes first.
        const bool later = best && rank == best_rank && file.Id.size() > best->Id.size() &&
                           file.Id.compare(0, best->Id.size(), best->Id) == 0;
        // CMakeLists.txt ranks 1048576 + 14 against 5 for *.txt. On a tie the earlier id stays,
        // except that python3 replaces python for *.py: both rank 4, and the longer id begins with
        // the shorter.
        if (!best || rank > best_rank || later) {
          best = &file;
          best_rank = rank;
        }
      }
  return best;
}

// Reads the interpreter from a #! line. "#!/usr/bin/env -S python3.11" gives env, then skips -S
// and goes on with python3.11. Null when the line is no such line or no definition fits.
const TDefinitionFile* TDefinitionFiles::OfFirstLine(std::string_view line) const {
  if (line.substr(0, 2) != "#!")
    return nullptr;
  line.remove_prefix(2);
  auto next_word = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    std::size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
           line[end] != '\n')
      ++end;
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
  };
  std::string_view program = next_word();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole word.
  program = program.substr(program.rfind('/') + 1);
  if (program == "env") {
    program = next_word();
    while (!program.empty() && program.front() == '-')  // env -S
      program = next_word();
  }
  // The interpreters whose language goes by another id.
  struct TAlias {
    std::string_view Program, Id;
  };
  // Asked before the word itself is tried as an id, so python gives python3 where that is
  // installed and the definition python otherwise.
  constexpr TAlias kAliases[] = {{"bash", "sh"},   {"dash", "sh"},     {"ksh", "sh"},
                                 {"zsh", "sh"},    {"node", "js"},     {"nodejs", "js"},
                                 {"gawk", "awk"},  {"mawk", "awk"},    {"nawk", "awk"},
                                 {"make", "makefile"}, {"pwsh", "powershell"}, {"tclsh", "tcl"},
                                 {"wish", "tcl"},  {"runghc", "haskell"}, {"ruby", "ruby"},
                                 {"php", "php"},   {"lua", "lua"},     {"perl", "perl"},
                                 {"python", "python3"}, {"python2", "python"}};
  std::string name(program);
  // Each round drops one trailing character: python3.11, python3.1, "python3.", then python3,
  // which is found if installed.
  while (!name.empty()) {
    for (const TAlias& alias : kAliases)
      if (name == alias.Program)
        if (const TDefinitionFile* file = WithId(alias.Id))
          return file;
    if (const TDefinitionFile* file = WithId(name))
      return file;
    // python3.11, then python3, then python.
    const std::size_t cut = name.find_last_of(".0123456789-");
    // Ends at the first name whose last character is no digit, dot or dash, so a letter is never
    // cut off and an unknown program gives null.
    if (cut == std::string::npos || cut + 1 != name.size())
      break;
    name.pop_back();
  }
  return nullptr;
}

// The lock is held through the compilation, so two threads that want one language compile it once;
// a thread that wants another language waits too.
std::shared_ptr<const TDefinedLanguage> SystemDefinition(std::string_view id) {
  static std::mutex lock;
  // Kept to the program's end, never freed: freeing each language's tables
  // as the program ends took a twentieth of converting a small file.
  static auto& compiled =
      *new std::map<std::string, std::shared_ptr<const TDefinedLanguage>, std::less<>>;
  const std::lock_guard<std::mutex> hold(lock);
  if (const auto it = compiled.find(id); it != compiled.end())
    return it->second;
  const TDefinitionFiles& files = TDefinitionFiles::System();
  // Only when nothing is installed at all does the message name the package. An unknown id beside
  // other definitions goes on to the compiler, whose error names that id.
  if (!files.WithId(id) && files.Empty())
    throw TDefinitionError("No language definitions are installed: the package " +
                           std::string(kDefinitionsPackage) + " holds them");
  std::shared_ptr<const TDefinedLanguage> language =
      CompileDefinitionCached(files, id, DefinitionCacheFolder());
  // Reached only on success: a compilation that throws leaves no entry, and the next call tries
  // again.
  compiled.emplace(std::string(id), language);
  return language;
}

}  // namespace quillmar
