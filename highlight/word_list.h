// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/vector.h"
#include "highlight/highlight_context.h"

#if defined(QUILLMAR_SSE2) && defined(__x86_64__)
#define QUILLMAR_WORD_KEY_SSE2 1
#endif

namespace quillmar {

// The one ordering of word lists: ASCII letters compare without case, every
// other byte by its value. Negative, zero or positive, as strcmp.
int CompareTextNoCase(std::string_view a, std::string_view b);

// A word list: the lines of its file, in the file's order, never sorted.
class TWordList {
 public:
  TWordList() = default;
  explicit TWordList(std::vector<std::string> entries) : FEntries(std::move(entries)) {}

  static TWordList Load(const std::filesystem::path& path);

  // Binary search over the entries in file order, comparing without case. In a
  // file that is out of order a word that stands in it can be missed.
  bool Contains(std::string_view word) const;

  const std::vector<std::string>& Entries() const { return FEntries; }

 private:
  std::vector<std::string> FEntries;
};

// The words that one or more word lists' binary searches find, in one hash
// table: the same answers as TWordList::Contains for every word, at a fraction
// of the cost. A word is found by a search exactly when one of its probes
// equals it, so a list's findable words are its entries whose own search
// finds them.
//
// Most words of a source are no keyword, so a lookup is built to turn them
// away at once: a word of up to 32 bytes is lower-cased into a zero-padded
// key (sixteen bytes in one go with SSE2), which picks its home slot; the home
// slot's reach says how far past it the words that hash there were stored,
// and for most homes that is nowhere, so one compare of keys and sizes decides.
class TWordTable {
 public:
  explicit TWordTable(const std::vector<const TWordList*>& lists);

  struct THit {
    unsigned Lists = 0;      // bit i set when list i holds the word
    std::string_view Lower;  // the word lower-cased, while the table lives
  };

  // Which lists hold word, in any case. word must not be empty.
  THit Find(std::string_view word) const { return Find(word, word.data() + word.size()); }

  // The same, where the bytes from the word's start up to readable_end may be
  // read (a word inside a longer text): a short word is then loaded in one move.
  THit Find(std::string_view word, const char* readable_end) const {
    const std::size_t size = word.size();
    if (size <= kShortKey && (FStarts[size][Bucket(word[0])] >> SecondBucket(word) & 1u) == 0)
      return {};
#if defined(QUILLMAR_WORD_KEY_SSE2)
    if (size <= kShortKey && readable_end - word.data() >= 16) [[likely]] {
      const __m128i key =
          LowerKey16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(word.data())), size);
      const std::uint32_t home = SlotOf(KeyLow(key), KeyHigh(key), 0, 0);
      for (std::uint32_t slot = home, left = FMeta[home].Reach;; slot = (slot + 1) & FMask) {
        const TMeta& meta = FMeta[slot];
        const __m128i stored = _mm_load_si128(reinterpret_cast<const __m128i*>(FKeys[slot].Bytes));
        if (meta.Size == size && _mm_movemask_epi8(_mm_cmpeq_epi8(key, stored)) == 0xFFFF)
          return {meta.Lists, std::string_view(FKeys[slot].Bytes, size)};
        if (left-- == 0)
          return {};
      }
    }
#endif
    static_cast<void>(readable_end);
    return FindPadded(word);
  }

  // The most slots one word's insertion looked at: for tests of the hash.
  std::size_t LongestProbe() const {
    return FLongestProbe;
  }

 private:
  static constexpr std::size_t kShortKey = 16;  // most words, and all of most lists
  static constexpr std::size_t kKeySize = 32;   // longer words are in FLongWords
  // The first sixteen bytes of a slot's key: the word lower-cased, zeros after it.
  struct alignas(16) TKey {
    char Bytes[kShortKey] = {};
  };
  struct TFullKey {
    char Bytes[kKeySize] = {};
  };
  struct TMeta {
    // How many slots after this one hold words whose home this is.
    std::uint32_t Reach = 0;
    std::uint8_t Size = 0;  // 0 for a free slot
    std::uint8_t Lists = 0;
  };

  // The low five bits of a word's first two bytes, which a letter's case
  // leaves alone. Which of them the stored words of each size start with
  // turns most words of a source away with two lookups of bits, before any
  // hashing.
  static unsigned Bucket(char ch) {
    return static_cast<unsigned char>(ch) & 31u;
  }
  static unsigned SecondBucket(std::string_view word) {
    return word.size() > 1 ? Bucket(word[1]) : 0;
  }

  // Every byte of the key counts, so no list of words, however alike, makes
  // the probes long: each eight-byte lane is spread by a multiplication of its
  // own, whose top bits carry every bit of the lane and pick the slot. The
  // multiplications do not wait for each other; lanes of zeros add nothing.
  std::uint32_t SlotOf(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) const {
    const std::uint64_t hash = (a * 0x9E3779B97F4A7C15u) ^ (b * 0xC2B2AE3D27D4EB4Fu) ^
                               (c * 0x165667B19E3779F9u) ^ (d * 0xD6E8FEB86659FD93u);
    return static_cast<std::uint32_t>(hash >> FShift);
  }

#if defined(QUILLMAR_WORD_KEY_SSE2)
  // The first size bytes of v lower-cased, the rest zeros. Exact for any byte:
  // only A to Z change.
  static __m128i LowerKey16(__m128i v, std::size_t size) {
    static constexpr char kFirst[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1};  // then zeros
    v = _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirst + 16 - size)));
    // A to Z moved onto -128 to -103, the lowest signed bytes.
    const __m128i moved = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>('A' + 128)));
    const __m128i upper = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    return _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
  }
  static std::uint64_t KeyLow(__m128i key) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(key));
  }
  static std::uint64_t KeyHigh(__m128i key) {
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key, key)));
  }
#endif

  THit FindPadded(std::string_view word) const;  // any word, by way of a copy
  THit FindLong(std::string_view word) const;
  void Add(const std::string& lower, unsigned in_list);  // in_list: the list's bit
  bool HoldsKey(std::uint32_t slot, const TFullKey& key, std::size_t size) const;

  // Bit b of FStarts[size][a]: a word of size bytes, up to kShortKey, starts
  // with bytes in buckets a and b (b 0 for a word of one byte).
  std::array<std::array<std::uint32_t, 32>, kShortKey + 1> FStarts{};
  std::vector<TKey> FKeys;
  std::vector<TMeta> FMeta;
  // The whole keys of slots that hold words longer than kShortKey; empty while none does.
  std::vector<TFullKey> FFullKeys;
  std::uint32_t FShift = 64;  // the hash's top bits pick the slot
  std::uint32_t FMask = 0;
  std::size_t FLongestProbe = 0;
  std::map<std::string, unsigned, std::less<>> FLongWords;  // too long for a key
};

// The word lists of a highlighter, each from the first data folder that holds
// it, in one table: list i of the table is the file named i-th. All files are
// looked for before any is read; for the first that no folder holds, shows
// "Can't load <name>!!" with the folders tried and gives nothing. A file that exists but cannot be
// read throws an error naming it.
std::optional<TWordTable> LoadWordTable(const THighlightContext& context,
                                        std::span<const char* const> file_names);

}  // namespace quillmar
