// SPDX-License-Identifier: MIT
#include "settings/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/char_class.h"
#include "base/shown_name.h"
#include "base/system.h"
#include "base/text_file.h"

namespace quillmar {

namespace {

constexpr std::size_t kMaxValueLength = 2047;

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

std::string_view Trim(std::string_view text) {
  std::size_t first = 0, end = text.size();
  while (first < end && IsBlank(text[first]))
    ++first;
  while (end > first && IsBlank(text[end - 1]))
    --end;
  return text.substr(first, end - first);
}

bool IsQuoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

std::size_t FirstNonBlank(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first]))
    ++first;
  return first;
}

// The name of a section header whose '[' is at first.
std::string_view SectionAt(std::string_view line, std::size_t first) {
  line.remove_prefix(first + 1);
  return Trim(line.substr(0, line.find(']')));
}

struct TKeyLine {
  std::string_view Key;
  std::size_t ValueStart;  // just after the '=' and the blanks that follow it
};

// The key of a line whose first non-blank byte is at first, if it is a key's.
std::optional<TKeyLine> KeyAt(std::string_view line, std::size_t first) {
  if (first == line.size() || line[first] == ';' || line[first] == '#' || line[first] == '[')
    return std::nullopt;
  std::size_t equals = line.find('=', first);
  if (equals == std::string_view::npos)
    return std::nullopt;
  std::string_view key = Trim(line.substr(first, equals - first));
  if (key.empty())
    return std::nullopt;
  std::size_t value_start = equals + 1;
  while (value_start < line.size() && IsBlank(line[value_start]))
    ++value_start;
  return TKeyLine{key, value_start};
}

std::optional<TKeyLine> KeyOf(std::string_view line) {
  return KeyAt(line, FirstNonBlank(line));
}

std::string DecodeValue(std::string_view stored) {
  stored = Trim(CutAtNul(stored));  // a value ends at a NUL
  if (IsQuoted(stored))
    stored = stored.substr(1, stored.size() - 2);
  return std::string(stored.substr(0, kMaxValueLength));
}

// Quotes exactly the values that reading would otherwise change, so that
// every value without a line break reads back as written.
std::string EncodeValue(std::string_view value) {
  bool blank_at_edge = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  if (!blank_at_edge && !IsQuoted(value))
    return std::string(value);
  std::string quoted(1, '"');
  quoted += value;
  quoted += '"';
  return quoted;
}

std::optional<int> ParseInteger(std::string_view text) {
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex)
    text.remove_prefix(2);
  std::string_view digits = text;
  if (!hex && !digits.empty() && (digits.front() == '-' || digits.front() == '+'))
    digits.remove_prefix(1);
  // from_chars takes a minus sign of its own, in any base; after our sign or
  // the hexadecimal prefix only digits may follow.
  if (digits.empty() || digits.front() == '-' || digits.front() == '+')
    return std::nullopt;
  std::string_view number = text.front() == '+' ? digits : text;
  int value = 0;
  auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, hex ? 16 : 10);
  if (error != std::errc() || end != number.data() + number.size())
    return std::nullopt;
  return value;
}

std::string FileText(const std::filesystem::path& path, bool must_read_existing) {
  std::error_code error;
  if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found)
    return {};
  // A FIFO or a device is never opened to wait for it: it is refused.
  if (must_read_existing)
    return ReadTextFile(path, TFileKinds::RegularOnly);
  try {
    return ReadTextFile(path, TFileKinds::RegularOnly);
  } catch (const std::exception&) {
    return {};  // an unreadable file reads like no file at all
  }
}

// A file that exists but cannot be read is not replaced: that would lose
// everything else it holds. For the same reason a rewrite keeps what follows a
// NUL byte, and the byte-order mark.
TIniText ReadForRewrite(const std::filesystem::path& path) {
  return TIniText(FileText(path, true));
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Eight bytes with A to Z lower-cased, every other byte left as it is.
std::uint64_t LowerAscii8(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = bytes & (0x7F * kOnes);
  // The top bit of each byte: at least 'A', more than 'Z', and no byte past ASCII.
  const std::uint64_t from_a = low7 + (0x80 - 'A') * kOnes;
  const std::uint64_t past_z = low7 + (0x80 - 'Z' - 1) * kOnes;
  const std::uint64_t upper = from_a & ~past_z & ~bytes & (0x80 * kOnes);
  return bytes | upper >> 2;
}

// The eight bytes of text from at on, lower-cased, zeros past its end.
std::uint64_t LowerWord(std::string_view text, std::size_t at) {
  std::uint64_t bytes = 0;
  if (text.size() - at >= 8)
    std::memcpy(&bytes, text.data() + at, 8);  // one load
  else
    std::memcpy(&bytes, text.data() + at, text.size() - at);
  return LowerAscii8(bytes);
}

// Names are hashed and compared eight bytes at a time: every key of a file is
// hashed as it is read, and every read looks up two names.
std::uint64_t HashNoCase(std::string_view text) {
  std::uint64_t hash = text.size() * 0x9E3779B97F4A7C15u;
  for (std::size_t at = 0; at < text.size(); at += 8) {
    hash = (hash ^ LowerWord(text, at)) * 0xC2B2AE3D27D4EB4Fu;
    hash ^= hash >> 29;
  }
  return hash;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t at = 0; at < a.size(); at += 8)
    if (LowerWord(a, at) != LowerWord(b, at))
      return false;
  return true;
}

// Names, compared without regard to ASCII case, each under an owner (a
// section's key under its section), to a number. The names are kept in the
// order added, and the hash slots hold only a part of the hash and where the
// name is: eight bytes a slot, so that a large file's table stays small and
// reading a file takes no allocation per key.
class TNameTable {
 public:
  static constexpr std::size_t kNone = SIZE_MAX;

  std::size_t Find(std::size_t owner, std::string_view name) const {
    if (FSlots.empty())
      return kNone;
    const std::uint64_t hash = HashOf(owner, name);
    for (std::size_t at = hash & FMask;; at = (at + 1) & FMask) {
      const TSlot slot = FSlots[at];
      if (slot.Entry == kFree)
        return kNone;
      if (slot.Check == Check(hash)) {
        const TEntry& entry = FEntries[slot.Entry];
        if (entry.Owner == owner && SameNoCase(entry.Name, name))
          return entry.Value;
      }
    }
  }

  std::size_t Size() const { return FEntries.size(); }

  // Room for this many names without growing.
  void Reserve(std::size_t names) {
    FEntries.reserve(names);
    if (2 * names > FSlots.size())
      Resize(std::bit_ceil(std::max<std::size_t>(16, 2 * names)));
  }

  // Adds the name unless the owner holds it already: the first one counts.
  // name must stay where it is while the table lives.
  bool Add(std::size_t owner, std::string_view name, std::size_t value) {
    if (2 * (FEntries.size() + 1) > FSlots.size())
      Resize(std::max<std::size_t>(16, FSlots.size() * 2));
    const std::uint64_t hash = HashOf(owner, name);
    for (std::size_t at = hash & FMask;; at = (at + 1) & FMask) {
      TSlot& slot = FSlots[at];
      if (slot.Entry == kFree) {
        slot = {Check(hash), static_cast<std::uint32_t>(FEntries.size())};
        FEntries.push_back({name, hash, owner, value});
        return true;
      }
      if (slot.Check == Check(hash)) {
        const TEntry& entry = FEntries[slot.Entry];
        if (entry.Owner == owner && SameNoCase(entry.Name, name))
          return false;
      }
    }
  }

 private:
  static constexpr std::uint32_t kFree = UINT32_MAX;  // more names than a file could hold
  struct TEntry {
    std::string_view Name;
    std::uint64_t Hash;
    std::size_t Owner;
    std::size_t Value;
  };
  struct TSlot {
    std::uint32_t Check = 0;  // the hash's top bits, which the slot's place does not say
    std::uint32_t Entry = kFree;
  };

  static std::uint64_t HashOf(std::size_t owner, std::string_view name) {
    const std::uint64_t hash = HashNoCase(name) ^ (owner + 1) * 0xD6E8FEB86659FD93u;
    return hash ^ hash >> 32;
  }
  static std::uint32_t Check(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  void Resize(std::size_t slots) {
    FSlots.assign(slots, TSlot{});
    FMask = slots - 1;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
      std::size_t at = FEntries[i].Hash & FMask;
      while (FSlots[at].Entry != kFree)
        at = (at + 1) & FMask;
      FSlots[at] = {Check(FEntries[i].Hash), static_cast<std::uint32_t>(i)};
    }
  }

  std::vector<TSlot> FSlots;
  std::vector<TEntry> FEntries;
  std::size_t FMask = 0;
};

// The first section of a name. Its lines are numbers into TData::Lines. Its
// keys are looked through when it is first read or written: most of a large
// settings file is other programs' sections, which are never read.
struct TSection {
  std::size_t InsertAt = 0;        // the file's line that new keys go before: after its last key
  std::size_t End = 0;             // the line of the next section's header, or the end
  bool Indexed = false;            // its keys are in the table, and InsertAt is found
  std::vector<std::size_t> Head;   // for a section not in the file: its blank line and header
  std::vector<std::size_t> Added;  // keys not in the file, in the order written
};

}  // namespace

// The file's lines stay where they are; keys and sections written since are
// kept apart and put in their places when the text is made again, so a write
// costs the same however long the file.
struct TIniText::TData {
  static constexpr std::size_t kSectionNames = 0;  // the owner of section names; keys: 1 + section

  std::string Text;  // as read, the byte-order mark included
  std::size_t BomSize = 0;
  std::vector<std::string_view> Lines;  // the file's, then those written since
  std::size_t FileLines = 0;
  std::deque<std::string> Written;  // the bytes of every line written since, never moved
  std::vector<TSection> Sections;   // the first of each name, in the order found
  TNameTable Names;                 // section names to sections, keys to their lines
  std::size_t LastOpen =
      TNameTable::kNone;  // the section the file ends in, if the first of its name
  std::vector<std::size_t> NewSections;

  std::size_t AddLine(std::string line) {
    Lines.push_back(Written.emplace_back(std::move(line)));
    return Lines.size() - 1;
  }

  std::size_t AddSection(std::string_view name, std::size_t begin) {
    if (!Names.Add(kSectionNames, name, Sections.size()))
      return TNameTable::kNone;
    Sections.push_back({begin, FileLines, false, {}, {}});
    return Sections.size() - 1;
  }

  // The section of that name, its keys in the table, or kNone.
  std::size_t IndexedSection(std::string_view name) {
    const std::size_t found = Names.Find(kSectionNames, name);
    if (found == TNameTable::kNone || Sections[found].Indexed)
      return found;
    TSection& section = Sections[found];
    section.Indexed = true;
    Names.Reserve(Names.Size() + (section.End - section.InsertAt) + 8);
    for (std::size_t i = section.InsertAt; i < section.End; ++i) {
      if (auto key = KeyAt(Lines[i], FirstNonBlank(Lines[i]))) {
        section.InsertAt = i + 1;
        Names.Add(1 + found, key->Key, i);
      }
    }
    return found;
  }

  void AddKey(std::size_t section, std::string_view key, std::string_view stored) {
    std::string text;
    text.reserve(key.size() + 1 + stored.size());
    text.append(key).append(1, '=').append(stored);
    const std::size_t line = AddLine(std::move(text));
    Sections[section].Added.push_back(line);
    Names.Add(1 + section, Lines[line].substr(0, key.size()), line);
  }

  // The line of the first key of that name in the first section of its name.
  std::size_t KeyLine(std::string_view section, std::string_view key) {
    const std::size_t found = IndexedSection(section);
    return found == TNameTable::kNone ? found : Names.Find(1 + found, key);
  }

  // What ends the text now: a new section goes after a blank line unless
  // the text ends in one, or is empty. Keys added to the last section end it
  // when its last key was the file's last line.
  bool EndsInBlank() const {
    if (!NewSections.empty())
      return false;
    if (LastOpen != TNameTable::kNone && !Sections[LastOpen].Added.empty() &&
        Sections[LastOpen].InsertAt == FileLines)
      return false;
    return FileLines == 0 || Trim(Lines[FileLines - 1]).empty();
  }
};

TIniText::TIniText() : FData(std::make_unique<TData>()) {}

TIniText::TIniText(std::string text) : FData(std::make_unique<TData>()) {
  TData& data = *FData;
  data.Text = std::move(text);
  std::string_view rest = data.Text;
  // A UTF-8 byte-order mark at the start is no part of the first line.
  if (rest.starts_with(kByteOrderMark)) {
    data.BomSize = kByteOrderMark.size();
    rest.remove_prefix(data.BomSize);
  }
  // Cut at CR LF, a lone CR or a lone LF, NUL bytes kept: a rewrite keeps
  // what follows a NUL. A break at the very end adds no empty line.
  using TLineBreaks = TByteSet<false, '\r', '\n'>;
  data.Lines.reserve(rest.size() / 24 + 1);  // about as many as a settings file has
  for (std::size_t start = 0; start < rest.size();) {
    const std::size_t end = TLineBreaks::FindFrom(rest, start);
    data.Lines.push_back(rest.substr(start, end - start));
    if (end == rest.size())
      break;
    start = end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1);
  }
  data.FileLines = data.Lines.size();

  // Only the section headers now; a section's keys when it is first used.
  std::size_t open = TNameTable::kNone;  // none in a later section of a name already seen
  for (std::size_t i = 0; i < data.FileLines; ++i) {
    const std::string_view line = data.Lines[i];
    const std::size_t first = FirstNonBlank(line);
    if (first == line.size() || line[first] != '[')
      continue;
    if (open != TNameTable::kNone)
      data.Sections[open].End = i;
    open = data.AddSection(SectionAt(line, first), i + 1);
  }
  data.LastOpen = open;
}

TIniText::TIniText(TIniText&&) noexcept = default;
TIniText& TIniText::operator=(TIniText&&) noexcept = default;
TIniText::~TIniText() = default;

std::string TIniText::ReadString(std::string_view section, std::string_view key,
                                 const std::string& default_value) const {
  const std::size_t line = FData->KeyLine(section, key);
  if (line == TNameTable::kNone)
    return default_value;
  const std::string_view text = FData->Lines[line];
  return DecodeValue(text.substr(KeyOf(text)->ValueStart));
}

int TIniText::ReadInteger(std::string_view section, std::string_view key, int default_value) const {
  return ParseInteger(ReadString(section, key, {})).value_or(default_value);
}

bool TIniText::ReadBool(std::string_view section, std::string_view key, bool default_value) const {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

void TIniText::Set(std::string_view section, std::string_view key, std::string_view stored) {
  TData& data = *FData;
  const std::size_t found = data.IndexedSection(section);
  if (found != TNameTable::kNone) {
    const std::size_t line = data.Names.Find(1 + found, key);
    if (line == TNameTable::kNone) {
      data.AddKey(found, key, stored);
      return;
    }
    // The text up to the value stays as it stands; a value that stays as it
    // is, as most do when settings are saved, costs nothing.
    const std::string_view old = data.Lines[line];
    const std::string_view kept = old.substr(0, KeyOf(old)->ValueStart);
    if (old.substr(kept.size()) == stored)
      return;
    std::string text;
    text.reserve(kept.size() + stored.size());
    text.append(kept).append(stored);
    data.Lines[line] = data.Written.emplace_back(std::move(text));
    return;
  }
  std::vector<std::size_t> head;
  if (!data.EndsInBlank())
    head.push_back(data.AddLine(std::string()));
  std::string header = "[";
  header.append(section).append("]");
  head.push_back(data.AddLine(std::move(header)));
  const std::size_t added =
      data.AddSection(data.Lines[head.back()].substr(1, section.size()), data.FileLines);
  data.Sections[added].Indexed = true;
  data.Sections[added].Head = std::move(head);
  data.NewSections.push_back(added);
  data.AddKey(added, key, stored);
}

std::string TIniText::Text() const {
  const TData& data = *FData;
  std::vector<const TSection*> grown;  // sections of the file with keys added, in file order
  for (const TSection& section : data.Sections)
    if (!section.Added.empty() && section.Head.empty())
      grown.push_back(&section);

  std::string text(data.Text, 0, data.BomSize);
  text.reserve(data.Text.size() + data.FileLines + 64 * (data.Lines.size() - data.FileLines + 1));
  auto add = [&](std::size_t line) {
    text += data.Lines[line];
    text += "\r\n";
  };
  auto next = grown.begin();
  for (std::size_t i = 0; i <= data.FileLines; ++i) {
    for (; next != grown.end() && (*next)->InsertAt == i; ++next)
      for (std::size_t line : (*next)->Added)
        add(line);
    if (i < data.FileLines)
      add(i);
  }
  for (std::size_t section : data.NewSections) {
    for (std::size_t line : data.Sections[section].Head)
      add(line);
    for (std::size_t line : data.Sections[section].Added)
      add(line);
  }
  return text;
}

namespace {

// Names that would not read back as themselves, or would break the file,
// are a programming error.
bool Holds(std::string_view text, std::string_view bytes) {
  for (char ch : bytes)
    if (std::memchr(text.data(), ch, text.size()) != nullptr)
      return true;
  return false;
}

void CheckName(std::string_view name, std::string_view forbidden, std::string_view forbidden_first,
               const char* what) {
  bool storable = !name.empty() && Trim(name).size() == name.size() && !Holds(name, forbidden) &&
                  forbidden_first.find(name.front()) == std::string_view::npos;
  if (!storable)
    throw std::invalid_argument("Not a usable INI " + std::string(what) + ": \"" +
                                std::string(name) + "\"");
}

}  // namespace

// A turn at writing the file: an exclusive lock on it, taken again on the
// file that replaced it if a writer renamed one over it meanwhile. Nothing is
// locked while there is no file (the first writer makes it by a rename,
// whole), or where the file system has no locks; a writer that keeps its turn
// for ever (a stopped process) is waited for a while, then gone on without.
class TIniFile::TWriteTurn {
 public:
  explicit TWriteTurn(const std::filesystem::path& path) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int tries = 0; tries < 100; ++tries) {
      // Looked at first: a device or a FIFO is never opened here.
      struct stat named {};
      if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return;
      FFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (FFd < 0)
        return;  // one this user cannot read: the read says so
      while (const int error = TryLockFile(FFd)) {
        if ((error != EWOULDBLOCK && error != EINTR) ||
            std::chrono::steady_clock::now() > give_up) {
          Release();
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      struct stat held {
      }, now{};
      if (::fstat(FFd, &held) == 0 && ::stat(path.c_str(), &now) == 0 &&
          held.st_dev == now.st_dev && held.st_ino == now.st_ino)
        return;
      Release();  // replaced while this one waited
    }
  }
  ~TWriteTurn() { Release(); }
  TWriteTurn(const TWriteTurn&) = delete;
  TWriteTurn& operator=(const TWriteTurn&) = delete;

 private:
  void Release() {
    if (FFd >= 0)
      ::close(FFd);  // which ends the lock
    FFd = -1;
  }

  int FFd = -1;
};

TIniFile::TIniFile(std::filesystem::path path) : FPath(std::move(path)) {}
TIniFile::TIniFile(TIniFile&&) noexcept = default;
TIniFile& TIniFile::operator=(TIniFile&&) noexcept = default;
TIniFile::~TIniFile() = default;

TIniText TIniFile::Read() const {
  return TIniText(FileText(FPath, false));
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 const std::string& default_value) const {
  if (FPending)
    return FPending->ReadString(section, key, default_value);
  return Read().ReadString(section, key, default_value);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int default_value) const {
  return ParseInteger(ReadString(section, key, {})).value_or(default_value);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool default_value) const {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  CheckName(section, "]\r\n", "", "section name");
  CheckName(key, "=\r\n", ";#[", "key");
  // A value read back ends at its line break or at a NUL.
  if (Holds(value, std::string_view("\r\n\0", 3)))
    throw std::runtime_error("Cannot write \"" + std::string(key) + "\" to " + QuotedName(FPath) +
                             (value.find('\0') != std::string_view::npos
                                  ? ": the value holds a NUL."
                                  : ": the value holds a line break."));

  if (FPending) {
    FPending->Set(section, key, EncodeValue(value));
    return;
  }
  const TWriteTurn turn(FPath);
  TIniText text = ReadForRewrite(FPath);
  text.Set(section, key, EncodeValue(value));
  WriteFileAtomically(FPath, text.Text());
}

void TIniFile::BeginUpdate() {
  CancelUpdate();
  auto turn = std::make_unique<TWriteTurn>(FPath);
  FPending = ReadForRewrite(FPath);
  FTurn = std::move(turn);
}

void TIniFile::EndUpdate() {
  if (!FPending)
    return;
  // The update ends here whether or not the file can be written; the turn
  // passes on once it is.
  const std::unique_ptr<TWriteTurn> turn = std::move(FTurn);
  const TIniText text = std::move(*FPending);
  FPending.reset();
  WriteFileAtomically(FPath, text.Text());
}

void TIniFile::CancelUpdate() {
  FPending.reset();
  FTurn.reset();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace quillmar
