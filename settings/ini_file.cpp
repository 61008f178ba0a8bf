// SPDX-License-Identifier: MIT
#include "settings/ini_file.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "base/ascii.h"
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

// Where a key stands in the first section of its name, or would go.
struct TKeyPlace {
  bool SectionFound = false;
  std::optional<std::size_t> KeyLine;
  std::size_t InsertAt = 0;  // after the section's last key, or after its header
};

TKeyPlace Find(const std::vector<std::string>& lines, std::string_view section,
               std::string_view key) {
  TKeyPlace place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionOf(lines[i])) {
      if (place.SectionFound)
        break;
      if (EqualsNoCase(*name, section)) {
        place.SectionFound = true;
        place.InsertAt = i + 1;
      }
      continue;
    }
    if (!place.SectionFound)
      continue;
    auto key_line = KeyOf(lines[i]);
    if (!key_line)
      continue;
    place.InsertAt = i + 1;
    if (EqualsNoCase(key_line->Key, key)) {
      place.KeyLine = i;
      break;
    }
  }
  return place;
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A UTF-8 byte-order mark at the start is no part of the first line.
TIniLines LinesOf(std::string_view text) {
  TIniLines lines;
  if (text.starts_with(kByteOrderMark)) {
    lines.Bom = kByteOrderMark;
    text.remove_prefix(kByteOrderMark.size());
  }
  lines.Lines = SplitAllLines(text);
  return lines;
}

// A file that exists but cannot be read is not replaced: that would lose
// everything else it holds. For the same reason a rewrite keeps what follows a
// NUL byte, and the byte-order mark.
TIniLines ReadForRewrite(const std::filesystem::path& path) {
  return LinesOf(FileText(path, true));
}

void SetValue(std::vector<std::string>& lines, std::string_view section, std::string_view key,
              std::string_view value) {
  TKeyPlace place = Find(lines, section, key);
  std::string encoded = EncodeValue(value);
  if (place.KeyLine) {
    std::string& line = lines[*place.KeyLine];
    line = line.substr(0, KeyOf(line)->ValueStart) + encoded;
  } else if (place.SectionFound) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.InsertAt),
                 std::string(key) + "=" + encoded);
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty())
      lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::string(key) + "=" + encoded);
  }
}

std::string JoinLines(const TIniLines& lines) {
  std::string text = lines.Bom;
  for (const std::string& line : lines.Lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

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

TIniFile::TIniFile(std::filesystem::path path) : FPath(std::move(path)) {}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 const std::string& default_value) const {
  TIniLines loaded;
  if (!FPending)
    loaded = LinesOf(FileText(FPath, false));
  const std::vector<std::string>& lines = FPending ? FPending->Lines : loaded.Lines;
  TKeyPlace place = Find(lines, section, key);
  if (!place.KeyLine)
    return default_value;
  const std::string& line = lines[*place.KeyLine];
  return DecodeValue(std::string_view(line).substr(KeyOf(line)->ValueStart));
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
    SetValue(FPending->Lines, section, key, value);
    return;
  }
  TIniLines lines = ReadForRewrite(FPath);
  SetValue(lines.Lines, section, key, value);
  WriteFileAtomically(FPath, JoinLines(lines));
}

void TIniFile::BeginUpdate() {
  FPending = ReadForRewrite(FPath);
}

void TIniFile::EndUpdate() {
  if (!FPending)
    return;
  // The update ends here whether or not the file can be written.
  const TIniLines lines = std::move(*FPending);
  FPending.reset();
  WriteFileAtomically(FPath, JoinLines(lines));
}

void TIniFile::CancelUpdate() {
  FPending.reset();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace quillmar
