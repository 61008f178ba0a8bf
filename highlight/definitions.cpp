// SPDX-License-Identifier: MIT
// The language definitions of the desktop's text components (format 2):
// their contexts compiled into a table, and a scan over a text by them.
//
// A definition is a tree of contexts. A simple one is one regular
// expression (a match, or a list of keywords between a prefix and a
// suffix); a container has a start, perhaps an end, and the contexts it
// includes. The text is matched line by line: in the context on top, the
// first match from where the scan stands, of the context's end, of the
// ends of the parents it may not extend past, and of the starts and matches
// of the contexts it includes, in that order where two start at one place.
// A container may also end at its line's end, or take its parent with it
// when it ends.
#include "highlight/definitions.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <unordered_map>

#include "base/data_file.h"
#include "base/encoding.h"
#include "base/xml_reader.h"
#include "quillmar_version.h"
#include "highlight/binary_file.h"
#include "highlight/code_renderer.h"
#include "highlight/style_kinds.h"

namespace quillmar {

namespace {

struct TRegexOptions {
  bool CaseSensitive = true;
  bool Extended = false;
  bool DupNames = false;
};

// A pattern compiled as it stands, the compiler's complaint not kept: none
// where it does not compile.
pcre2_code* CompiledPattern(std::string_view pattern, std::uint32_t flags) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error,
                       &offset, nullptr);
}

bool IsWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsPlainWord(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return IsWordByte(static_cast<unsigned char>(c));
  });
}

// One way a keyword may begin, in plain letters: all of it (Whole), or the
// letters it must begin with before a piece of another kind.
struct TPlainWay {
  std::string Letters;
  bool Whole;
};

// The ways a keyword of plain letters and choices of them may begin:
// CMAKE_(C|CXX)_FLAGS as CMAKE_C_FLAGS and CMAKE_CXX_FLAGS, a letter or a
// choice perhaps left out (?), each way up to the first piece of another
// kind (IS[ \t]+NULL as IS, cut short). False for a keyword that is a choice
// as a whole (a|b: another word begins after the bar) or of more than 256
// ways.
bool PlainWays(std::string_view word, std::vector<TPlainWay>& out) {
  int depth = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '\\')
      ++i;
    else if (word[i] == '(')
      ++depth;
    else if (word[i] == ')')
      --depth;
    else if (word[i] == '|' && depth <= 0)
      return false;
  }
  std::vector<std::string> ways{""};
  std::size_t i = 0;
  while (i < word.size()) {
    std::vector<std::string> pieces;
    std::size_t next = i;
    if (word[i] == '(') {
      // A choice to its closing parenthesis, each of whose ways is plain.
      std::size_t close = i + 1;
      int open = 1;
      for (; close < word.size() && open > 0; ++close)
        open += word[close] == '(' ? 1 : word[close] == ')' ? -1 : 0;
      bool plain = open == 0;
      std::string_view inside = plain ? word.substr(i + 1, close - i - 2) : std::string_view();
      if (inside.substr(0, 2) == "?:")
        inside.remove_prefix(2);
      std::size_t start = 0;
      depth = 0;
      for (std::size_t j = 0; plain && j <= inside.size(); ++j) {
        if (j < inside.size() && inside[j] == '(') {
          ++depth;
        } else if (j < inside.size() && inside[j] == ')') {
          --depth;
        } else if (j == inside.size() || (inside[j] == '|' && depth == 0)) {
          std::vector<TPlainWay> choice;
          plain = PlainWays(inside.substr(start, j - start), choice) &&
                  std::all_of(choice.begin(), choice.end(),
                              [](const TPlainWay& way) { return way.Whole; });
          for (const TPlainWay& way : choice)
            pieces.push_back(way.Letters);
          start = j + 1;
        }
      }
      if (!plain)
        break;
      next = close;
    } else if (IsWordByte(static_cast<unsigned char>(word[i]))) {
      pieces.emplace_back(1, word[i]);
      next = i + 1;
    } else {
      break;
    }
    if (next < word.size() && std::strchr("*+{", word[next]) != nullptr)
      break;  // a piece repeated: the way goes on to here alone
    if (next < word.size() && word[next] == '?') {
      pieces.emplace_back();
      ++next;
    }
    std::vector<std::string> longer;
    for (const std::string& way : ways)
      for (const std::string& piece : pieces)
        longer.push_back(way + piece);
    if (longer.size() > 256)
      return false;
    ways = std::move(longer);
    i = next;
  }
  for (std::string& way : ways)
    out.push_back({std::move(way), i == word.size()});
  return true;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0)
      out += '|';
    out += words[i];
  }
  return out;
}

// The words (sorted, each once) from first to last as one expression: a
// beginning they share once, then a branch for each next letter, the word
// that ends there (if any) last.
std::string WordBranches(const std::vector<std::string>& words, std::size_t first,
                         std::size_t last, std::size_t depth) {
  if (last - first == 1)
    return words[first].substr(depth);
  const std::string& a = words[first];
  const std::string& b = words[last - 1];
  std::size_t shared = depth;
  while (shared < a.size() && shared < b.size() && a[shared] == b[shared])
    ++shared;
  std::string out = a.substr(depth, shared - depth) + "(?:";
  bool ends_here = false;
  bool first_branch = true;
  for (std::size_t i = first; i < last;) {
    if (words[i].size() == shared) {
      ends_here = true;
      ++i;
      continue;
    }
    const char head = words[i][shared];
    std::size_t j = i;
    while (j < last && words[j].size() > shared && words[j][shared] == head)
      ++j;
    if (!first_branch)
      out += '|';
    first_branch = false;
    out += WordBranches(words, i, j, shared);
    i = j;
  }
  if (ends_here)
    out += '|';
  return out + ")";
}

// The words as one expression of their common beginnings: "if", "in",
// "import" as (?:i(?:f|n|mport)). A beginning that many words share is
// matched once: a group for each of its letters made the interpreter keep a
// place to go back to at each.
std::string WordTree(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  if (words.empty())
    return "(?!)";
  return "(?:" + WordBranches(words, 0, words.size(), 0) + ")";
}

bool BooleanAttribute(const TXmlElement& element, std::string_view name, bool fallback) {
  const std::string* value = element.Attribute(name);
  if (!value)
    return fallback;
  return *value == "true" || *value == "TRUE" || *value == "1";
}

TRegexOptions OptionsOf(const TXmlElement* element, TRegexOptions base) {
  if (!element)
    return base;
  base.CaseSensitive = BooleanAttribute(*element, "case-sensitive", base.CaseSensitive);
  base.Extended = BooleanAttribute(*element, "extended", base.Extended);
  base.DupNames = BooleanAttribute(*element, "dupnames", base.DupNames);
  return base;
}

std::uint32_t CompileFlags(TRegexOptions options) {
  // Every line is its own subject: ^ and $ are its ends. A line that is no
  // well-formed UTF-8 (a file in Windows-1252) is matched all the same.
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (!options.CaseSensitive)
    flags |= PCRE2_CASELESS;
  if (options.Extended)
    flags |= PCRE2_EXTENDED;
  if (options.DupNames)
    flags |= PCRE2_DUPNAMES;
  return flags;
}

// A text as a regular expression that matches it alone.
std::string Literal(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        byte >= 0x80) {
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += '\\';
      out += c;
    }
  }
  return out;
}

// Whether a keyword list's prefix and suffix are (?<!C) and (?!C) for one
// class C of single characters, and C's ASCII bytes: told by what each
// matches (a place, nothing taken) next to each ASCII byte, whatever byte
// is on its other side.
bool BoundaryBytes(const std::string& before, const std::string& after, std::uint32_t flags,
                   std::array<std::uint64_t, 2>& bytes) {
  pcre2_code* prefix = CompiledPattern(before, flags & ~PCRE2_MATCH_INVALID_UTF);
  pcre2_code* suffix = CompiledPattern(after, flags & ~PCRE2_MATCH_INVALID_UTF);
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  bool known = prefix && suffix && data;
  std::uint32_t behind = 0, ahead_behind = 0;
  if (known) {
    pcre2_pattern_info(prefix, PCRE2_INFO_MAXLOOKBEHIND, &behind);
    pcre2_pattern_info(suffix, PCRE2_INFO_MAXLOOKBEHIND, &ahead_behind);
    known = behind == 1 && ahead_behind == 0;
  }
  // Whether the expression matches nothing at the place.
  const auto place = [data](pcre2_code* code, std::string_view subject, std::size_t at) {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), at,
                       PCRE2_ANCHORED, data, nullptr) >= 0 &&
           pcre2_get_ovector_pointer(data)[1] == at;
  };
  known = known && place(prefix, "", 0) && place(suffix, "", 0);
  bytes = {};
  static constexpr std::string_view kOthers[] = {"",  "a", "Z", "0", "_",
                                                 "-", "$", " ", ".", "\x7f"};
  for (unsigned byte = 0; known && byte < 128; ++byte) {
    const char c = static_cast<char>(byte);
    const bool word = !place(prefix, std::string_view(&c, 1), 1);
    for (const std::string_view other : kOthers) {
      const std::string before_it = c + std::string(other), after_it = std::string(other) + c;
      known = known && place(prefix, before_it, 1) != word &&
              place(suffix, after_it, other.size()) != word;
    }
    if (word)
      bytes[byte >> 6] |= std::uint64_t{1} << (byte & 63);
  }
  pcre2_match_data_free(data);
  pcre2_code_free(prefix);
  pcre2_code_free(suffix);
  return known;
}

bool InBytes(const std::array<std::uint64_t, 2>& bytes, unsigned char c) {
  return c < 128 && (bytes[c >> 6] >> (c & 63) & 1);
}

struct TSubPattern {
  enum class TWhere { Match, Start, End };
  int Group = -1;    // by number, or
  std::string Name;  // by name
  TWhere Where = TWhere::Match;
  int Style = -1;
};

struct TChild {
  int Context;
  int Style;  // kOwnStyle: the context's own
};
constexpr int kOwnStyle = -2;

struct TContext {
  std::string Id;  // lang:id, while the language is compiled
  bool Container = false;
  bool Group = false;  // no start and no match: its includes go where it is included
  int Style = -1;
  int Regex = -1;     // the match, or the start
  int EndRegex = -1;  // a fixed end
  // An end that takes text of the start's match (\%{1@start}), made for each
  // start, with its flags.
  std::string EndPattern;
  std::uint32_t EndFlags = 0;
  bool StyleInside = false, ExtendParent = true, EndAtLineEnd = false, EndParent = false,
       FirstLineOnly = false, OnceOnly = false;
  std::vector<TSubPattern> Subs;
  std::vector<TChild> Children;
  bool HasEndSubs = false, HasStartSubs = false;
  // Where its element is, until its includes are resolved.
  const TXmlElement* Element = nullptr;
  std::size_t Language = 0;
  // 0 made, 1 its includes being read, 2 read, 3 being flattened, 4 done
  int Resolving = 0;
};

unsigned char Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The pairs of bytes that the words of a keyword list begin with, by a hash
// of each pair: a line of ASCII where no word begins with one of them holds
// no match of the list, which is then never called there. A word whose
// second letter is not known (one letter, A(B|C)) begins each pair of its
// first; 0 stands for a line's end.
struct TWordPairs {
  bool Known = false;
  bool AnyCase = false;  // the list's words in any case: the pairs in lower case
  std::array<std::uint64_t, 16> Bits{};

  static unsigned Slot(unsigned char first, unsigned char second) {
    return (first * 67u + second) & 1023u;
  }
  void Add(unsigned char first, unsigned char second) {
    if (AnyCase) {
      first = Lower(first);
      second = Lower(second);
    }
    const unsigned slot = Slot(first, second);
    Bits[slot >> 6] |= std::uint64_t{1} << (slot & 63);
  }
  bool Meets(const std::array<std::uint64_t, 16>& line) const {
    for (std::size_t i = 0; i < Bits.size(); ++i)
      if (Bits[i] & line[i])
        return true;
    return false;
  }

  // The pairs of the words of a list compiled with the flags (in any case
  // with PCRE2_CASELESS). A word that begins with a choice ((L|R)PAD,
  // N?CHR, (DE)?COMPOSE) begins with each of its ways (PlainWays); one
  // whose beginning is no plain letters begins each pair of each letter it
  // may begin with, as PCRE2 finds them; none are known if one may begin
  // with anything else (\w+_DIR, a sign).
  static TWordPairs Of(const std::vector<std::string>& words, std::uint32_t flags) {
    TWordPairs pairs;
    pairs.AnyCase = (flags & PCRE2_CASELESS) != 0;
    for (const std::string& word : words) {
      std::vector<TPlainWay> ways;
      const bool known = PlainWays(word, ways) &&
                         std::none_of(ways.begin(), ways.end(), [](const TPlainWay& way) {
                           return way.Letters.empty();
                         });
      if (!known) {
        if (!pairs.AddFirstLetters(word, flags))
          return {};
        continue;
      }
      for (const TPlainWay& way : ways) {
        const auto first = static_cast<unsigned char>(way.Letters[0]);
        if (way.Letters.size() > 1)
          pairs.Add(first, static_cast<unsigned char>(way.Letters[1]));
        else  // its second letter is not known: any
          for (unsigned next = 0; next < 128; ++next)
            pairs.Add(first, static_cast<unsigned char>(next));
      }
    }
    pairs.Known = !words.empty();
    return pairs;
  }

  // Each pair of each letter the word may begin with; false where it may
  // begin with something else, or be empty.
  bool AddFirstLetters(const std::string& word, std::uint32_t flags) {
    pcre2_code* code = CompiledPattern("(?:" + word + ")", flags);
    if (!code)
      return false;
    std::array<bool, 128> first{};
    std::uint32_t empty = 1, type = 0;
    pcre2_pattern_info(code, PCRE2_INFO_MATCHEMPTY, &empty);
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &type);
    bool known = empty == 0;
    if (known && type == 1) {
      std::uint32_t unit = 0;
      pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &unit);
      known = unit < 128 && IsWordByte(static_cast<unsigned char>(unit));
      // Told in one case where the word takes either ((?i)word).
      if (known)
        first[unit] = first[static_cast<unsigned char>(std::tolower(static_cast<int>(unit)))] =
            first[static_cast<unsigned char>(std::toupper(static_cast<int>(unit)))] = true;
    } else if (const std::uint8_t* map = nullptr;
               known && type == 0 && pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &map) == 0 &&
               map) {
      // Bytes from 0x80 on start no match on a line of ASCII.
      for (unsigned byte = 0; byte < 128 && known; ++byte)
        if (map[byte >> 3] & (1u << (byte & 7))) {
          known = IsWordByte(static_cast<unsigned char>(byte));
          first[byte] = true;
        }
    } else {
      known = false;
    }
    pcre2_code_free(code);
    for (unsigned letter = 0; known && letter < 128; ++letter)
      if (first[letter])
        for (unsigned next = 0; next < 128; ++next)
          Add(static_cast<unsigned char>(letter), static_cast<unsigned char>(next));
    return known;
  }
};

// A word's hash (FNV-1a), a byte at a time.
constexpr std::uint32_t kWordHashStart = 2166136261u;
std::uint32_t WordHashStep(std::uint32_t hash, unsigned char c) {
  return (hash ^ c) * 16777619u;
}
std::uint32_t WordHash(std::string_view word) {
  std::uint32_t hash = kWordHashStart;
  for (const char c : word)
    hash = WordHashStep(hash, static_cast<unsigned char>(c));
  return hash;
}

// A word of a line of ASCII, found once for all the keyword lists that look
// it up: where it is, and the hash of it as it stands and in lower case.
struct TLineWord {
  std::size_t Begin, End;
  std::uint32_t Hash, LowerHash;
};

// A keyword list of plain words, and of words of any beginning with a
// plain ending (\w+_DIR), between word boundaries: on a line of ASCII each
// of the line's words is looked up whole, as the list's expression would
// take it, without the expression.
struct TWordSet {
  bool Known = false;
  bool AnyCase = false;
  // Each once, in lower case where AnyCase; the words' bytes are those of
  // Storage (of their own, or of the cache file the list was read from).
  std::vector<std::string_view> Words;
  std::vector<std::string_view> Endings;  // each after one letter at least
  std::shared_ptr<const std::string> Storage;
  // The expression of the list's other words (FOREIGN[ \t]+KEY) between the
  // same boundaries, -1 for none: of a match of each at one place, the
  // list's own expression tells which comes first in the list.
  int Others = -1;
  // The bytes a word is made of, where they are not \w's: between
  // (?<!C) and (?!C) for a class C of one character, C's ASCII bytes.
  bool OwnBytes = false;
  std::array<std::uint64_t, 2> Bytes{};
  // The words by a hash of each, a slot of them each (-1 for none): a
  // table twice their number or more, of a power of two.
  std::vector<std::int32_t> Slots;
  // The letters the words begin with, and their lengths: most of a line's
  // words are turned away by these.
  std::array<std::uint64_t, 2> Firsts{};
  std::size_t Shortest = SIZE_MAX, Longest = 0;

  void MakeSlots() {
    std::size_t size = 8;
    while (size < 2 * Words.size())
      size *= 2;
    Slots.assign(size, -1);
    Firsts = {};
    Shortest = SIZE_MAX;
    Longest = 0;
    for (const std::string_view word : Words) {
      const unsigned char first = Lower(static_cast<unsigned char>(word[0]));
      Firsts[first >> 6 & 1] |= std::uint64_t{1} << (first & 63);
      Shortest = std::min(Shortest, word.size());
      Longest = std::max(Longest, word.size());
    }
    for (std::size_t i = 0; i < Words.size(); ++i) {
      std::size_t slot = WordHash(Words[i]) & (size - 1);
      while (Slots[slot] >= 0)
        slot = (slot + 1) & (size - 1);
      Slots[slot] = static_cast<std::int32_t>(i);
    }
  }

  static TWordSet Of(std::vector<std::string> words, std::vector<std::string> endings,
                     bool any_case) {
    TWordSet set;
    set.Known = true;
    set.AnyCase = any_case;
    for (std::vector<std::string>* list : {&words, &endings})
      for (std::string& word : *list)
        if (any_case)
          for (char& c : word)
            c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    auto storage = std::make_shared<std::string>();
    for (std::vector<std::string>* list : {&words, &endings})
      for (const std::string& word : *list)
        *storage += word;
    std::size_t at = 0;
    for (auto [from, to] : {std::pair{&words, &set.Words}, std::pair{&endings, &set.Endings}})
      for (const std::string& word : *from) {
        to->push_back(std::string_view(*storage).substr(at, word.size()));
        at += word.size();
      }
    set.Storage = std::move(storage);
    return set;
  }

  // Whether the list holds the word, whose hash (in lower case where the
  // list takes any case) is given where known.
  bool Holds(std::string_view word, std::optional<std::uint32_t> hash) const {
    if (Endings.empty()) {
      const unsigned char first = Lower(static_cast<unsigned char>(word[0]));
      if (word.size() < Shortest || word.size() > Longest ||
          !(Firsts[first >> 6 & 1] >> (first & 63) & 1))
        return false;
    }
    std::array<char, 64> lower;
    if (AnyCase) {
      if (word.size() > lower.size())
        return false;  // longer than any word of a list
      for (std::size_t i = 0; i < word.size(); ++i)
        lower[i] = static_cast<char>(Lower(static_cast<unsigned char>(word[i])));
      word = std::string_view(lower.data(), word.size());
    }
    for (std::size_t slot = (hash ? *hash : WordHash(word)) & (Slots.size() - 1); Slots[slot] >= 0;
         slot = (slot + 1) & (Slots.size() - 1))
      if (Words[static_cast<std::size_t>(Slots[slot])] == word)
        return true;
    return std::any_of(Endings.begin(), Endings.end(), [&](const std::string_view ending) {
      return word.size() > ending.size() &&
             word.compare(word.size() - ending.size(), ending.size(), ending) == 0;
    });
  }

  // The first of the line's words from at that the list holds, the subject
  // being the line or less of it (a word it cuts is taken as it is there).
  // A word the search starts inside of is no word's start.
  bool Find(std::string_view subject, const std::vector<TLineWord>& words, std::size_t at,
            std::size_t& begin, std::size_t& end) const {
    auto word = std::lower_bound(words.begin(), words.end(), at,
                                 [](const TLineWord& w, std::size_t a) { return w.Begin < a; });
    for (; word != words.end() && word->Begin < subject.size(); ++word) {
      const bool whole = word->End <= subject.size();
      const std::size_t word_end = whole ? word->End : subject.size();
      if (Holds(subject.substr(word->Begin, word_end - word->Begin),
                whole ? std::optional(AnyCase ? word->LowerHash : word->Hash) : std::nullopt)) {
        begin = word->Begin;
        end = word_end;
        return true;
      }
    }
    return false;
  }
};

std::uint64_t Checksum(std::string_view bytes);

// The compiled code of a language's expressions as the cache keeps it, in
// runs of up to kRun: each run is read back (by PCRE2, from the cache file's
// bytes, kept for it) when one of its expressions is first used, not all of
// them when the language is read (that took longer than highlighting a
// small file in a language that embeds others). The codes read are freed
// with it, on one thread: those of a run share PCRE2's tables, counted
// without a lock.
class TCachedCodes {
 public:
  static constexpr std::size_t kRun = 32;
  struct TRun {
    std::string_view Bytes;
    std::uint64_t Sum = 0;
    std::size_t Count = 0;
  };

  TCachedCodes(std::shared_ptr<const std::string> file, std::vector<TRun> runs)
      : FFile(std::move(file)), FRuns(std::move(runs)), FCodes(FRuns.size()) {}
  ~TCachedCodes() {
    for (std::vector<pcre2_code*>& codes : FCodes)
      for (pcre2_code* code : codes)
        pcre2_code_free(code);
  }
  TCachedCodes(const TCachedCodes&) = delete;
  TCachedCodes& operator=(const TCachedCodes&) = delete;

  // The code at the place of the run, or none where the run does not read
  // back as it was written.
  pcre2_code* Code(std::size_t run, std::size_t place) {
    const std::lock_guard<std::mutex> hold(FLock);
    std::vector<pcre2_code*>& codes = FCodes[run];
    if (codes.empty()) {
      const TRun& bytes = FRuns[run];
      codes.assign(bytes.Count, nullptr);
      const auto* stream = reinterpret_cast<const std::uint8_t*>(bytes.Bytes.data());
      const auto count = static_cast<std::int32_t>(bytes.Count);
      if (bytes.Bytes.empty() || Checksum(bytes.Bytes) != bytes.Sum ||
          pcre2_serialize_get_number_of_codes(stream) != count ||
          pcre2_serialize_decode(codes.data(), count, stream, nullptr) != count) {
        for (pcre2_code*& code : codes) {
          pcre2_code_free(code);
          code = nullptr;
        }
      }
    }
    return place < codes.size() ? codes[place] : nullptr;
  }

 private:
  std::shared_ptr<const std::string> FFile;
  std::vector<TRun> FRuns;
  std::mutex FLock;
  std::vector<std::vector<pcre2_code*>> FCodes;
};

// A regular expression of a definition, compiled when a scan first uses it:
// most of a language's expressions (those of the languages it may embed) are
// never used on a given text, and compiling all of them took longer than
// highlighting most files. One that does not compile never matches, as a
// context of no use.
//
// It is compiled twice over, as it is needed: for lines of well-formed UTF-8,
// which are matched without a look through them for UTF-8 at each call (that
// look took the interpreter most of its time on long lines), and for any
// bytes. The first has a JIT copy of its own, made when a scan has used it
// often (JIT compilation costs as much as some hundred matches of the
// interpreter), and never changed after: scans on other threads may be
// matching with the first all the while.
class TRegex {
 public:
  // Flags as a definition's expression is compiled to match any bytes
  // (with PCRE2_MATCH_INVALID_UTF); code, where it is at hand, compiled for
  // well-formed UTF-8.
  TRegex(std::string pattern, std::uint32_t flags) : FPattern(std::move(pattern)), FFlags(flags) {}
  ~TRegex() {
    if (!FCached)
      pcre2_code_free(FCode.load());
    pcre2_code_free(FJitCode.load());
    pcre2_code_free(FAnyBytesCode.load());
  }

  // Its code, compiled for well-formed UTF-8, at a place of a run of the
  // cache's (which outlives it).
  void SetCached(TCachedCodes* codes, std::size_t run, std::size_t place) {
    FCached = codes;
    FRun = run;
    FPlace = place;
  }
  TRegex(const TRegex&) = delete;
  TRegex& operator=(const TRegex&) = delete;

  const std::string& Pattern() const { return FPattern; }
  std::uint32_t Flags() const { return FFlags; }
  // For a keyword list whose words begin with known pairs.
  const TWordPairs& WordPairs() const { return FWordPairs; }
  void SetWordPairs(const TWordPairs& pairs) { FWordPairs = pairs; }
  // For a keyword list of plain words: the list, and the list with its
  // table of slots, which is made when a scan first looks a word up (a
  // language has many lists, of which a file uses some).
  const TWordSet& WordSet() const { return FWordSet; }
  const TWordSet& WordLookup() const {
    if (!FSlotsMade.load(std::memory_order_acquire)) {
      const std::lock_guard<std::mutex> hold(FLock);
      if (!FSlotsMade.load(std::memory_order_relaxed)) {
        FWordSet.MakeSlots();
        FSlotsMade.store(true, std::memory_order_release);
      }
    }
    return FWordSet;
  }
  void SetWordSet(TWordSet set) { FWordSet = std::move(set); }

  // For well-formed UTF-8, matched with PCRE2_NO_UTF_CHECK.
  pcre2_code* Code() const {
    return Once(FCompiled, FCode, [this] {
      if (FCached)
        if (pcre2_code* code = FCached->Code(FRun, FPlace))
          return code;
      FCached = nullptr;  // compiled here, its own
      return Compiled(FFlags & ~PCRE2_MATCH_INVALID_UTF);
    });
  }

  // For a line that is not well-formed UTF-8.
  pcre2_code* AnyBytesCode() const {
    return Once(FAnyBytesCompiled, FAnyBytesCode, [this] { return Compiled(FFlags); });
  }

  // Whether JitCode() has been made (by a scan on any thread).
  bool JitMade() const { return FJitCompiled.load(std::memory_order_acquire); }

  // The JIT's code for well-formed UTF-8, or none where there is no JIT
  // (then the interpreter's goes on).
  pcre2_code* JitCode() const {
    pcre2_code* code = Code();
    if (!code)
      return nullptr;
    return Once(FJitCompiled, FJitCode, [code] {
      // With tables of its own: a code read from the cache shares them with
      // the others read with it, counted without a lock.
      pcre2_code* jit = pcre2_code_copy_with_tables(code);
      if (jit && pcre2_jit_compile(jit, PCRE2_JIT_COMPLETE) != 0) {
        pcre2_code_free(jit);
        jit = nullptr;
      }
      return jit;
    });
  }

 private:
  pcre2_code* Compiled(std::uint32_t flags) const { return CompiledPattern(FPattern, flags); }

  // The code made once; the first look is a load alone (a std::call_once
  // cost a system call each).
  template <typename Make>
  pcre2_code* Once(std::atomic<bool>& done, std::atomic<pcre2_code*>& code, Make make) const {
    if (done.load(std::memory_order_acquire))
      return code.load(std::memory_order_relaxed);
    const std::lock_guard<std::mutex> hold(FLock);
    if (!done.load(std::memory_order_relaxed)) {
      code.store(make(), std::memory_order_relaxed);
      done.store(true, std::memory_order_release);
    }
    return code.load(std::memory_order_relaxed);
  }

  std::string FPattern;
  std::uint32_t FFlags;
  mutable TCachedCodes* FCached = nullptr;
  std::size_t FRun = 0, FPlace = 0;
  TWordPairs FWordPairs;
  mutable TWordSet FWordSet;
  mutable std::mutex FLock;
  mutable std::atomic<bool> FSlotsMade{false};
  mutable std::atomic<bool> FCompiled{false}, FJitCompiled{false}, FAnyBytesCompiled{false};
  mutable std::atomic<pcre2_code*> FCode{nullptr}, FJitCode{nullptr}, FAnyBytesCode{nullptr};
};

// One definition file as it is read.
struct TLanguageFile {
  std::string Id;
  std::filesystem::path Path;
  TXmlElement Root;
  TRegexOptions Defaults;
  std::string WordStart = "\\b", WordEnd = "\\b";
  std::map<std::string, const TXmlElement*, std::less<>> Defines;
  std::map<std::string, const TXmlElement*, std::less<>> Contexts;
};

}  // namespace

class TDefinedLanguage {
 public:
  std::string Id, Name;
  std::vector<TContext> Contexts;
  std::unique_ptr<TCachedCodes> Codes;  // before the expressions that use them
  std::vector<std::unique_ptr<TRegex>> Regexes;
  std::vector<std::string> Styles;     // by index: full names
  std::vector<TTokenKind> StyleKinds;  // and the kind each is shown as
  int Root = -1;
};

namespace {

class TCompiler {
 public:
  TCompiler(const TDefinitionFiles& files, TDefinedLanguage& out) : FFiles(files), FOut(out) {}

  void Compile(std::string_view id) {
    const std::size_t main = Load(id);
    FOut.Id = FLanguages[main]->Id;
    FOut.Name = FLanguages[main]->Root.AttributeOr("name",
                                                   FLanguages[main]->Root.AttributeOr("_name", FOut.Id));
    // The def: styles map to each other (def:shebang to def:comment) even
    // where no def: context is used.
    if (FFiles.WithId("def"))
      Load("def");
    FOut.Root = ContextIndex(main, FOut.Id);
    if (FOut.Root < 0)
      Fail(main, "it has no context " + FOut.Id);
    for (std::size_t i = 0; i < FOut.Contexts.size(); ++i)
      Resolve(static_cast<int>(i));
    for (std::size_t i = 0; i < FOut.Contexts.size(); ++i)
      Flatten(static_cast<int>(i));
    DropUnreadGroups();
    for (const std::string& style : FOut.Styles)
      FOut.StyleKinds.push_back(KindOf(style));
  }

  // The files the language was made from.
  std::vector<std::filesystem::path> Sources() const {
    std::vector<std::filesystem::path> paths;
    for (const auto& language : FLanguages)
      paths.push_back(language->Path);
    return paths;
  }

 private:
  [[noreturn]] void Fail(std::size_t language, const std::string& what) const {
    throw TDefinitionError(FLanguages[language]->Path.string() + ": " + what);
  }

  std::size_t Load(std::string_view id) {
    for (std::size_t i = 0; i < FLanguages.size(); ++i)
      if (FLanguages[i]->Id == id)
        return i;
    const TDefinitionFile* file = FFiles.WithId(id);
    if (!file)
      throw TDefinitionError("no language definition of the id \"" + std::string(id) +
                             "\" is installed");
    auto language = std::make_unique<TLanguageFile>();
    language->Id = file->Id;
    language->Path = file->Path;
    try {
      language->Root = ReadXml(ReadDataFile(file->Path));
    } catch (const std::exception& error) {
      throw TDefinitionError(file->Path.string() + ": " + error.what());
    }
    const TXmlElement& root = language->Root;
    if (const TXmlElement* options = root.Child("default-regex-options"))
      language->Defaults = OptionsOf(options, {});
    if (const TXmlElement* chars = root.Child("keyword-char-class")) {
      const std::string set = chars->Text();
      language->WordStart = "(?<!" + set + ")(?=" + set + ")";
      language->WordEnd = "(?<=" + set + ")(?!" + set + ")";
    }
    if (const TXmlElement* styles = root.Child("styles"))
      for (const TXmlElement* style : styles->Children("style")) {
        const std::string full = Qualified(language->Id, style->AttributeOr("id", ""));
        if (const std::string* map_to = style->Attribute("map-to"))
          FMapTo.emplace(full, *map_to);
      }
    if (const TXmlElement* definitions = root.Child("definitions")) {
      Collect(*language, *definitions);
      for (const TXmlElement* replace : definitions->Children("replace"))
        FReplaced[Qualified(language->Id, replace->AttributeOr("id", ""))] =
            Qualified(language->Id, replace->AttributeOr("ref", ""));
    }
    FLanguages.push_back(std::move(language));
    return FLanguages.size() - 1;
  }

  // The contexts and regular expressions a definition names, wherever in its
  // definitions they stand.
  void Collect(TLanguageFile& language, const TXmlElement& element) {
    for (const TXmlElement* child : element.Children()) {
      if (child->Name == "define-regex") {
        language.Defines.emplace(child->AttributeOr("id", ""), child);
      } else if (child->Name == "context") {
        if (const std::string* id = child->Attribute("id"); id && !child->Attribute("ref") &&
                                                             !child->Attribute("sub-pattern"))
          language.Contexts.emplace(*id, child);
        if (const TXmlElement* include = child->Child("include"))
          Collect(language, *include);
      }
    }
  }

  static std::string Qualified(std::string_view language, std::string_view id) {
    if (id.find(':') != std::string_view::npos)
      return std::string(id);
    return std::string(language) + ":" + std::string(id);
  }

  TTokenKind KindOf(std::string style) const {
    for (int step = 0; step < 32; ++step) {
      if (const std::optional<TTokenKind> kind = KindOfStyle(style))
        return *kind;
      const auto next = FMapTo.find(style);
      if (next == FMapTo.end())
        break;
      style = next->second;
    }
    return TTokenKind::Code;
  }

  int StyleIndex(std::size_t language, const std::string* style_ref) {
    if (!style_ref || style_ref->empty())
      return -1;
    const std::string full = Qualified(FLanguages[language]->Id, *style_ref);
    // A style of another language has its chain in that language's file.
    if (const std::size_t colon = full.find(':'); colon != std::string::npos)
      if (const std::string other = full.substr(0, colon); FFiles.WithId(other))
        Load(other);
    const auto it = FStyleIndex.find(full);
    if (it != FStyleIndex.end())
      return it->second;
    FOut.Styles.push_back(full);
    const int index = static_cast<int>(FOut.Styles.size() - 1);
    FStyleIndex.emplace(full, index);
    return index;
  }

  // The text of a regular expression with the definitions' own escapes
  // replaced: \%{id} by the regular expression defined so (of this or
  // another language), \%[ and \%] by the language's word boundaries. A
  // reference to the start's match (\%{1@start}) is kept for the end it is in.
  std::string Expand(std::size_t language, std::string_view text, int depth = 0) {
    if (depth > 16)
      Fail(language, "regular expressions that refer to each other without end");
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\' || i + 1 >= text.size()) {
        out += text[i];
        continue;
      }
      const char next = text[i + 1];
      if (next != '%') {
        out += text[i];
        out += next;
        ++i;
        continue;
      }
      const char what = i + 2 < text.size() ? text[i + 2] : '\0';
      if (what == '[') {
        out += FLanguages[language]->WordStart;
        i += 2;
      } else if (what == ']') {
        out += FLanguages[language]->WordEnd;
        i += 2;
      } else if (what == '{') {
        const std::size_t close = text.find('}', i + 3);
        if (close == std::string_view::npos)
          Fail(language, "an unclosed \\%{ in " + std::string(text));
        const std::string_view name = text.substr(i + 3, close - i - 3);
        if (name.find("@start") != std::string_view::npos) {
          out.append(text.substr(i, close + 1 - i));
        } else {
          out += DefineText(language, name, depth);
        }
        i = close;
      } else {
        out += "\\%";
        ++i;
      }
    }
    return out;
  }

  std::string DefineText(std::size_t language, std::string_view name, int depth) {
    std::size_t owner = language;
    std::string_view id = name;
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
      owner = Load(name.substr(0, colon));
      id = name.substr(colon + 1);
    }
    const TLanguageFile& file = *FLanguages[owner];
    const auto define = file.Defines.find(id);
    if (define == file.Defines.end())
      Fail(language, "no regular expression " + std::string(name));
    const TRegexOptions options = OptionsOf(define->second, file.Defaults);
    // With its own flags, whatever those of the expression it goes into.
    std::string flags = "(?";
    flags += options.CaseSensitive ? "" : "i";
    flags += options.Extended ? "x" : "";
    std::string off = options.CaseSensitive ? "i" : "";
    off += options.Extended ? "" : "x";
    if (!off.empty())
      flags += "-" + off;
    return flags + ":" + Expand(owner, define->second->Text(), depth + 1) + ")";
  }

  int RegexIndex(std::size_t, const std::string& pattern, std::uint32_t flags) {
    const std::string key = std::to_string(flags) + ":" + pattern;
    if (const auto it = FRegexIndex.find(key); it != FRegexIndex.end())
      return it->second;
    FOut.Regexes.push_back(std::make_unique<TRegex>(pattern, flags));
    const int index = static_cast<int>(FOut.Regexes.size() - 1);
    FRegexIndex.emplace(key, index);
    return index;
  }

  // The context of an id in a language, made (its includes not yet
  // resolved) when first asked for; -1 for no such context.
  int ContextIndex(std::size_t language, std::string_view id) {
    const std::string full = Qualified(FLanguages[language]->Id, id);
    if (const auto it = FContextIndex.find(full); it != FContextIndex.end())
      return it->second;
    const auto element = FLanguages[language]->Contexts.find(id);
    if (element == FLanguages[language]->Contexts.end())
      return -1;
    return Make(language, *element->second, full);
  }

  int Make(std::size_t language, const TXmlElement& element, const std::string& full) {
    TContext context;
    context.Id = full;
    context.Element = &element;
    context.Language = language;
    context.Style = StyleIndex(language, element.Attribute("style-ref"));
    context.StyleInside = BooleanAttribute(element, "style-inside", false);
    context.ExtendParent = BooleanAttribute(element, "extend-parent", true);
    context.EndAtLineEnd = BooleanAttribute(element, "end-at-line-end", false);
    context.EndParent = BooleanAttribute(element, "end-parent", false);
    context.FirstLineOnly = BooleanAttribute(element, "first-line-only", false);
    context.OnceOnly = BooleanAttribute(element, "once-only", false);
    const TLanguageFile& file = *FLanguages[language];
    if (const TXmlElement* match = element.Child("match")) {
      context.Regex = RegexIndex(language, Expand(language, match->Text()),
                                 CompileFlags(OptionsOf(match, file.Defaults)));
    } else if (const std::vector<const TXmlElement*> keywords = element.Children("keyword");
               !keywords.empty()) {
      const TXmlElement* prefix = element.Child("prefix");
      const TXmlElement* suffix = element.Child("suffix");
      const std::string before = prefix ? prefix->Text() : "\\%[";
      const std::string after = suffix ? suffix->Text() : "\\%]";
      std::vector<std::string> words;
      for (const TXmlElement* keyword : keywords)
        words.push_back(keyword->Text());
      std::string pattern = before;
      // Its plain words and \\w+ endings, and its other words (in their
      // order), where it is a list between word boundaries.
      std::vector<std::string> plain_words, plain_endings, others;
      bool between_boundaries = false;
      // Plain words between word boundaries: at most one of them can match
      // at a place, so those that follow each other in the list may be
      // tried in any order, and as a tree of their common beginnings each
      // place is turned away at its first letters rather than by every word
      // of a long list. The others keep their places among them.
      if ((after == "\\%]" || after == "\\b") && FLanguages[language]->WordEnd == "\\b") {
        between_boundaries = true;
        // So may words of any beginning, \w+ then plain letters
        // (\w+_VERSION): each match is the whole word from its place on.
        std::vector<std::string> parts, run, endings;
        auto flush = [&] {
          std::vector<std::string> both;
          if (run.size() > 1)
            both.push_back(WordTree(run));
          else if (!run.empty())
            both.push_back(run.front());
          if (!endings.empty())
            both.push_back("\\w+" + WordTree(endings));
          if (!both.empty())
            parts.push_back(both.size() == 1 ? both.front() : "(?:" + Joined(both) + ")");
          run.clear();
          endings.clear();
        };
        std::vector<TPlainWay> ways;
        for (const std::string& word : words) {
          ways.clear();
          if (IsPlainWord(word)) {
            run.push_back(word);
            plain_words.push_back(word);
          } else if (PlainWays(word, ways) &&
                     std::all_of(ways.begin(), ways.end(), [](const TPlainWay& way) {
                       return way.Whole && !way.Letters.empty();
                     })) {
            // A choice of plain words is those words.
            for (const TPlainWay& way : ways) {
              run.push_back(way.Letters);
              plain_words.push_back(way.Letters);
            }
          } else if (word.rfind("\\w+", 0) == 0 && IsPlainWord(word.substr(3))) {
            endings.push_back(word.substr(3));
            plain_endings.push_back(word.substr(3));
          } else {
            flush();
            parts.push_back(word);
            others.push_back(word);
          }
        }
        flush();
        pattern += "(?:" + Joined(parts) + ")";
      } else {
        pattern += "(?:" + Joined(words) + ")";
      }
      pattern += after;
      const std::uint32_t flags = CompileFlags(file.Defaults);
      context.Regex = RegexIndex(language, Expand(language, pattern), flags);
      // A list whose match starts at a word's start (\b before it) with the
      // first letters of one of its words.
      const bool word_start = before == "\\b" || before == "(?i)\\b" ||
                              (before == "\\%[" && FLanguages[language]->WordStart == "\\b");
      const std::uint32_t list_flags =
          flags | (before.rfind("(?i)", 0) == 0 ? PCRE2_CASELESS : 0);
      TRegex& regex = *FOut.Regexes[static_cast<std::size_t>(context.Regex)];
      if (word_start)
        regex.SetWordPairs(TWordPairs::Of(words, list_flags));
      // A word that sets an option ((?i)zed) sets it for the words after it
      // too: such a list is matched by its expression alone.
      const bool sets_options =
          std::any_of(words.begin(), words.end(), [](const std::string& word) {
            for (std::size_t at = word.find("(?"); at != std::string::npos;
                 at = word.find("(?", at + 1))
              if (at + 2 >= word.size() || std::strchr(":=!<", word[at + 2]) == nullptr)
                return true;
            return false;
          });
      // The set of the list's plain words, its other words an expression
      // of their own, looked for beside the lookup of the plain ones.
      const auto set_words = [&](TWordSet set, const std::vector<std::string>& rest) {
        if (!rest.empty()) {
          set.Others = RegexIndex(
              language, Expand(language, before + "(?:" + Joined(rest) + ")" + after), flags);
          if (word_start)
            FOut.Regexes[static_cast<std::size_t>(set.Others)]->SetWordPairs(
                TWordPairs::Of(rest, list_flags));
        }
        regex.SetWordSet(std::move(set));
      };
      const bool any_case = (list_flags & PCRE2_CASELESS) != 0;
      if (word_start && between_boundaries && !sets_options &&
          (!plain_words.empty() || !plain_endings.empty())) {
        set_words(TWordSet::Of(std::move(plain_words), std::move(plain_endings), any_case), others);
      } else if (std::array<std::uint64_t, 2> bytes{};
                 !between_boundaries && !sets_options &&
                 Boundaries(Expand(language, before), Expand(language, after), flags, bytes)) {
        // Between boundaries of the definition's own: the words of letters,
        // digits, _ and - that are all of its bytes, looked up as above.
        const auto of_bytes = [&bytes](char c) {
          const auto byte = static_cast<unsigned char>(c);
          return (IsWordByte(byte) || c == '-') && InBytes(bytes, byte);
        };
        std::vector<std::string> plain, rest;
        for (const std::string& word : words)
          if (!word.empty() && std::all_of(word.begin(), word.end(), of_bytes))
            plain.push_back(word);
          else
            rest.push_back(word);
        if (!plain.empty()) {
          TWordSet set = TWordSet::Of(std::move(plain), {}, any_case);
          set.OwnBytes = true;
          set.Bytes = bytes;
          set_words(std::move(set), rest);
        }
      }
    } else if (const TXmlElement* start = element.Child("start")) {
      context.Container = true;
      context.Regex = RegexIndex(language, Expand(language, start->Text()),
                                 CompileFlags(OptionsOf(start, file.Defaults)));
    } else {
      context.Container = true;
      context.Group = true;
    }
    if (const TXmlElement* end = element.Child("end")) {
      context.Container = true;
      context.Group = false;
      const std::string pattern = Expand(language, end->Text());
      const std::uint32_t flags = CompileFlags(OptionsOf(end, file.Defaults));
      if (pattern.find("@start}") != std::string::npos) {
        context.EndPattern = pattern;
        context.EndFlags = flags;
      } else {
        context.EndRegex = RegexIndex(language, pattern, flags);
      }
    }
    FOut.Contexts.push_back(std::move(context));
    const int index = static_cast<int>(FOut.Contexts.size() - 1);
    FContextIndex.emplace(full, index);
    return index;
  }

  // A reference's context, after the replacements the languages ask for.
  int Referenced(std::size_t language, std::string ref, bool original) {
    ref = Qualified(FLanguages[language]->Id, ref);
    if (!original)
      for (int step = 0; step < 8; ++step) {
        const auto replaced = FReplaced.find(ref);
        if (replaced == FReplaced.end() || replaced->second == ref)
          break;
        ref = replaced->second;
      }
    const std::size_t colon = ref.find(':');
    const std::size_t owner = Load(std::string_view(ref).substr(0, colon));
    const int index = ContextIndex(owner, std::string_view(ref).substr(colon + 1));
    if (index < 0)
      Fail(language, "no context " + ref);
    return index;
  }

  // What a context includes, as its element says: a reference to all of a
  // context's includes (ref="c:c:*") and a group still stand for theirs,
  // which Flatten puts in their place once every context is made, so that
  // groups that include each other by way of a container get them all.
  struct TInclude {
    int Context;
    int Style;
    bool All;
  };

  const std::vector<TChild>& Flatten(int index) {
    TContext& context = FOut.Contexts[static_cast<std::size_t>(index)];
    if (context.Resolving != 2)
      return context.Children;
    context.Resolving = 3;  // under way: a group within itself adds nothing
    std::vector<TChild> children;
    for (const TInclude& include : FIncludes[static_cast<std::size_t>(index)]) {
      const TContext& target = FOut.Contexts[static_cast<std::size_t>(include.Context)];
      if (include.All || target.Group) {
        const std::vector<TChild> inner = Flatten(include.Context);
        for (const TChild& grand : inner)
          children.push_back({grand.Context, include.Style != kOwnStyle ? include.Style
                                                                        : grand.Style});
      } else {
        children.push_back({include.Context, include.Style});
      }
    }
    TContext& done = FOut.Contexts[static_cast<std::size_t>(index)];
    done.Children = std::move(children);
    done.Resolving = 4;
    return done.Children;
  }

  void Resolve(int index) {
    TContext& context = FOut.Contexts[static_cast<std::size_t>(index)];
    if (context.Resolving != 0)
      return;
    context.Resolving = 1;
    FIncludes.resize(FOut.Contexts.size());
    const std::size_t language = context.Language;
    const TXmlElement* include = context.Element->Child("include");
    if (include)
      for (const TXmlElement* child : include->Children("context")) {
        if (const std::string* sub = child->Attribute("sub-pattern")) {
          TSubPattern pattern;
          const bool number = !sub->empty() && std::all_of(sub->begin(), sub->end(), [](char c) {
            return c >= '0' && c <= '9';
          });
          if (number)
            pattern.Group = std::stoi(*sub);
          else
            pattern.Name = *sub;
          const std::string where = child->AttributeOr("where", "");
          pattern.Where = where == "start" ? TSubPattern::TWhere::Start
                          : where == "end" ? TSubPattern::TWhere::End
                                           : TSubPattern::TWhere::Match;
          pattern.Style = StyleIndex(language, child->Attribute("style-ref"));
          TContext& self = FOut.Contexts[static_cast<std::size_t>(index)];
          self.HasStartSubs |= pattern.Where == TSubPattern::TWhere::Start;
          self.HasEndSubs |= pattern.Where == TSubPattern::TWhere::End;
          self.Subs.push_back(std::move(pattern));
          continue;
        }
        if (const std::string* ref = child->Attribute("ref")) {
          int style = kOwnStyle;
          if (BooleanAttribute(*child, "ignore-style", false))
            style = -1;
          else if (const std::string* style_ref = child->Attribute("style-ref"))
            style = StyleIndex(language, style_ref);
          const bool original = BooleanAttribute(*child, "original", false);
          std::string target = *ref;
          // ref="c:c:*": all that context includes, not the context itself.
          const bool all = target.size() > 2 && target.compare(target.size() - 2, 2, ":*") == 0;
          if (all)
            target.resize(target.size() - 2);
          Include(index, {Referenced(language, target, original), style, all});
          continue;
        }
        // A context defined in place, with an id or without.
        int inner;
        if (const std::string* id = child->Attribute("id"))
          inner = ContextIndex(language, *id);
        else
          inner = Make(language, *child,
                       FLanguages[language]->Id + ":#" + std::to_string(FOut.Contexts.size()));
        if (inner >= 0)
          Include(index, {inner, kOwnStyle, false});
      }
    FOut.Contexts[static_cast<std::size_t>(index)].Resolving = 2;
  }

  // An expression whose groups no style and no end reads is compiled
  // without them (its parentheses only group): the interpreter keeps a copy
  // of every group's place at each place it may go back to, which took a
  // keyword list of twenty groups more time than the words.
  void DropUnreadGroups() {
    std::vector<bool> read(FOut.Regexes.size(), false);
    for (const TContext& context : FOut.Contexts) {
      const bool groups = !context.Subs.empty() || !context.EndPattern.empty();
      if (groups && context.Regex >= 0)
        read[static_cast<std::size_t>(context.Regex)] = true;
      if (groups && context.EndRegex >= 0)
        read[static_cast<std::size_t>(context.EndRegex)] = true;
    }
    for (std::size_t i = 0; i < read.size(); ++i)
      if (const TRegex& regex = *FOut.Regexes[i]; !read[i] && NoGroupReferred(regex.Pattern())) {
        auto without =
            std::make_unique<TRegex>(regex.Pattern(), regex.Flags() | PCRE2_NO_AUTO_CAPTURE);
        without->SetWordPairs(regex.WordPairs());
        without->SetWordSet(regex.WordSet());
        FOut.Regexes[i] = std::move(without);
      }
  }

  // Whether nothing in the expression refers to a group by its number,
  // erring towards no: then its groups numbered by place may go.
  static bool NoGroupReferred(std::string_view pattern) {
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
      const char next = pattern[i + 1];
      if (pattern[i] == '\\') {
        if ((next >= '1' && next <= '9') || next == 'g')
          return false;
        ++i;
      } else if (pattern[i] == '(' && next == '?' && i + 2 < pattern.size() &&
                 std::strchr("(R&P+-0123456789", pattern[i + 2]) != nullptr) {
        return false;
      }
    }
    return true;
  }

  void Include(int index, TInclude include) {
    FIncludes.resize(FOut.Contexts.size());
    FIncludes[static_cast<std::size_t>(index)].push_back(include);
  }

  const TDefinitionFiles& FFiles;
  TDefinedLanguage& FOut;
  std::vector<std::vector<TInclude>> FIncludes;
  std::vector<std::unique_ptr<TLanguageFile>> FLanguages;
  std::map<std::string, std::string, std::less<>> FMapTo, FReplaced;
  std::unordered_map<std::string, int> FStyleIndex, FRegexIndex, FContextIndex;
  // BoundaryBytes of each prefix and suffix asked about (the lists of a
  // language mostly share theirs): none where they are no such pair.
  std::map<std::string, std::optional<std::array<std::uint64_t, 2>>> FBoundaries;
  bool Boundaries(const std::string& before, const std::string& after, std::uint32_t flags,
                  std::array<std::uint64_t, 2>& bytes) {
    const std::string key = std::to_string(flags) + ":" + std::to_string(before.size()) + ":" +
                            before + after;
    auto it = FBoundaries.find(key);
    if (it == FBoundaries.end()) {
      std::array<std::uint64_t, 2> found{};
      it = FBoundaries
               .emplace(key, BoundaryBytes(before, after, flags, found) ? std::optional(found)
                                                                        : std::nullopt)
               .first;
    }
    if (it->second)
      bytes = *it->second;
    return it->second.has_value();
  }
};

// ---------------------------------------------------------------------------
// The scan.

// Where a regular expression next matches on the line in hand (up to Limit),
// as last looked for: valid for any place from From up to its match.
struct TFound {
  std::uint64_t Line = UINT64_MAX;
  std::size_t Limit = 0;
  std::size_t From = 0;
  bool Matched = false;
  std::size_t Begin = 0, End = 0;
};

struct TFrame {
  int Context;
  int Inside;  // the style of the text inside it
  int Marks;   // the style of its start and end
  int End;     // its end's regular expression, -1 for none
  int StartRegex;
  std::uint64_t OnceUsed = 0;
  // The contexts it includes whose start or match found nothing at this
  // place of this line, each tried once there.
  std::uint64_t EmptyLine = UINT64_MAX;
  std::size_t EmptyAt = 0;
  std::uint64_t EmptyTried = 0;
};

template <typename Emit>
class TScanner {
 public:
  TScanner(const TDefinedLanguage& language, std::string_view text, Emit& emit)
      : FLanguage(language), FText(text), FEmit(emit) {
    FRegexes.resize((language.Regexes.size() + kBlock - 1) / kBlock);
    FJitStack = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
    FMatchContext = pcre2_match_context_create(nullptr);
    if (FJitStack)
      pcre2_jit_stack_assign(FMatchContext, nullptr, FJitStack);
  }
  ~TScanner() {
    pcre2_match_data_free(FMatchData);
    pcre2_match_context_free(FMatchContext);
    pcre2_jit_stack_free(FJitStack);
  }

  void Run() {
    const TContext& root = Context(FLanguage.Root);
    FStack.push_back({FLanguage.Root, root.Style, root.Style, -1, -1});
    std::size_t at = 0;
    std::uint64_t line = 0;
    while (at < FText.size()) {
      // Lines end at LF, CR, CR LF and U+2029, as the component's do.
      std::size_t end = at;
      while (end < FText.size() && FText[end] != '\n' && FText[end] != '\r' &&
             !(FText[end] == '\xE2' && FText.compare(end, 3, "\xE2\x80\xA9") == 0))
        ++end;
      std::size_t next = end;
      if (next < FText.size())
        next += FText[next] == '\xE2'                                                 ? 3
                : FText[next] == '\r' && next + 1 < FText.size() && FText[next + 1] == '\n' ? 2
                                                                                          : 1;
      FLineStart = at;
      Line(line, at, end);
      if (next > end)
        FEmit(end, next, FStack.back().Inside, true);
      at = next;
      ++line;
    }
  }

 private:
  // An expression is matched by the interpreter until the time it would
  // take on the rest of the text, as it has taken on the text so far, is
  // more than the JIT's compilation of it would take, and it has taken an
  // eighth of that: about 20 µs and 70 ns a byte of the interpreter's code
  // (measured on an AMD EPYC). For a file of some KB most expressions are
  // never compiled; a long line is as long to look through (about 8 ns a
  // byte) at once.
  static std::int64_t JitCostNs(pcre2_code* code) {
    std::size_t size = 0;
    pcre2_pattern_info(code, PCRE2_INFO_SIZE, &size);
    return 20000 + 70 * static_cast<std::int64_t>(size);
  }
  static constexpr std::uint32_t kTimedEvery = 8;
  static std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  struct TRegexState {
    const TRegex* Regex = nullptr;
    pcre2_code* Code = nullptr;  // the interpreter's, then the JIT's
    // The interpreter's time on the calls that were timed (one in
    // kTimedEvery: the clock costs as much as a short match), and the calls.
    std::int64_t TimedNs = 0, JitCostNs = 0;
    std::uint32_t InterpreterCalls = 0, TimedCalls = 0;
    bool Learned = false;     // what its code tells of it, below
    std::uint32_t Pairs = 1;  // of offsets in a match: the whole and each group
    // The offsets of the last match (Pairs at most, fewer where the last
    // groups took no part), and the search that found it.
    std::vector<PCRE2_SIZE> Offsets;
    std::uint64_t DataLine = UINT64_MAX;
    std::size_t DataLimit = 0, DataFrom = 0;
    bool Jit = false;
    // The bytes a match can start with, as the expression's compilation
    // found them (none known: any).
    bool StartsKnown = false;
    bool LineStartOnly = false;  // ^ first: only a line's start
    std::array<std::uint64_t, 4> Starts{};
    std::uint32_t MinLength = 0;
    // A byte every match holds (the last of its literal text), in either
    // case where it is a letter; none: -1.
    int Required = -1, RequiredOther = -1;
    // The last search over the whole line, and the last over less of it:
    // each is kept while the scan goes on.
    TFound Whole, Cut;
  };

  bool WorthJit(const TRegexState& state, std::size_t line_rest) const {
    if (8.0 * static_cast<double>(line_rest) >= static_cast<double>(state.JitCostNs))
      return true;
    // An eighth of it taken already: an expression of one part of a file
    // (the style sheet of a page) would be taken for one of all of it.
    if (state.TimedCalls == 0)
      return false;
    const double done = static_cast<double>(std::max<std::size_t>(FLineStart, 4096));
    const double rest = static_cast<double>(FText.size() - FLineStart);
    const double taken =
        static_cast<double>(state.TimedNs) * state.InterpreterCalls / state.TimedCalls;
    const auto cost = static_cast<double>(state.JitCostNs);
    return 8 * taken >= cost && taken * rest / done >= cost;
  }
  const TContext& Context(int index) const {
    return FLanguage.Contexts[static_cast<std::size_t>(index)];
  }

  // What the scan of a context looks at of each context it includes, side
  // by side: it is looked at for every step of the scan.
  struct TKid {
    int Regex;
    bool ExtendParent, FirstLineOnly, OnceOnly;
  };
  // The contexts a context includes that may still match on a line.
  struct TLive {
    std::uint64_t Line = UINT64_MAX;
    std::vector<std::uint32_t> Kids;
  };
  TLive& Live(int context, std::uint64_t line, std::size_t kids) {
    if (FLive.empty())
      FLive.resize(FLanguage.Contexts.size());
    TLive& live = FLive[static_cast<std::size_t>(context)];
    if (live.Line != line) {
      live.Line = line;
      live.Kids.resize(kids);
      for (std::size_t i = 0; i < kids; ++i)
        live.Kids[i] = static_cast<std::uint32_t>(i);
    }
    return live;
  }

  const std::vector<TKid>& Kids(int context) {
    const auto index = static_cast<std::size_t>(context);
    if (FKids.empty())
      FKids.resize(FLanguage.Contexts.size());
    std::vector<TKid>& kids = FKids[index];
    if (kids.empty())
      for (const TChild& entry : FLanguage.Contexts[index].Children) {
        const TContext& child = Context(entry.Context);
        kids.push_back({child.Regex, child.ExtendParent, child.FirstLineOnly, child.OnceOnly});
      }
    return kids;
  }

  const TRegex& Regex(int regex) const {
    const auto index = static_cast<std::size_t>(regex);
    return index < FLanguage.Regexes.size() ? *FLanguage.Regexes[index]
                                            : *FMadeEnds[index - FLanguage.Regexes.size()];
  }

  // The regular expression's next match on the line from at, before limit
  // where that is less than the line (a context that may not extend its
  // parent, before the parent's end). As the component finds it: the match
  // on the whole line if it ends by the limit (it may look past it); none if
  // it starts there or after; else the match on the line cut at the limit.
  const TFound& Find(int regex, std::uint64_t line, std::size_t limit, std::size_t at) {
    TRegexState& state = State(regex);
    const TFound& whole = Search(regex, state, state.Whole, line, FSubject, at);
    if (limit >= FSubject.size() || !whole.Matched || whole.End <= limit)
      return whole;
    if (whole.Begin >= limit) {
      FNone = {line, limit, at, false, 0, 0};
      return FNone;
    }
    return Search(regex, state, state.Cut, line, FSubject.substr(0, limit), at);
  }

  static bool Holds(const TFound& found, std::uint64_t line, std::size_t limit, std::size_t at) {
    return found.Line == line && found.Limit == limit && found.From <= at &&
           (!found.Matched || at <= found.Begin);
  }

  // A search of the subject from at, kept in found.
  const TFound& Search(int regex, TRegexState& state, TFound& found, std::uint64_t line,
                       std::string_view subject, std::size_t at) {
    return Holds(found, line, subject.size(), at)
               ? found
               : SearchAnew(regex, state, found, line, subject, at);
  }

  const TFound& SearchAnew(int regex, TRegexState& state, TFound& found, std::uint64_t line,
                           std::string_view subject, std::size_t at) {
    if (!state.Regex) {
      state.Regex = &Regex(regex);
      state.Code = state.Regex->Code();
    }
    pcre2_code* code = state.Code;
    found.Line = line;
    found.Limit = subject.size();
    found.From = at;
    found.Matched = false;
    if (!code)
      return found;
    if (!state.Learned) {
      state.Learned = true;
      std::uint32_t groups = 0;
      pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
      state.Pairs = groups + 1;
      state.JitCostNs = JitCostNs(code);
      LearnStarts(state, code);
    }
    if (!state.Jit && (WorthJit(state, subject.size() - at) || state.Regex->JitMade()))
      if (pcre2_code* jit = state.Regex->JitCode()) {
        state.Code = code = jit;
        state.Jit = true;
      }
    // Most of a context's expressions cannot match most lines at all: none
    // of the bytes they can start with is on the line, or the line's rest is
    // too short. Those are turned away without a call.
    if ((state.LineStartOnly && at > 0) || subject.size() - at < state.MinLength ||
        (state.StartsKnown && (state.Starts[0] & FLineBytes[0]) == 0 &&
         (state.Starts[1] & FLineBytes[1]) == 0 && (state.Starts[2] & FLineBytes[2]) == 0 &&
         (state.Starts[3] & FLineBytes[3]) == 0) ||
        (state.Required >= 0 && !HasByte(state.Required) &&
         (state.RequiredOther < 0 || !HasByte(state.RequiredOther))) ||
        (FLinePairsKnown && state.Regex->WordPairs().Known &&
         !state.Regex->WordPairs().Meets(state.Regex->WordPairs().AnyCase ? FLinePairsAnyCase.Bits
                                                                          : FLinePairs.Bits)))
      return found;
    if (state.Regex->WordSet().Known && FLinePairsKnown) {
      const TWordSet& set = state.Regex->WordLookup();
      found.Matched = set.Find(subject, set.OwnBytes ? WordsOf(set.Bytes, line) : FLineWords, at,
                               found.Begin, found.End);
      if (set.Others < 0)
        return found;
      TRegexState& others_state = State(set.Others);
      const TFound& others =
          Search(set.Others, others_state,
                 subject.size() == FSubject.size() ? others_state.Whole : others_state.Cut, line,
                 subject, at);
      if (!others.Matched || (found.Matched && found.Begin < others.Begin))
        return found;
      if (!found.Matched || others.Begin < found.Begin) {
        found.Matched = true;
        found.Begin = others.Begin;
        found.End = others.End;
        return found;
      }
      // Both at one place: the list's own expression, below, tells which.
    }
    found.Matched = Match(state, line, subject, at);
    if (found.Matched) {
      found.Begin = state.Offsets[0];
      found.End = std::max(state.Offsets[1], state.Offsets[0]);  // \K may put the end first
    }
    return found;
  }

  // One call of PCRE2, its match's offsets kept in the state. All calls
  // share one match data: the interpreter keeps its frames there, some KB
  // for each match data it is given, and a scan uses hundreds of
  // expressions.
  bool Match(TRegexState& state, std::uint64_t line, std::string_view subject, std::size_t at) {
    state.DataLine = line;
    state.DataLimit = subject.size();
    state.DataFrom = at;
    if (state.Pairs > FMatchPairs) {
      pcre2_match_data_free(FMatchData);
      FMatchPairs = std::max<std::uint32_t>(state.Pairs, 16);
      FMatchData = pcre2_match_data_create(FMatchPairs, nullptr);
      if (!FMatchData) {
        FMatchPairs = 0;
        return false;
      }
    }
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int result = 0;
    if (!FLineWellFormed) {
      pcre2_code* any = state.Regex->AnyBytesCode();
      result = any ? pcre2_match(any, bytes, subject.size(), at, 0, FMatchData, FMatchContext)
                   : PCRE2_ERROR_NOMATCH;
    } else if (state.Jit) {
      // The JIT's own entry skips the checks of every call.
      result = pcre2_jit_match(state.Code, bytes, subject.size(), at, 0, FMatchData, FMatchContext);
    } else if (state.InterpreterCalls++ % kTimedEvery == 0) {
      const std::int64_t start = NowNs();
      result = pcre2_match(state.Code, bytes, subject.size(), at, PCRE2_NO_UTF_CHECK, FMatchData,
                           FMatchContext);
      state.TimedNs += NowNs() - start;
      ++state.TimedCalls;
    } else {
      result = pcre2_match(state.Code, bytes, subject.size(), at, PCRE2_NO_UTF_CHECK, FMatchData,
                           FMatchContext);
    }
    if (result < 0)
      return false;
    // A result of n: groups from n on took no part.
    const std::uint32_t pairs =
        result == 0 ? state.Pairs : std::min<std::uint32_t>(state.Pairs, result);
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(FMatchData);
    state.Offsets.assign(offsets, offsets + 2 * pairs);
    return true;
  }

  // The state's offsets made to be those of the match that was found, which
  // a search of the other kind (over the whole line, over less) may have
  // replaced.
  void HoldMatch(int regex, std::uint64_t line, std::size_t from, std::size_t limit) {
    TRegexState& state = State(regex);
    if (state.Learned &&
        (state.DataLine != line || state.DataLimit != limit || state.DataFrom != from))
      Match(state, line, FSubject.substr(0, limit), from);
  }

  static void LearnStarts(TRegexState& state, pcre2_code* code) {
    std::uint32_t empty = 1;
    pcre2_pattern_info(code, PCRE2_INFO_MATCHEMPTY, &empty);
    if (empty != 0)
      return;  // a match of nothing may be anywhere
    pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &state.MinLength);
    std::uint32_t last_type = 0;
    pcre2_pattern_info(code, PCRE2_INFO_LASTCODETYPE, &last_type);
    if (last_type == 1) {
      std::uint32_t unit = 0;
      pcre2_pattern_info(code, PCRE2_INFO_LASTCODEUNIT, &unit);
      if (unit < 0x80) {
        state.Required = std::tolower(static_cast<int>(unit));
        state.RequiredOther = std::toupper(static_cast<int>(unit));
      }
    }
    std::uint32_t type = 0;
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &type);
    if (type == 2) {
      state.LineStartOnly = true;
      return;
    }
    auto add = [&state](unsigned byte) {
      state.Starts[byte >> 6] |= std::uint64_t{1} << (byte & 63);
    };
    if (type == 1) {
      // Told in one case, when the expression takes either (f|F): both go.
      // Another case of a character from 0x80 on may start with another
      // byte, so such a start says nothing.
      std::uint32_t unit = 0;
      pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &unit);
      if (unit >= 0x80)
        return;
      add(unit);
      add(static_cast<unsigned>(std::tolower(static_cast<int>(unit))));
      add(static_cast<unsigned>(std::toupper(static_cast<int>(unit))));
      state.StartsKnown = true;
      return;
    }
    const std::uint8_t* map = nullptr;
    if (pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &map) == 0 && map) {
      for (unsigned byte = 0; byte < 256; ++byte)
        if (map[byte >> 3] & (1u << (byte & 7)))
          add(byte);
      state.StartsKnown = true;
    }
  }

  // A group's bytes in the match of the regular expression that was chosen,
  // as offsets on the line; false when it took no part.
  bool Group(int regex, const TSubPattern& sub, std::size_t& begin, std::size_t& end) {
    HoldMatch(regex, FChosen.Line, FChosen.From, FChosen.Limit);
    const std::vector<PCRE2_SIZE>& offsets = State(regex).Offsets;
    int number = sub.Group;
    if (number < 0) {
      number = pcre2_substring_number_from_name(Regex(regex).Code(),
                                                reinterpret_cast<PCRE2_SPTR>(sub.Name.c_str()));
      if (number < 0)
        return false;
    }
    if (2 * static_cast<std::size_t>(number) + 1 >= offsets.size())
      return false;
    begin = offsets[2 * static_cast<std::size_t>(number)];
    end = offsets[2 * static_cast<std::size_t>(number) + 1];
    return begin != PCRE2_UNSET && end != PCRE2_UNSET && end > begin;
  }

  // The end of a context whose end takes text of its start's match.
  int MadeEnd(const TContext& context, int start_regex) {
    std::string pattern;
    const std::string& text = context.EndPattern;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 3, "\\%{") == 0) {
        const std::size_t close = text.find('}', i);
        const std::string name = text.substr(i + 3, close - i - 3 - std::string_view("@start").size());
        TSubPattern sub;
        if (!name.empty() && std::all_of(name.begin(), name.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }))
          sub.Group = std::stoi(name);
        else
          sub.Name = name;
        std::size_t begin = 0, end = 0;
        if (Group(start_regex, sub, begin, end))
          pattern += Literal(FSubject.substr(begin, end - begin));
        i = close;
      } else if (text[i] == '\\' && i + 1 < text.size()) {
        pattern += text[i];
        pattern += text[++i];
      } else {
        pattern += text[i];
      }
    }
    const std::string key = std::to_string(context.EndFlags) + ":" + pattern;
    if (const auto it = FMadeIndex.find(key); it != FMadeIndex.end())
      return it->second;
    auto made = std::make_unique<TRegex>(pattern, context.EndFlags);
    if (!made->Code())
      return -1;  // an end that cannot be made is never found: the context runs on
    FMadeEnds.push_back(std::move(made));
    if ((FLanguage.Regexes.size() + FMadeEnds.size() - 1) / kBlock >= FRegexes.size())
      FRegexes.emplace_back();
    const int index = static_cast<int>(FLanguage.Regexes.size() + FMadeEnds.size() - 1);
    FMadeIndex.emplace(key, index);
    return index;
  }

  // The match's bytes, in their style and their groups' styles.
  void Mark(std::size_t line_start, std::size_t begin, std::size_t end, int style,
            const TContext& context, TSubPattern::TWhere where, int regex) {
    const bool subs = where == TSubPattern::TWhere::Match ? !context.Subs.empty()
                      : where == TSubPattern::TWhere::Start ? context.HasStartSubs
                                                            : context.HasEndSubs;
    if (!subs) {
      FEmit(line_start + begin, line_start + end, style, false);
      return;
    }
    // The groups' spans, each over those before it (a match of a whole
    // line may be long: its bytes are not painted one by one).
    FSpans.clear();
    for (const TSubPattern& sub : context.Subs) {
      if (sub.Where != where)
        continue;
      std::size_t from = 0, to = 0;
      if (!Group(regex, sub, from, to))
        continue;
      from = std::max(from, begin);
      to = std::min(to, end);
      if (from < to)
        FSpans.push_back({from, to, sub.Style});
    }
    FCuts.assign({begin, end});
    for (const TSpan& span : FSpans) {
      FCuts.push_back(span.From);
      FCuts.push_back(span.To);
    }
    std::sort(FCuts.begin(), FCuts.end());
    FCuts.erase(std::unique(FCuts.begin(), FCuts.end()), FCuts.end());
    std::size_t run = begin;
    int run_style = style;
    for (std::size_t i = 0; i + 1 < FCuts.size(); ++i) {
      int piece = style;
      for (const TSpan& span : FSpans)
        if (span.From <= FCuts[i] && FCuts[i] < span.To)
          piece = span.Style;
      if (piece != run_style) {
        if (FCuts[i] > run)
          FEmit(line_start + run, line_start + FCuts[i], run_style, false);
        run = FCuts[i];
        run_style = piece;
      }
    }
    FEmit(line_start + run, line_start + end, run_style, false);
  }

  // The context on top ends with the one that ended above it. A container
  // ending so that takes its own parent with it when it ends does so then
  // too; a match that ends its parent ends that one alone.
  void EndParents(bool further) {
    while (FStack.size() > 1) {
      further = further && Context(FStack.back().Context).EndParent;
      FStack.pop_back();
      if (!further)
        break;
    }
  }

  void Line(std::uint64_t line, std::size_t line_start, std::size_t line_end) {
    const std::string_view subject = FText.substr(line_start, line_end - line_start);
    FSubject = subject;
    FLineBytes = {};
    for (const char c : subject) {
      const auto byte = static_cast<unsigned char>(c);
      FLineBytes[byte >> 6] |= std::uint64_t{1} << (byte & 63);
    }
    const bool ascii = (FLineBytes[2] | FLineBytes[3]) == 0;
    FLineWellFormed = ascii || IsValidUtf8(subject);
    FLinePairsKnown = ascii;
    if (ascii) {
      FLinePairs.Bits = {};
      FLinePairsAnyCase.Bits = {};
      FindWords(subject, IsWordByte, FLineWords);
      for (const TLineWord& word : FLineWords) {
        const auto first = static_cast<unsigned char>(subject[word.Begin]);
        const unsigned char second = word.Begin + 1 < subject.size() ? subject[word.Begin + 1] : 0;
        FLinePairs.Add(first, second);
        FLinePairsAnyCase.Add(first, second);
      }
    }
    std::size_t at = 0;
    int idle = 0;  // transitions in a row that took no byte
    for (;;) {
      const TFrame& top = FStack.back();
      const TContext& context = Context(top.Context);
      // The first match from at: of what the context includes, in their
      // order, then its end, then the ends of the parents it may not extend
      // past. A context that starts where its parent ends goes first.
      enum class TWhich { None, End, ParentEnd, Child } which = TWhich::None;
      std::size_t best_begin = 0, best_end = 0, which_frame = 0, which_child = 0;
      std::size_t best_from = 0, best_limit = 0;  // the search that found it
      int best_regex = -1;
      auto take = [&](const TFound& found, int regex, TWhich what, std::size_t frame,
                      std::size_t child) {
        // Of two contexts that start at one place, the first included.
        if (found.Matched &&
            (which == TWhich::None || found.Begin < best_begin ||
             (found.Begin == best_begin && what == TWhich::Child && which == TWhich::Child &&
              child < which_child))) {
          which = what;
          best_begin = found.Begin;
          best_end = found.End;
          best_regex = regex;
          best_from = found.From;
          best_limit = found.Limit;
          which_frame = frame;
          which_child = child;
        }
      };
      auto consider = [&](int regex, TWhich what, std::size_t frame, std::size_t child,
                          std::size_t limit, std::size_t from) {
        if (regex >= 0 && from <= limit)
          take(Find(regex, line, limit, from), regex, what, frame, child);
      };
      // A context that may not extend its parent ends where the parent's
      // end is found: what it includes is looked for only before that.
      std::size_t within = subject.size();
      if (FStack.size() > 2 && !context.ExtendParent) {
        for (std::size_t frame = FStack.size() - 1;
             frame > 1 && !Context(FStack[frame].Context).ExtendParent; --frame)
          consider(FStack[frame - 1].End, TWhich::ParentEnd, frame - 1, 0, subject.size(), at);
        if (which != TWhich::None)
          within = best_begin;
      }
      const TWhich parent_end = which;
      // An included context that may not extend this one is looked for only
      // before this one's end.
      std::size_t before_end = within;
      bool end_looked_for = false;
      // After the next character, for one that found nothing here.
      std::size_t next = at + 1;
      while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80)
        ++next;
      const std::vector<TKid>& kids = Kids(top.Context);
      // Whether the included context matches nowhere on the rest of the line.
      auto consider_child = [&](std::size_t i) {
        const TKid& child = kids[i];
        if (child.Regex < 0 || (child.FirstLineOnly && line != 0))
          return true;
        if (child.OnceOnly && i < 64 && (top.OnceUsed >> i & 1))
          return false;
        const std::size_t from =
            i < 64 && top.EmptyLine == line && top.EmptyAt == at && (top.EmptyTried >> i & 1)
                ? next
                : at;
        std::size_t limit = within;
        if (!child.ExtendParent && top.End >= 0) {
          if (!end_looked_for) {
            end_looked_for = true;
            if (const TFound& end = Find(top.End, line, within, at); end.Matched)
              before_end = end.Begin;
          }
          limit = before_end;
        }
        if (from > limit)
          return false;
        const TFound& found = Find(child.Regex, line, limit, from);
        take(found, child.Regex, TWhich::Child, 0, i);
        // Not one tried from the next character (a match of nothing here):
        // a frame of the context made here anew tries it here again.
        return !found.Matched && limit == subject.size() && from == at;
      };
      // Those that can match no more on the line are passed over for the
      // rest of it.
      TLive& live = Live(top.Context, line, kids.size());
      std::size_t kept = 0, look = 0;
      while (look < live.Kids.size()) {
        const std::uint32_t i = live.Kids[look++];
        if (!consider_child(i))
          live.Kids[kept++] = i;
        if (which != parent_end && best_begin == at)
          break;  // none after it can come first
      }
      while (look < live.Kids.size())
        live.Kids[kept++] = live.Kids[look++];
      live.Kids.resize(kept);
      if (FStack.size() > 1 && !(which != parent_end && best_begin == at))
        consider(top.End, TWhich::End, FStack.size() - 1, 0, within, at);
      if (which == TWhich::None) {
        if (at < subject.size())
          FEmit(line_start + at, line_end, top.Inside, false);
        break;
      }
      if (best_begin > at || best_end > best_begin)
        idle = 0;  // a step forward
      if (best_begin > at)
        FEmit(line_start + at, line_start + best_begin, top.Inside, false);
      if (which == TWhich::Child && best_end == best_begin) {
        // A match of nothing is tried once at a place: a simple context's
        // marks nothing, a container's that ends where it started comes to
        // nothing, and the contexts after it are tried there.
        at = best_begin;
        TFrame& here = FStack.back();
        if (here.EmptyLine != line || here.EmptyAt != at) {
          here.EmptyLine = line;
          here.EmptyAt = at;
          here.EmptyTried = 0;
        }
        if (which_child < 64)
          here.EmptyTried |= std::uint64_t{1} << which_child;
        // An empty match marks nothing, but may still end its parents.
        if (const TContext& empty = Context(context.Children[which_child].Context);
            !empty.Container) {
          if (empty.EndParent)
            EndParents(false);
          continue;
        }
      }
      if (best_end == best_begin && ++idle > 64) {
        // Matches of nothing that go round in a circle: the next character
        // goes as it stands.
        std::size_t step = best_begin + 1;
        while (step < subject.size() && (static_cast<unsigned char>(subject[step]) & 0xC0) == 0x80)
          ++step;
        if (best_begin >= subject.size())
          break;
        FEmit(line_start + best_begin, line_start + step, top.Inside, false);
        at = step;
        idle = 0;
        continue;
      }
      at = best_end;
      FChosen = {line, best_from, best_limit};
      if (which == TWhich::End || which == TWhich::ParentEnd) {
        const TFrame ending = FStack[which_frame];
        const TContext& ended = Context(ending.Context);
        Mark(line_start, best_begin, best_end, ending.Marks, ended, TSubPattern::TWhere::End,
             best_regex);
        FStack.resize(which_frame);
        if (ended.EndParent)
          EndParents(true);
        continue;
      }
      const TChild& entry = context.Children[which_child];
      const TContext& child = Context(entry.Context);
      const int own = entry.Style == kOwnStyle ? child.Style : entry.Style;
      if (child.OnceOnly && which_child < 64)
        FStack.back().OnceUsed |= std::uint64_t{1} << which_child;
      const int outer = FStack.back().Inside;
      if (!child.Container) {
        Mark(line_start, best_begin, best_end, own >= 0 ? own : outer, child,
             TSubPattern::TWhere::Match, best_regex);
        if (child.EndParent)
          EndParents(false);
        continue;
      }
      TFrame frame{entry.Context, own >= 0 ? own : outer, 0, child.EndRegex, best_regex};
      frame.Marks = child.StyleInside ? outer : frame.Inside;
      if (!child.EndPattern.empty())
        frame.End = MadeEnd(child, best_regex);
      FStack.push_back(frame);
      Mark(line_start, best_begin, best_end, frame.Marks, child, TSubPattern::TWhere::Start,
           best_regex);
    }
    // A context that ends at its line's end takes those above it that do
    // too; one that does not, stays, and so do those under it.
    while (FStack.size() > 1 && Context(FStack.back().Context).EndAtLineEnd)
      FStack.pop_back();
  }

  const TDefinedLanguage& FLanguage;
  std::string_view FText;
  std::string_view FSubject;
  Emit& FEmit;
  // The states of the expressions, made a block at a time as a scan first
  // looks for one of the block: a language that embeds others has
  // thousands, of which a file uses some.
  static constexpr std::size_t kBlock = 64;
  std::vector<std::unique_ptr<TRegexState[]>> FRegexes;
  TRegexState& State(int regex) {
    const auto index = static_cast<std::size_t>(regex);
    std::unique_ptr<TRegexState[]>& block = FRegexes[index / kBlock];
    if (!block)
      block = std::make_unique<TRegexState[]>(kBlock);
    return block[index % kBlock];
  }
  // The ends made for this scan, with text of their starts.
  std::vector<std::unique_ptr<TRegex>> FMadeEnds;
  std::unordered_map<std::string, int> FMadeIndex;
  std::vector<TFrame> FStack;
  std::vector<std::vector<TKid>> FKids;
  std::vector<TLive> FLive;
  std::size_t FLineStart = 0;  // of the line in hand, in the text
  std::array<std::uint64_t, 4> FLineBytes{};  // the bytes on the line in hand
  bool FLineWellFormed = true;                 // and whether it is well-formed UTF-8
  // On a line of ASCII, the pairs of bytes its words begin with (TWordPairs).
  bool FLinePairsKnown = false;
  TWordPairs FLinePairs, FLinePairsAnyCase{true, true, {}};
  std::vector<TLineWord> FLineWords;  // and its words
  // Its words of the bytes of some keyword lists' own (TWordSet::Bytes),
  // found when first looked up on the line.
  struct TClassWords {
    std::array<std::uint64_t, 2> Bytes;
    std::uint64_t Line;
    std::vector<TLineWord> Words;
  };
  std::vector<TClassWords> FClassWords;
  const std::vector<TLineWord>& WordsOf(const std::array<std::uint64_t, 2>& bytes,
                                        std::uint64_t line) {
    auto words = std::find_if(FClassWords.begin(), FClassWords.end(),
                              [&](const TClassWords& c) { return c.Bytes == bytes; });
    if (words == FClassWords.end())
      words = FClassWords.insert(FClassWords.end(), {bytes, UINT64_MAX, {}});
    if (words->Line != line) {
      words->Line = line;
      FindWords(
          FSubject, [&bytes](unsigned char c) { return InBytes(bytes, c); }, words->Words);
    }
    return words->Words;
  }
  // The runs of bytes of a word on the line, each hashed.
  template <typename IsWord>
  static void FindWords(std::string_view subject, IsWord is_word, std::vector<TLineWord>& out) {
    out.clear();
    for (std::size_t i = 0; i < subject.size();) {
      if (!is_word(static_cast<unsigned char>(subject[i]))) {
        ++i;
        continue;
      }
      TLineWord word{i, 0, kWordHashStart, kWordHashStart};
      for (; i < subject.size() && is_word(static_cast<unsigned char>(subject[i])); ++i) {
        const auto c = static_cast<unsigned char>(subject[i]);
        word.Hash = WordHashStep(word.Hash, c);
        word.LowerHash = WordHashStep(word.LowerHash, Lower(c));
      }
      word.End = i;
      out.push_back(word);
    }
  }
  TFound FNone;                                // no match, as Find tells it
  // The search whose match the scan took last.
  struct {
    std::uint64_t Line = UINT64_MAX;
    std::size_t From = 0, Limit = 0;
  } FChosen;
  bool HasByte(int byte) const {
    return (FLineBytes[static_cast<unsigned>(byte) >> 6] >> (byte & 63)) & 1;
  }
  struct TSpan {
    std::size_t From, To;
    int Style;
  };
  std::vector<TSpan> FSpans;
  std::vector<std::size_t> FCuts;
  pcre2_jit_stack* FJitStack = nullptr;
  pcre2_match_context* FMatchContext = nullptr;
  pcre2_match_data* FMatchData = nullptr;  // of every call, FMatchPairs large
  std::uint32_t FMatchPairs = 0;
};

// Runs of one kind, handed to the renderer whole.
template <typename Fixed>
struct TKindRuns {
  const TDefinedLanguage& Language;
  std::string_view Text;
  Fixed& Out;
  std::size_t Begin = 0, End = 0;
  TTokenKind Kind = TTokenKind::Code;

  void operator()(std::size_t begin, std::size_t end, int style, bool /*line_break*/) {
    const TTokenKind kind =
        style < 0 ? TTokenKind::Code : Language.StyleKinds[static_cast<std::size_t>(style)];
    if (kind != Kind || begin != End) {
      Flush();
      Begin = begin;
      Kind = kind;
    }
    End = end;
  }
  void Flush() {
    if (End > Begin)
      Out.AnyToken(Kind, Text.substr(Begin, End - Begin));
    Begin = End;
  }
};

}  // namespace

namespace {

// A compiled language kept in the user's cache: what it was made from (the
// folders, each definition file's size and time of change, this program's
// version and kinds), then its tables. Any change, or bytes that do not read
// back as a language, and it is made again from the definitions.
constexpr std::string_view kCacheMagic = "quillmar compiled definition 8\n";

// A sum of the bytes, to tell those PCRE2 would read back from any others
// (it trusts what it reads): eight at a time.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t sum = 0x9E3779B97F4A7C15u ^ bytes.size();
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    sum = (sum ^ word) * 0x100000001B3u;
    sum ^= sum >> 29;
  }
  for (; at < bytes.size(); ++at)
    sum = (sum ^ static_cast<unsigned char>(bytes[at])) * 0x100000001B3u;
  return sum;
}

// The expressions' compiled code as PCRE2 keeps it (the same library, when
// it is read, or it reads none back): which of them compiled, one byte each,
// then their code.
void WriteCodes(TBinaryWriter& out, const TDefinedLanguage& language);
void ReadCodes(TBinaryReader& in, const std::shared_ptr<const std::string>& file,
               TDefinedLanguage& language);

void WriteHead(TBinaryWriter& out, const std::vector<std::filesystem::path>& folders,
               const std::vector<std::filesystem::path>& sources) {
  out.Text(kCacheMagic);
  out.Text(version::kVersion);
  out.Number(static_cast<std::uint32_t>(kTokenKindCount));
  out.Number(static_cast<std::uint32_t>(kStyleKinds.size()));
  out.Number(static_cast<std::uint32_t>(folders.size()));
  for (const std::filesystem::path& folder : folders) {
    out.Text(folder.string());
    out.Number(StampOf(folder).ChangedNs);
  }
  out.Number(static_cast<std::uint32_t>(sources.size()));
  for (const std::filesystem::path& source : sources) {
    const TFileStamp stamp = StampOf(source);
    out.Text(source.string());
    out.Number(stamp.Size);
    out.Number(stamp.ChangedNs);
  }
}

bool HeadHolds(TBinaryReader& in, const std::vector<std::filesystem::path>& folders) {
  if (in.Text() != kCacheMagic || in.Text() != version::kVersion ||
      in.Number<std::uint32_t>() != kTokenKindCount ||
      in.Number<std::uint32_t>() != kStyleKinds.size())
    return false;
  if (in.Count() != folders.size())
    return false;
  for (const std::filesystem::path& folder : folders)
    if (in.Text() != folder.string() || in.Number<std::int64_t>() != StampOf(folder).ChangedNs)
      return false;
  const std::uint32_t sources = in.Count();
  for (std::uint32_t i = 0; i < sources && in.Good(); ++i) {
    const std::string path = in.Text();
    TFileStamp stamp;
    stamp.Size = in.Number<std::uint64_t>();
    stamp.ChangedNs = in.Number<std::int64_t>();
    if (!in.Good() || !(StampOf(path) == stamp) || stamp.ChangedNs < 0)
      return false;
  }
  return in.Good();
}

std::string CacheBytes(const TDefinedLanguage& language,
                       const std::vector<std::filesystem::path>& folders,
                       const std::vector<std::filesystem::path>& sources) {
  TBinaryWriter out;
  WriteHead(out, folders, sources);
  out.Text(language.Id);
  out.Text(language.Name);
  out.Number(static_cast<std::int32_t>(language.Root));
  out.Number(static_cast<std::uint32_t>(language.Styles.size()));
  for (std::size_t i = 0; i < language.Styles.size(); ++i) {
    out.Text(language.Styles[i]);
    out.Number(static_cast<std::uint8_t>(language.StyleKinds[i]));
  }
  out.Number(static_cast<std::uint32_t>(language.Regexes.size()));
  for (const auto& regex : language.Regexes) {
    out.Number(regex->Flags());
    out.Text(regex->Pattern());
    const TWordPairs& pairs = regex->WordPairs();
    out.Number(static_cast<std::uint8_t>((pairs.Known ? 1 : 0) | (pairs.AnyCase ? 2 : 0)));
    if (pairs.Known)
      for (const std::uint64_t bits : pairs.Bits)
        out.Number(bits);
    const TWordSet& set = regex->WordSet();
    out.Number(static_cast<std::uint8_t>((set.Known ? 1 : 0) | (set.AnyCase ? 2 : 0)));
    if (set.Known) {
      for (const std::vector<std::string_view>* list : {&set.Words, &set.Endings}) {
        out.Number(static_cast<std::uint32_t>(list->size()));
        for (const std::string_view word : *list)
          out.Text(word);
      }
      out.Number(static_cast<std::int32_t>(set.Others));
      out.Number(static_cast<std::uint8_t>(set.OwnBytes));
      for (const std::uint64_t bits : set.Bytes)
        out.Number(bits);
    }
  }
  WriteCodes(out, language);
  out.Number(static_cast<std::uint32_t>(language.Contexts.size()));
  for (const TContext& context : language.Contexts) {
    const std::uint16_t bits =
        (context.Container ? 1 : 0) | (context.Group ? 2 : 0) | (context.StyleInside ? 4 : 0) |
        (context.ExtendParent ? 8 : 0) | (context.EndAtLineEnd ? 16 : 0) |
        (context.EndParent ? 32 : 0) | (context.FirstLineOnly ? 64 : 0) |
        (context.OnceOnly ? 128 : 0) | (context.HasEndSubs ? 256 : 0) |
        (context.HasStartSubs ? 512 : 0);
    out.Number(bits);
    out.Number(static_cast<std::int32_t>(context.Style));
    out.Number(static_cast<std::int32_t>(context.Regex));
    out.Number(static_cast<std::int32_t>(context.EndRegex));
    out.Text(context.EndPattern);
    out.Number(context.EndFlags);
    out.Number(static_cast<std::uint32_t>(context.Subs.size()));
    for (const TSubPattern& sub : context.Subs) {
      out.Number(static_cast<std::int32_t>(sub.Group));
      out.Text(sub.Name);
      out.Number(static_cast<std::uint8_t>(sub.Where));
      out.Number(static_cast<std::int32_t>(sub.Style));
    }
    out.Number(static_cast<std::uint32_t>(context.Children.size()));
    for (const TChild& child : context.Children) {
      out.Number(static_cast<std::int32_t>(child.Context));
      out.Number(static_cast<std::int32_t>(child.Style));
    }
  }
  return out.Bytes();
}

// The language of the bytes, every index among what they hold; none for
// bytes of another program, another state of the definitions, or harm.
std::shared_ptr<TDefinedLanguage> LanguageOfCache(std::shared_ptr<const std::string> file,
                                                  const std::vector<std::filesystem::path>& folders) {
  TBinaryReader in(*file);
  if (!HeadHolds(in, folders))
    return nullptr;
  auto language = std::make_shared<TDefinedLanguage>();
  language->Id = in.Text();
  language->Name = in.Text();
  language->Root = in.Number<std::int32_t>();
  const std::uint32_t styles = in.Count();
  for (std::uint32_t i = 0; i < styles && in.Good(); ++i) {
    language->Styles.push_back(in.Text());
    const auto kind = in.Number<std::uint8_t>();
    if (kind >= kTokenKindCount)
      return nullptr;
    language->StyleKinds.push_back(static_cast<TTokenKind>(kind));
  }
  const std::uint32_t regexes = in.Count();
  struct TRead {
    std::uint32_t Flags;
    std::string Pattern;
    TWordPairs Pairs;
    TWordSet Set;
  };
  std::vector<TRead> patterns;
  for (std::uint32_t i = 0; i < regexes && in.Good(); ++i) {
    TRead read{in.Number<std::uint32_t>(), in.Text(), {}, {}};
    const auto pairs = in.Number<std::uint8_t>();
    read.Pairs.Known = pairs & 1;
    read.Pairs.AnyCase = pairs & 2;
    if (read.Pairs.Known)
      for (std::uint64_t& bits : read.Pairs.Bits)
        bits = in.Number<std::uint64_t>();
    const auto set = in.Number<std::uint8_t>();
    read.Set.Known = set & 1;
    read.Set.AnyCase = set & 2;
    if (read.Set.Known) {
      read.Set.Storage = file;  // the words are the file's bytes
      for (std::vector<std::string_view>* list : {&read.Set.Words, &read.Set.Endings}) {
        const std::uint32_t count = in.Count();
        for (std::uint32_t j = 0; j < count && in.Good(); ++j)
          list->push_back(in.TextView());
      }
      read.Set.Others = in.Number<std::int32_t>();
      read.Set.OwnBytes = in.Number<std::uint8_t>() != 0;
      for (std::uint64_t& bits : read.Set.Bytes)
        bits = in.Number<std::uint64_t>();
    }
    patterns.push_back(std::move(read));
  }
  // A list's words are words, and its other words an expression that is no
  // such list itself.
  for (const TRead& read : patterns)
    if (const int others = read.Set.Known ? read.Set.Others : -1;
        others < -1 || others >= static_cast<std::int32_t>(patterns.size()) ||
        (others >= 0 && patterns[static_cast<std::size_t>(others)].Set.Known) ||
        std::any_of(read.Set.Words.begin(), read.Set.Words.end(),
                    [](std::string_view word) { return word.empty(); }) ||
        std::any_of(read.Set.Endings.begin(), read.Set.Endings.end(),
                    [](std::string_view ending) { return ending.empty(); }))
      return nullptr;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    language->Regexes.push_back(
        std::make_unique<TRegex>(std::move(patterns[i].Pattern), patterns[i].Flags));
    language->Regexes.back()->SetWordPairs(patterns[i].Pairs);
    language->Regexes.back()->SetWordSet(std::move(patterns[i].Set));
  }
  ReadCodes(in, file, *language);
  const auto style_ok = [&](std::int32_t style) {
    return style >= -1 && style < static_cast<std::int32_t>(styles);
  };
  const auto regex_ok = [&](std::int32_t regex) {
    return regex >= -1 && regex < static_cast<std::int32_t>(regexes);
  };
  const std::uint32_t contexts = in.Count();
  for (std::uint32_t i = 0; i < contexts && in.Good(); ++i) {
    TContext context;
    const auto bits = in.Number<std::uint16_t>();
    context.Container = bits & 1;
    context.Group = bits & 2;
    context.StyleInside = bits & 4;
    context.ExtendParent = bits & 8;
    context.EndAtLineEnd = bits & 16;
    context.EndParent = bits & 32;
    context.FirstLineOnly = bits & 64;
    context.OnceOnly = bits & 128;
    context.HasEndSubs = bits & 256;
    context.HasStartSubs = bits & 512;
    context.Style = in.Number<std::int32_t>();
    context.Regex = in.Number<std::int32_t>();
    context.EndRegex = in.Number<std::int32_t>();
    context.EndPattern = in.Text();
    context.EndFlags = in.Number<std::uint32_t>();
    if (!style_ok(context.Style) || !regex_ok(context.Regex) || !regex_ok(context.EndRegex))
      return nullptr;
    const std::uint32_t subs = in.Count();
    for (std::uint32_t j = 0; j < subs && in.Good(); ++j) {
      TSubPattern sub;
      sub.Group = in.Number<std::int32_t>();
      sub.Name = in.Text();
      const auto where = in.Number<std::uint8_t>();
      sub.Style = in.Number<std::int32_t>();
      if (where > 2 || !style_ok(sub.Style))
        return nullptr;
      sub.Where = static_cast<TSubPattern::TWhere>(where);
      context.Subs.push_back(std::move(sub));
    }
    const std::uint32_t children = in.Count();
    for (std::uint32_t j = 0; j < children && in.Good(); ++j) {
      TChild child{in.Number<std::int32_t>(), in.Number<std::int32_t>()};
      if (child.Context < 0 || child.Context >= static_cast<std::int32_t>(contexts) ||
          !(child.Style == kOwnStyle || style_ok(child.Style)))
        return nullptr;
      context.Children.push_back(child);
    }
    context.Resolving = 4;
    language->Contexts.push_back(std::move(context));
  }
  if (!in.Good() || !in.AtEnd() || language->Root < 0 ||
      language->Root >= static_cast<std::int32_t>(language->Contexts.size()))
    return nullptr;
  return language;
}

void WriteCodes(TBinaryWriter& out, const TDefinedLanguage& language) {
  std::string compiled(language.Regexes.size(), '\0');
  std::vector<const pcre2_code*> codes;
  for (std::size_t i = 0; i < language.Regexes.size(); ++i)
    if (const pcre2_code* code = language.Regexes[i]->Code()) {
      compiled[i] = 1;
      codes.push_back(code);
    }
  out.Text(compiled);
  const std::size_t runs = (codes.size() + TCachedCodes::kRun - 1) / TCachedCodes::kRun;
  out.Number(static_cast<std::uint32_t>(runs));
  for (std::size_t run = 0; run < runs; ++run) {
    const std::size_t first = run * TCachedCodes::kRun;
    const auto count =
        static_cast<std::int32_t>(std::min(TCachedCodes::kRun, codes.size() - first));
    std::string bytes;
    std::uint8_t* made = nullptr;
    PCRE2_SIZE size = 0;
    if (pcre2_serialize_encode(codes.data() + first, count, &made, &size, nullptr) == count)
      bytes.assign(reinterpret_cast<const char*>(made), size);
    pcre2_serialize_free(made);
    out.Number(static_cast<std::uint32_t>(count));
    out.Number(Checksum(bytes));
    out.Text(bytes);
  }
}

void ReadCodes(TBinaryReader& in, const std::shared_ptr<const std::string>& file,
               TDefinedLanguage& language) {
  const std::string compiled = in.Text();
  std::vector<TCachedCodes::TRun> runs(in.Count());
  for (TCachedCodes::TRun& run : runs) {
    run.Count = in.Number<std::uint32_t>();
    run.Sum = in.Number<std::uint64_t>();
    run.Bytes = in.TextView();
  }
  if (!in.Good() || compiled.size() != language.Regexes.size())
    return;  // each is compiled when it is used
  language.Codes = std::make_unique<TCachedCodes>(file, runs);
  std::size_t next = 0;
  for (std::size_t i = 0; i < compiled.size(); ++i)
    if (compiled[i] == 1) {
      const std::size_t run = next / TCachedCodes::kRun;
      if (run < runs.size() && next % TCachedCodes::kRun < runs[run].Count)
        language.Regexes[i]->SetCached(language.Codes.get(), run, next % TCachedCodes::kRun);
      ++next;
    }
}

bool CacheableId(std::string_view id) {
  return !id.empty() && id.size() < 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.';
  }) && id.front() != '.';
}

}  // namespace

std::shared_ptr<const TDefinedLanguage> CompileDefinitionCached(
    const TDefinitionFiles& files, std::string_view id, const std::filesystem::path& cache_folder) {
  if (cache_folder.empty() || !CacheableId(id))
    return CompileDefinition(files, id);
  const std::filesystem::path path = cache_folder / (std::string(id) + ".bin");
  if (std::optional<std::string> bytes = ReadCacheFile(path))
    if (std::shared_ptr<TDefinedLanguage> language = LanguageOfCache(
            std::make_shared<const std::string>(std::move(*bytes)), files.Folders()))
      if (language->Id == id)
        return language;
  auto language = std::make_shared<TDefinedLanguage>();
  TCompiler compiler(files, *language);
  compiler.Compile(id);
  WriteCacheFile(path, CacheBytes(*language, files.Folders(), compiler.Sources()));
  return language;
}

bool DefinitionsSupported() {
  return true;
}

std::shared_ptr<const TDefinedLanguage> CompileDefinition(const TDefinitionFiles& files,
                                                          std::string_view id) {
  auto language = std::make_shared<TDefinedLanguage>();
  TCompiler(files, *language).Compile(id);
  return language;
}

std::string_view DefinedLanguageId(const TDefinedLanguage& language) {
  return language.Id;
}

std::string_view DefinedLanguageName(const TDefinedLanguage& language) {
  return language.Name;
}

void ScanDefinedCode(const TDefinedLanguage& language, std::string_view text,
                     TCodeRenderer& renderer) {
  renderer.WithFixedVariant([&](auto& fixed) {
    using Fixed = std::remove_reference_t<decltype(fixed)>;
    TKindRuns<Fixed> runs{language, text, fixed};
    TScanner<TKindRuns<Fixed>>(language, text, runs).Run();
    runs.Flush();
    fixed.Settle();
  });
}

void ScanDefinedStyles(
    const TDefinedLanguage& language, std::string_view text,
    const std::function<void(std::size_t begin, std::size_t end, std::string_view style)>& run) {
  struct TStyleRuns {
    const TDefinedLanguage& Language;
    const std::function<void(std::size_t, std::size_t, std::string_view)>& Run;
    std::size_t Begin = 0, End = 0;
    int Style = -1;
    void operator()(std::size_t begin, std::size_t end, int style, bool line_break) {
      if (line_break)
        style = -1;
      if (style != Style || begin != End) {
        Flush();
        Begin = begin;
        Style = style;
      }
      End = end;
    }
    void Flush() {
      if (Style >= 0 && End > Begin)
        Run(Begin, End, Language.Styles[static_cast<std::size_t>(Style)]);
      Begin = End;
    }
  } runs{language, run};
  TScanner<TStyleRuns>(language, text, runs).Run();
  runs.Flush();
}

}  // namespace quillmar
