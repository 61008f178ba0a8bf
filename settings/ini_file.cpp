// SPDX-License-Identifier: MIT
#include "settings/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/char_class.h"
#include "base/shown_name.h"
#include "base/text_file.h"

namespace quillmar {

namespace {

constexpr std::size_t kMaxValueLength = 2047;
constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool IsQuoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[')
    return std::nullopt;
  line.remove_prefix(1);
  return Trim(line.substr(0, line.find(']')));
}

struct TKeyLine {
  std::string_view Key;
  std::size_t ValueStart;  // just after the '=' and the blanks that follow it
};

std::optional<TKeyLine> KeyOf(std::string_view line) {
  std::string_view start = Trim(line);
  if (start.empty() || start.front() == ';' || start.front() == '#' || start.front() == '[')
    return std::nullopt;
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return std::nullopt;
  std::string_view key = Trim(line.substr(0, equals));
  if (key.empty())
    return std::nullopt;
  std::size_t value_start = line.find_first_not_of(kBlanks, equals + 1);
  return TKeyLine{key, value_start == std::string_view::npos ? line.size() : value_start};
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
  bool blank_at_edge = !value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                                          kBlanks.find(value.back()) != std::string_view::npos);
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

// Names compared, and hashed, without regard to ASCII case.
struct TNoCase {
  std::size_t operator()(std::string_view text) const noexcept {
    std::uint64_t hash = 14695981039346656037u;
    for (char ch : text)
      hash = (hash ^ static_cast<unsigned char>(LowerAscii(ch))) * 1099511628211u;
    return static_cast<std::size_t>(hash);
  }
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    return EqualsNoCase(a, b);
  }
};
template <typename T>
using TNoCaseMap = std::unordered_map<std::string_view, T, TNoCase, TNoCase>;

// The first section of a name. Its lines are numbers into TData::Lines.
struct TSection {
  std::size_t InsertAt = 0;        // the file's line that new keys go before: after its last key
  std::vector<std::size_t> Head;   // for a section not in the file: its blank line and header
  std::vector<std::size_t> Added;  // keys not in the file, in the order written
  TNoCaseMap<std::size_t> Keys;    // the first key of each name: its line
};

}  // namespace

// The file's lines stay where they are; keys and sections written since are
// kept apart and put in their places when the text is made again, so a write
// costs the same however long the file.
struct TIniText::TData {
  std::string Text;  // as read, the byte-order mark included
  std::size_t BomSize = 0;
  std::vector<std::string_view> Lines;  // the file's, then those written since
  std::size_t FileLines = 0;
  std::deque<std::string> Written;  // the bytes of every line written since, never moved
  TNoCaseMap<TSection> Sections;
  TSection* AtEnd = nullptr;  // the section whose keys go after the file's last line
  std::vector<TSection*> NewSections;

  std::size_t AddLine(std::string line) {
    Lines.push_back(Written.emplace_back(std::move(line)));
    return Lines.size() - 1;
  }

  void AddKey(TSection& section, std::string_view key, std::string_view stored) {
    const std::size_t line = AddLine(std::string(key) + "=" + std::string(stored));
    section.Added.push_back(line);
    section.Keys.emplace(Lines[line].substr(0, key.size()), line);
  }

  // What ends the text now: a new section goes after a blank line unless
  // the text ends in one, or is empty.
  bool EndsInBlank() const {
    if (!NewSections.empty() || (AtEnd != nullptr && !AtEnd->Added.empty()))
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
  for (std::size_t start = 0; start < rest.size();) {
    const std::size_t end = TLineBreaks::FindFrom(rest, start);
    data.Lines.push_back(rest.substr(start, end - start));
    if (end == rest.size())
      break;
    start = end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1);
  }
  data.FileLines = data.Lines.size();

  TSection* current = nullptr;  // null in a later section of a name already seen
  for (std::size_t i = 0; i < data.FileLines; ++i) {
    const std::string_view line = data.Lines[i];
    if (auto name = SectionOf(line)) {
      auto [entry, first] = data.Sections.try_emplace(*name);
      current = first ? &entry->second : nullptr;
      if (current)
        current->InsertAt = i + 1;
      continue;
    }
    if (current == nullptr)
      continue;
    if (auto key = KeyOf(line)) {
      current->InsertAt = i + 1;
      current->Keys.try_emplace(key->Key, i);
    }
  }
  if (current != nullptr && current->InsertAt == data.FileLines)
    data.AtEnd = current;
}

TIniText::TIniText(TIniText&&) noexcept = default;
TIniText& TIniText::operator=(TIniText&&) noexcept = default;
TIniText::~TIniText() = default;

std::string TIniText::ReadString(std::string_view section, std::string_view key,
                                 const std::string& default_value) const {
  const auto found = FData->Sections.find(section);
  if (found == FData->Sections.end())
    return default_value;
  const auto line = found->second.Keys.find(key);
  if (line == found->second.Keys.end())
    return default_value;
  const std::string_view text = FData->Lines[line->second];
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
  if (auto found = data.Sections.find(section); found != data.Sections.end()) {
    TSection& place = found->second;
    if (auto line = place.Keys.find(key); line != place.Keys.end()) {
      // The text up to the value stays as it stands.
      const std::string_view old = data.Lines[line->second];
      data.Lines[line->second] = data.Written.emplace_back(
          std::string(old.substr(0, KeyOf(old)->ValueStart)) + std::string(stored));
    } else {
      data.AddKey(place, key, stored);
    }
    return;
  }
  std::vector<std::size_t> head;
  if (!data.EndsInBlank())
    head.push_back(data.AddLine(std::string()));
  head.push_back(data.AddLine("[" + std::string(section) + "]"));
  TSection& place =
      data.Sections.try_emplace(data.Lines[head.back()].substr(1, section.size())).first->second;
  place.Head = std::move(head);
  data.NewSections.push_back(&place);
  data.AddKey(place, key, stored);
}

std::string TIniText::Text() const {
  const TData& data = *FData;
  std::vector<const TSection*> grown;  // sections of the file with keys added, in file order
  for (const auto& [name, section] : data.Sections)
    if (!section.Added.empty() && section.Head.empty())
      grown.push_back(&section);
  std::sort(grown.begin(), grown.end(),
            [](const TSection* a, const TSection* b) { return a->InsertAt < b->InsertAt; });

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
  for (const TSection* section : data.NewSections) {
    for (std::size_t line : section->Head)
      add(line);
    for (std::size_t line : section->Added)
      add(line);
  }
  return text;
}

namespace {

// Names that would not read back as themselves, or would break the file,
// are a programming error.
void CheckName(std::string_view name, std::string_view forbidden, std::string_view forbidden_first,
               const char* what) {
  bool storable = !name.empty() && Trim(name) == name &&
                  name.find_first_of(forbidden) == std::string_view::npos &&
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
      while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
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
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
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
