// SPDX-License-Identifier: MIT
#include "highlight/piece_renderer.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/char_class.h"
#include "highlight/c_highlighter.h"
#include "highlight/pascal_highlighter.h"
#include "highlight/scan_state.h"

namespace quillmar {

namespace {

// The smallest piece worth a thread's start.
constexpr std::size_t kMinPieceSize = std::size_t{64} << 10;
// How far past a piece's size its end may move to find a line behind a
// semicolon.
constexpr std::size_t kLookAhead = std::size_t{64} << 10;
// The source behind the pieces written is let go this often.
constexpr std::size_t kReleaseStep = std::size_t{4} << 20;

// Where the piece that starts at from, about size bytes long, ends: at a
// line start, best one behind a line that ends in a semicolon, where a scan
// is most likely between two statements (a Delphi statement carries its first
// word over line breaks) and outside comments. The rest of the text when that
// is less than one and a half pieces.
std::size_t PieceEnd(std::string_view text, std::size_t from, std::size_t size) {
  if (text.size() - from < size + size / 2)
    return text.size();
  const char* const data = text.data();
  const std::size_t look_until = std::min(text.size(), from + size + kLookAhead);
  std::size_t first = 0;  // the first line start found
  for (std::size_t at = from + size; at < look_until;) {
    const void* lf = std::memchr(data + at, '\n', look_until - at);
    if (lf == nullptr)
      break;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
    if (first == 0)
      first = end;
    std::size_t last = end - 1;
    while (last > from &&
           (data[last - 1] == '\r' || data[last - 1] == ' ' || data[last - 1] == '\t'))
      --last;
    if (last > from && data[last - 1] == ';')
      return end;
    at = end;
  }
  if (first != 0)
    return first;
  const void* lf = std::memchr(data + look_until, '\n', text.size() - look_until);
  return lf == nullptr ? text.size()
                       : static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
}

// How long the piece number index that starts at from is meant to be: short
// at first, so that the writer starts soon, and near the end, so that the
// threads finish together rather than one after the others.
std::size_t PieceSize(std::size_t index, std::size_t from, std::size_t total, std::size_t threads) {
  const std::size_t ramp = kPieceSize >> (index < 3 ? 3 - index : 0);
  return std::max(kMinPieceSize, std::min(ramp, (total - from) / threads));
}

// The line breaks from from to to - 1, as the renderer counts them: each LF,
// and each CR but the one of a CR LF.
std::uint64_t LineBreaks(std::string_view text, std::size_t from, std::size_t to) {
  std::uint64_t count = 0;
  std::size_t at = from;
#if defined(__SSE2__)
  for (; at + 16 < to; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1));
    const auto lf =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    const auto cr =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    const auto lf_after =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(after, _mm_set1_epi8('\n'))));
    count += static_cast<unsigned>(std::popcount(lf)) +
             static_cast<unsigned>(std::popcount(cr & ~lf_after));
  }
#endif
  for (; at < to; ++at)
    count +=
        text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
  return count;
}

// A piece's place in the source, and what its scan takes for granted.
struct TPiece {
  std::size_t Begin = 0;
  std::size_t Stop = 0;           // its scan ends at the first token boundary from here on
  std::uint64_t LinesBefore = 0;  // line breaks before Begin, when lines are numbered

  TScanState Assumed() const { return {Begin, {}}; }
  TLinePosition AssumedPosition() const { return {LinesBefore, true}; }
};

// A piece's output, kept for the next piece rendered into it: its pages stay
// touched, and no fresh memory is asked for once each buffer has grown.
class TPieceBuffer final : public TByteSink {
 public:
  void Clear() { FNext = FData.get(); }
  std::string_view Text() const {
    return {FData.get(), static_cast<std::size_t>(FNext - FData.get())};
  }
  std::uint64_t Size() const override { return Text().size(); }

 protected:
  void WriteSlow(std::string_view bytes) override {
    MakeRoom(bytes.size());
    std::memcpy(FNext, bytes.data(), bytes.size());
    FNext += bytes.size();
  }
  void MakeRoom(std::size_t n) override {
    const std::size_t used = Text().size();
    // Room for the markup of any usual piece from the start, so that it is
    // not copied as it grows: pages are only taken once they are written.
    const std::size_t capacity =
        std::max({used + n, 2 * static_cast<std::size_t>(FEnd - FData.get()), 8 * kPieceSize});
    std::unique_ptr<char[]> data(new char[capacity]);
    if (used > 0)
      std::memcpy(data.get(), FData.get(), used);
    FData = std::move(data);
    FNext = FData.get() + used;
    FEnd = FData.get() + capacity;
  }

 private:
  std::unique_ptr<char[]> FData;
};

// A piece in the making: a thread's until it is Ready, then the writer's.
struct TSlot {
  TPiece Piece;
  TPieceBuffer Out;
  TScanState End;
  TLinePosition EndPosition;
  std::exception_ptr Error;
  bool Ready = false;
};

class TPieceRun {
 public:
  TPieceRun(TLanguage language, std::string_view source, const TWordTable& words,
            const TRenderStyle& style, const TSourceOptions& options)
      : FLanguage(language), FSource(source), FWords(words), FStyle(style) {
    FPieceOptions.Readable = source;
    FPieceOptions.CrLfLineBreaks = options.CrLfLineBreaks;
    FNumbering = static_cast<bool>(style.LineStart);
    FThreadCount =
        std::clamp<std::size_t>(source.size() / kPieceSize, 1, std::max(options.Threads, 1u));
    // The piece being written, and two for each thread: one ready, one in the
    // making, so that a thread seldom waits for the writer.
    FSlots = std::vector<TSlot>(2 * FThreadCount + 1);
    FThreads.reserve(FThreadCount);
    try {
      for (std::size_t i = 0; i < FThreadCount; ++i)
        FThreads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      if (FThreads.empty())
        throw;  // no thread to be had at all
    }
  }

  ~TPieceRun() {
    {
      std::lock_guard lock(FLock);
      FStopping = true;
    }
    FFree.notify_all();
    for (std::thread& thread : FThreads)
      thread.join();
  }

  void WriteTo(TByteSink& out, const std::function<void(const char*)>& release) {
    TScanState state;
    TLinePosition position;
    std::size_t released = 0;
    for (std::size_t i = 0;; ++i) {
      TSlot& slot = FSlots[i % FSlots.size()];
      {
        std::unique_lock lock(FLock);
        FReady.wait(lock, [&] { return slot.Ready; });
      }
      if (slot.Error)
        std::rethrow_exception(slot.Error);
      const TPiece piece = slot.Piece;
      if (state != piece.Assumed() || (FNumbering && position != piece.AssumedPosition())) {
        // The piece before ended elsewhere: inside a comment, a string or a
        // statement. Made again from there, as one scan would go on.
        slot.Out.Clear();
        slot.End = Scan(state, position, piece.Stop, slot.Out, slot.EndPosition);
      }
      out.WriteBlock(slot.Out.Text());
      state = slot.End;
      position = slot.EndPosition;
      if (release && piece.Begin - released >= kReleaseStep) {
        release(FSource.data() + piece.Begin);
        released = piece.Begin;
      }
      {
        std::lock_guard lock(FLock);
        slot.Ready = false;
        ++FWritten;
      }
      // One slot is free: one thread may take a piece. Waking them all costs
      // a wake-up each for every piece, which the writer pays.
      FFree.notify_one();
      if (piece.Stop == FSource.size())
        return;
    }
  }

 private:
  TScanState Scan(TScanState from, TLinePosition at, std::size_t stop, TByteSink& out,
                  TLinePosition& end_position) const {
    THtmlRenderer renderer(FStyle, out, FPieceOptions, at);
    const TScanState end =
        FLanguage == TLanguage::C
            ? ScanCCode(FSource, FWords, renderer, FStyle.MarkMore, from, stop)
            : ScanPascalCode(FSource, FWords, renderer, FStyle.MarkMore, from, stop);
    end_position = renderer.Position();
    return end;
  }

  // The piece after the last one planned. Planned one at a time as the
  // threads take them: looking for every piece's end at the start would map a
  // few pages at each of them, a good part of a large file at once.
  TPiece PlanNext(std::size_t index) {
    TPiece next;
    next.Begin = FPlanned.Stop;
    next.Stop =
        PieceEnd(FSource, next.Begin, PieceSize(index, next.Begin, FSource.size(), FThreadCount));
    if (FNumbering)
      next.LinesBefore = FPlanned.LinesBefore + LineBreaks(FSource, FPlanned.Begin, FPlanned.Stop);
    FPlanned = next;
    return next;
  }

  void Work() {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(FLock);
        FFree.wait(lock, [&] {
          return FStopping || FPlanned.Stop == FSource.size() || FNext < FWritten + FSlots.size();
        });
        if (FStopping || FPlanned.Stop == FSource.size())
          return;
        i = FNext++;
        FSlots[i % FSlots.size()].Piece = PlanNext(i);
      }
      TSlot& slot = FSlots[i % FSlots.size()];
      const TPiece& piece = slot.Piece;
      slot.Out.Clear();
      try {
        slot.End =
            Scan(piece.Assumed(), piece.AssumedPosition(), piece.Stop, slot.Out, slot.EndPosition);
      } catch (...) {
        slot.Error = std::current_exception();
      }
      {
        std::lock_guard lock(FLock);
        slot.Ready = true;
      }
      FReady.notify_one();
    }
  }

  const TLanguage FLanguage;
  const std::string_view FSource;
  const TWordTable& FWords;
  const TRenderStyle& FStyle;
  TSourceOptions FPieceOptions;  // the source's, but the release, which the writer does
  bool FNumbering = false;
  std::size_t FThreadCount = 1;  // the threads meant to run

  std::mutex FLock;
  std::condition_variable FReady;  // a slot became ready: for the writer
  std::condition_variable FFree;   // a slot was written, or the run stops: for the threads
  std::vector<TSlot> FSlots;       // piece i in slot i % size
  TPiece FPlanned;                 // the last piece a thread took
  std::size_t FNext = 0;           // the next piece a thread takes
  std::size_t FWritten = 0;        // the pieces written
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};

}  // namespace

bool RenderPieces(TLanguage language, std::string_view source, const TWordTable& words,
                  const TRenderStyle& style, TByteSink& out, const TSourceOptions& options) {
  if (source.empty())
    return true;
  std::optional<TPieceRun> run;
  try {
    run.emplace(language, source, words, style, options);
  } catch (const std::system_error&) {
    return false;
  }
  run->WriteTo(out, options.Release);
  return true;
}

}  // namespace quillmar
