// SPDX-License-Identifier: MIT
#include "highlight/piece_renderer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/char_class.h"
#include "base/line_breaks.h"
#include "base/system.h"
#include "base/vector.h"
#include "highlight/c_highlighter.h"
#include "highlight/pascal_highlighter.h"
#include "highlight/scan_state.h"

namespace quillmar {

namespace {

// The sizes pieces are cut to: kPieceSize, or smaller ones a test or a fuzz
// target asks for (TSourceOptions::PieceSize), so that a small text is cut
// in many places.
struct TPieceScale {
  std::size_t Piece = kPieceSize;
  // The smallest piece worth a thread's start.
  std::size_t Min = kPieceSize / 4;
  // How far past a piece's size its end may move to find a line behind a
  // semicolon.
  std::size_t LookAhead = kPieceSize / 4;

  static TPieceScale Of(std::size_t piece) {
    return piece == 0 ? TPieceScale{}
                      : TPieceScale{piece, std::max<std::size_t>(piece / 4, 1),
                                    std::max<std::size_t>(piece / 4, 1)};
  }
};
// The source behind the pieces written is let go this often.
constexpr std::size_t kPieceReleaseStep = std::size_t{4} << 20;

constexpr std::size_t kNoBreak = static_cast<std::size_t>(-1);

// Where the first line break from at on (starting before to) ends: past the
// LF of a CR LF, past a lone CR or a lone LF. The byte after a CR is looked at
// even at to, so a CR LF is never cut in two. kNoBreak when there is none.
std::size_t BreakEnd(std::string_view text, std::size_t at, std::size_t to) {
  const char* const data = text.data();
#if defined(QUILLMAR_SSE2)
  for (; at + 16 <= to; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))));
    if (breaks != 0) {
      at += static_cast<unsigned>(__builtin_ctz(breaks));
      break;
    }
  }
#endif
  while (at < to && data[at] != '\n' && data[at] != '\r')
    ++at;
  if (at >= to)
    return kNoBreak;
  return data[at] == '\r' && at + 1 < text.size() && data[at + 1] == '\n' ? at + 2 : at + 1;
}

// Where a piece ends, and whether a line starts there.
struct TPieceEnd {
  std::size_t End = 0;
  bool LineStart = true;
};

// Where to cut a line longer than a piece, between from and to: past the last
// semicolon, where a statement ends, else past the last blank, where a scan
// of plain code is between two tokens and no word or literal's prefix runs on
// over the cut. The scan of the piece before ends at the first token boundary
// from there on; when that is not the cut (in a comment, a string or a Delphi
// statement), the next piece is made again from where it did end. None when
// the line has neither.
std::optional<std::size_t> LineCut(std::string_view text, std::size_t from, std::size_t to) {
  for (const char wanted : {';', ' '})
    for (std::size_t at = to; at > from; --at)
      if (text[at - 1] == wanted || (wanted == ' ' && text[at - 1] == '\t'))
        return at;
  return std::nullopt;
}

// Where the piece that starts at from, about size bytes long, ends: at a
// line start (after an LF, a lone CR or a CR LF), best one behind a line that
// ends in a semicolon, where a scan is most likely between two statements (a
// Delphi statement carries its first word over line breaks) and outside
// comments. A line that runs on past the look ahead is cut (LineCut), so that
// a text of long lines or of one line is rendered in pieces too. The rest of
// the text when that is less than one and a half pieces.
TPieceEnd PieceEnd(std::string_view text, std::size_t from, std::size_t size,
                   std::size_t look_ahead) {
  if (text.size() - from < size + size / 2)
    return {text.size()};
  const char* const data = text.data();
  const std::size_t look_until = std::min(text.size(), from + size + look_ahead);
  std::size_t first = kNoBreak;  // the first line start found
  for (std::size_t at = from + size;;) {
    const std::size_t end = BreakEnd(text, at, look_until);
    if (end == kNoBreak)
      break;
    if (first == kNoBreak)
      first = end;
    // The line's last byte before its break, blanks left out.
    std::size_t last = end - (data[end - 1] == '\n' && data[end - 2] == '\r' ? 2 : 1);
    while (last > from && (data[last - 1] == ' ' || data[last - 1] == '\t'))
      --last;
    if (last > from && data[last - 1] == ';')
      return {end};
    at = end;
  }
  if (first != kNoBreak)
    return {first};
  // The line goes on past the look ahead.
  if (const std::optional<std::size_t> cut = LineCut(text, from + size / 2, look_until))
    return {*cut, false};
  const std::size_t end = BreakEnd(text, look_until, text.size());
  return {end == kNoBreak ? text.size() : end};
}

// How long the piece number index that starts at from is meant to be: short
// at first, so that the writer starts soon, and near the end, so that the
// threads finish together rather than one after the others. A text of a few
// MB is cut finer all through, so that each buffer is filled and written a
// few times over: memory touched for the first time costs more than the cuts.
std::size_t PieceSize(const TPieceScale& scale, std::size_t index, std::size_t from,
                      std::size_t total, std::size_t threads) {
  const std::size_t ramp =
      std::min(scale.Piece >> (index < 3 ? 3 - index : 0), total / (threads * 6));
  return std::max(scale.Min, std::min(ramp, (total - from) / threads));
}

// How many threads render a source of size bytes, of at most allowed: one for
// every piece up to that. Each thread's buffers start in room asked for
// before any of them starts (TPieceRun::FRoom), so that a thread costs its
// start and little more, and more threads keep further ahead of writing.
std::size_t ThreadsFor(const TPieceScale& scale, std::size_t size, unsigned allowed) {
  return std::clamp<std::size_t>(size / scale.Piece, 1, std::max(allowed, 1u));
}

// A piece's place in the source, and what its scan takes for granted.
struct TPiece {
  std::size_t Begin = 0;
  std::size_t Stop = 0;           // its scan ends at the first token boundary from here on
  std::uint64_t LinesBefore = 0;  // line breaks before Begin, when lines are numbered
  bool LineStart = true;          // a line starts at Begin, rather than a line cut there

  TScanState Assumed() const { return {Begin, {}}; }
  TLinePosition AssumedPosition() const { return {LinesBefore, LineStart}; }
};

// A piece's output, kept for the next piece rendered into it: its pages stay
// touched, and no fresh memory is asked for once each buffer has grown. It
// starts in room the run set aside for it (see TPieceRun::FRoom) and moves to
// memory of its own only for a piece whose markup does not fit there.
// A piece's scan given up: it ran on far past the piece (a comment or a
// string to the end of a long line) while the piece could not be written yet,
// most likely from a state that the piece before will not end in.
struct TAbandonedScan {};

class TPieceBuffer final : public TByteSink {
 public:
  static constexpr std::size_t kRoom = 8 * kPieceSize;

  void Start(char* room) {
    FStart = FNext = room;
    FEnd = room + kRoom;
  }
  void Clear() {
    FNext = FStart;
    FSpilled = false;
  }
  // Asked, when the buffer is full, to write what it holds to the output
  // itself, so that a piece whose scan runs on far past its end (one comment
  // or string of many MB) need not hold all of its markup; true when it did.
  // None: the buffer grows.
  void SpillBy(std::function<bool(std::string_view)> spill) { FSpill = std::move(spill); }
  // The most the buffer may hold when it cannot spill: past it the scan is
  // given up (TAbandonedScan), to be made again when the piece is next in
  // line. 0: no limit.
  void LimitTo(std::size_t limit) { FLimit = limit; }
  std::string_view Text() const { return {FStart, static_cast<std::size_t>(FNext - FStart)}; }
  std::uint64_t Size() const override { return Text().size(); }
  // A block larger than the room (a part of a long token) goes straight out
  // where the buffer may spill, rather than through the buffer.
  void WriteBlock(std::string_view bytes) override {
    if (bytes.size() > kRoom && FSpill && FSpill(Text())) {
      FNext = FStart;
      FSpilled = true;
      if (FSpill(bytes))
        return;
    }
    Write(bytes);
  }

 protected:
  void WriteSlow(std::string_view bytes) override {
    MakeRoom(bytes.size());
    std::memcpy(FNext, bytes.data(), bytes.size());
    FNext += bytes.size();
  }
  void MakeRoom(std::size_t n) override {
    if (FSpill && FSpill(Text())) {
      FNext = FStart;
      FSpilled = true;
      if (static_cast<std::size_t>(FEnd - FStart) >= n)
        return;
    }
    // Once some of it is written, the piece is never given up: it would be
    // written again.
    const std::size_t used = Text().size();
    if (FLimit != 0 && !FSpilled && used + n > FLimit)
      throw TAbandonedScan();
    const std::size_t capacity = std::max(used + n, 2 * static_cast<std::size_t>(FEnd - FStart));
    std::unique_ptr<char[]> data(new char[capacity]);
    std::memcpy(data.get(), FStart, used);
    FOwn = std::move(data);
    FStart = FOwn.get();
    FNext = FStart + used;
    FEnd = FStart + capacity;
  }

 private:
  char* FStart = nullptr;
  std::unique_ptr<char[]> FOwn;  // when the room it started in was too small
  std::function<bool(std::string_view)> FSpill;
  std::size_t FLimit = 0;
  bool FSpilled = false;  // some of the piece has gone out
};

// The room of every thread's buffers, asked for in one piece before the
// threads start and given back once they are gone: while one thread maps or
// unmaps memory, every other one that touches a page not yet mapped waits for
// it. With large_pages, in 2 MB pages where the system has them, which cost a
// fault each rather than one per 4 KB, and a few calls to give back rather
// than thousands; each is cleared as a whole, which pays once a buffer is
// filled with a piece or more.
class TBufferRoom {
 public:
  static constexpr std::size_t kLargePage = std::size_t{2} << 20;

  TBufferRoom(std::size_t size, bool large_pages) : FSize(size + kLargePage) {
    FData = ReserveRoom(FSize);
    if (!FData)
      throw std::bad_alloc();
    if (large_pages)
      AdviseHugePages(FData, FSize);
    const auto start = reinterpret_cast<std::uintptr_t>(FData);
    FStart = FData + ((kLargePage - start % kLargePage) % kLargePage);
  }
  ~TBufferRoom() { FreeRoom(FData, FSize); }
  TBufferRoom(const TBufferRoom&) = delete;
  TBufferRoom& operator=(const TBufferRoom&) = delete;

  // Where the room starts, on a large page's start.
  char* Start() const { return FStart; }

 private:
  std::size_t FSize;
  char* FData = nullptr;
  char* FStart = nullptr;
};

// The markup a piece's buffer may hold while the piece cannot be written
// yet: a piece of source gives two to six times its size, so a scan past this
// has run on far beyond its piece.
constexpr std::size_t kAbandonAt = 16 * kPieceSize;

// How many pieces a thread may have rendered and not yet written: while one
// waits for its turn, the thread renders the next.
constexpr std::size_t kBuffersPerThread = 2;

// A thread's buffers and which pieces are in them.
struct TWorker {
  static constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  TPieceBuffer Buffers[kBuffersPerThread];
  std::size_t Pieces[kBuffersPerThread] = {kFree, kFree};  // the piece in each, until written
  std::condition_variable Written;  // one of its pieces was written, or the run stops
};

// A piece rendered, waiting to be written.
struct TSlot {
  TPiece Piece;
  TWorker* Owner = nullptr;
  TPieceBuffer* Out = nullptr;  // one of the owner's buffers
  TScanState End;
  TLinePosition EndPosition;
  bool Ready = false;
  bool Abandoned = false;  // its scan ran on too far: made again when next in line
};

// Every piece, rendered by the threads and written in order by whichever of
// them finds the next one ready: the thread that renders the piece next in
// line writes it and those behind it that are ready, so no thread has to be
// woken for a write to happen, and the writing goes on for as long as the
// others keep ahead of it. A thread blocks only when all of its buffers hold
// pieces still to be written.
class TPieceRun {
 public:
  TPieceRun(TLanguage language, std::string_view source, const TWordTable& words,
            const TRenderStyle& style, const TSourceOptions& options, TByteSink& out)
      : FScan(LanguageInfo(language).Scan),
        FSource(source),
        FWords(words),
        FStyle(style),
        FOut(out),
        FRelease(options.Release) {
    FPieceOptions.Readable = source;
    FPieceOptions.CrLfLineBreaks = options.CrLfLineBreaks;
    FPieceOptions.HoldsControls = options.HoldsControls;
    FPieceOptions.Decoding = options.Decoding;
    FNumbering = static_cast<bool>(style.LineStart) || static_cast<bool>(style.MarkLine);
    FScale = TPieceScale::Of(options.PieceSize);
    FThreadCount = ThreadsFor(FScale, source.size(), options.Threads);
    // A token of many MB is rendered in parts on threads of its own, and the
    // source of its parts let go as they are written.
    FPieceOptions.Threads = static_cast<unsigned>(FThreadCount);
    FPieceOptions.LongTokenPart = options.LongTokenPart;
    FPieceOptions.LetGo = options.LetGo;
    const std::size_t buffers = kBuffersPerThread * FThreadCount;
    FSlots = std::vector<TSlot>(buffers);
    FRoom.emplace(buffers * TPieceBuffer::kRoom, source.size() >= buffers * kPieceSize);
    FWorkers.reserve(FThreadCount);
  }

  // False, with nothing written, when no thread could be started besides
  // this one, which is one of the threads.
  bool Run() {
    std::vector<std::thread> helpers;
    helpers.reserve(FThreadCount - 1);
    try {
      while (helpers.size() + 1 < FThreadCount)
        helpers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      if (helpers.empty())
        return false;
    }
    Work();
    for (std::thread& helper : helpers)
      helper.join();
    if (FError)
      std::rethrow_exception(FError);
    return true;
  }

 private:
  // part_long_token: whether a token of many MB met in the scan is rendered
  // in parts on threads (TSourceOptions::PartLongToken).
  TScanState Scan(TScanState from, TLinePosition at, std::size_t stop, TByteSink& out,
                  TLinePosition& end_position,
                  std::function<bool(std::string_view token)> part_long_token) const {
    TSourceOptions options = FPieceOptions;
    options.PartLongToken = std::move(part_long_token);
    TCodeRenderer renderer(FStyle, out, options, at);
    const TScanState end = FScan(FSource, FWords, renderer, FStyle.MarkMore, from, stop);
    end_position = renderer.Position();
    return end;
  }

  // The piece after the last one planned. Planned one at a time as the
  // threads take them: looking for every piece's end at the start would map a
  // few pages at each of them, a good part of a large file at once.
  TPiece PlanNext(std::size_t index) {
    TPiece next;
    next.Begin = FPlanned.Stop;
    next.LineStart = FPlannedEndsLine;
    if (FSkipTo > next.Begin) {
      // A token that is being written in parts runs on to there: the pieces
      // inside it would be made for nothing.
      next.Begin = FSkipTo;
      const char before = FSource[FSkipTo - 1];
      next.LineStart = before == '\n' || before == '\r';
    }
    const TPieceEnd end = PieceEnd(
        FSource, next.Begin, PieceSize(FScale, index, next.Begin, FSource.size(), FThreadCount),
        FScale.LookAhead);
    next.Stop = end.End;
    FPlannedEndsLine = end.LineStart;
    if (FNumbering)
      next.LinesBefore =
          FPlanned.LinesBefore + CountLineBreaks(FSource, FPlanned.Begin, next.Begin);
    FPlanned = next;
    return next;
  }

  // Whether the pieces are all taken: planned, or inside a token being
  // written in parts.
  bool AllTaken() const { return std::max(FPlanned.Stop, FSkipTo) == FSource.size(); }

  // For a token of many MB met in a scan: it is rendered in parts only where
  // its bytes are sure to be written (a piece next in line, scanned from where
  // the one before ended, or made again by the writer), and then no piece is
  // planned inside it. A piece rendered ahead of its turn is given up at
  // once: made again when next in line, it renders the token in parts then,
  // rather than megabytes of it on one thread now, likely from a state the
  // piece before does not end in. The search for the token's end went through
  // all of it, and its pages go again. The lock is not held.
  bool PartLongToken(std::string_view token, std::optional<std::size_t> piece,
                     const TPiece& planned) {
    std::unique_lock lock(FLock);
    if (piece && !KeptAsMade(*piece, planned)) {
      lock.unlock();
      if (FPieceOptions.LetGo)
        FPieceOptions.LetGo(token.data(), token.data() + token.size());
      throw TAbandonedScan();
    }
    const auto end = static_cast<std::size_t>(token.data() + token.size() - FSource.data());
    // Not between the CR and the LF of a line break, where no piece starts.
    if (FSource[end - 1] != '\r')
      FSkipTo = std::max(FSkipTo, end);
    return true;
  }

  // Whether piece i, scanned as planned, is the next to be written, from where
  // the one before ended, and no other thread writes: what it makes now is
  // kept. The lock is held.
  bool KeptAsMade(std::size_t i, const TPiece& piece) const {
    return !FStopping && !FWriting && FWritten == i && FState == piece.Assumed() &&
           (!FNumbering || FPosition == piece.AssumedPosition());
  }

  // Pieces in flight are those from FWritten to FNext, at most one per
  // buffer: no two of them share a slot.
  TSlot& SlotOf(std::size_t piece) { return FSlots[piece % FSlots.size()]; }

  // A buffer of worker's whose piece has been written, or none.
  std::optional<std::size_t> FreeBuffer(const TWorker& worker) const {
    for (std::size_t b = 0; b < kBuffersPerThread; ++b)
      if (worker.Pieces[b] == TWorker::kFree || worker.Pieces[b] < FWritten)
        return b;
    return std::nullopt;
  }

  // Until every piece is taken: take the next into a free buffer, render it,
  // and write it and the ready ones behind it when it is next in line.
  void Work() {
    TWorker worker;
    std::unique_lock lock(FLock);
    for (TPieceBuffer& buffer : worker.Buffers)
      buffer.Start(FRoom->Start() + FRoomsTaken++ * TPieceBuffer::kRoom);
    FWorkers.push_back(&worker);
    for (;;) {
      std::optional<std::size_t> b;
      worker.Written.wait(lock, [&] {
        b = FreeBuffer(worker);
        return FStopping || b.has_value();
      });
      if (FStopping || AllTaken())
        break;
      const std::size_t i = FNext++;
      const TPiece piece = PlanNext(i);
      worker.Pieces[*b] = i;
      lock.unlock();
      TSlot rendered{piece, &worker, &worker.Buffers[*b], {}, {}, true};
      try {
        rendered.Out->Clear();
        rendered.Out->SpillBy(
            [this, i, &piece](std::string_view bytes) { return SpillIfNext(i, piece, bytes); });
        rendered.Out->LimitTo(kAbandonAt);
        try {
          rendered.End = Scan(piece.Assumed(), piece.AssumedPosition(), piece.Stop, *rendered.Out,
                              rendered.EndPosition, [this, i, &piece](std::string_view token) {
                                return PartLongToken(token, i, piece);
                              });
        } catch (const TAbandonedScan&) {
          rendered.Abandoned = true;
          rendered.Out->Clear();
        }
        rendered.Out->SpillBy(nullptr);
        rendered.Out->LimitTo(0);
      } catch (...) {
        rendered.Out->SpillBy(nullptr);
        Stop(std::current_exception());
        lock.lock();
        break;
      }
      lock.lock();
      SlotOf(i) = rendered;
      if (!FWriting && FWritten == i)
        WriteReady(lock);
    }
    // The buffers go with this thread: not before their pieces are written,
    // or no writer will touch them again.
    worker.Written.wait(lock, [&] {
      if (FStopping)
        return !FWriting;
      return std::all_of(std::begin(worker.Pieces), std::end(worker.Pieces),
                         [&](std::size_t i) { return i == TWorker::kFree || i < FWritten; });
    });
    FWorkers.erase(std::find(FWorkers.begin(), FWorkers.end(), &worker));
  }

  // Writes the pieces in line while they are ready, the lock held but while
  // writing. Only one thread at a time does: until it is done, the output
  // and where the pieces before ended are its own.
  void WriteReady(std::unique_lock<std::mutex>& lock) {
    FWriting = true;
    while (!FStopping && FWritten < FNext && SlotOf(FWritten).Ready) {
      TSlot& slot = SlotOf(FWritten);
      lock.unlock();
      try {
        if (slot.Abandoned || FState != slot.Piece.Assumed() ||
            (FNumbering && FPosition != slot.Piece.AssumedPosition())) {
          // The piece before ended elsewhere: inside a comment, a string or a
          // statement. Made again from there, as one scan would go on; the
          // buffer stays its owner's until the piece is written.
          slot.Out->Clear();
          // This thread is the writer, and the piece is next in line: what
          // does not fit its buffer goes straight out.
          slot.Out->SpillBy([this](std::string_view bytes) {
            FOut.WriteBlock(bytes);
            return true;
          });
          slot.End = Scan(FState, FPosition, slot.Piece.Stop, *slot.Out, slot.EndPosition,
                          [this, &slot](std::string_view token) {
                            return PartLongToken(token, std::nullopt, slot.Piece);
                          });
          slot.Out->SpillBy(nullptr);
        }
        FOut.WriteBlock(slot.Out->Text());
        FState = slot.End;
        FPosition = slot.EndPosition;
        if (FRelease && slot.Piece.Begin - FReleased >= kPieceReleaseStep) {
          FRelease(FSource.data() + slot.Piece.Begin);
          FReleased = slot.Piece.Begin;
        }
      } catch (...) {
        slot.Out->SpillBy(nullptr);
        Stop(std::current_exception());
        lock.lock();
        FWriting = false;
        NotifyAll();
        return;
      }
      lock.lock();
      slot.Ready = false;
      ++FWritten;
      // With the lock held: once it is let go, the owner may find all its
      // pieces written and be gone.
      slot.Owner->Written.notify_one();
    }
    FWriting = false;
    if (FStopping)
      NotifyAll();
  }

  // For the buffer of piece i, full while it is rendered: its bytes written
  // to the output when the piece is next in line and the one before ended
  // where this one was scanned from (so that it will not be made again), and
  // no other thread writes. The writer's place is this thread's meanwhile.
  bool SpillIfNext(std::size_t i, const TPiece& piece, std::string_view bytes) {
    {
      std::lock_guard lock(FLock);
      if (!KeptAsMade(i, piece))
        return false;
      FWriting = true;
    }
    try {
      FOut.WriteBlock(bytes);
    } catch (...) {
      std::lock_guard lock(FLock);
      FWriting = false;
      throw;
    }
    std::lock_guard lock(FLock);
    FWriting = false;
    return true;
  }

  // A thread failed: the others stop at their next piece or wait.
  void Stop(std::exception_ptr error) {
    std::lock_guard lock(FLock);
    if (!FError)
      FError = std::move(error);
    FStopping = true;
    NotifyAll();
  }

  // Wakes every thread; the lock is held.
  void NotifyAll() {
    for (TWorker* worker : FWorkers)
      worker->Written.notify_all();
  }

  const TScanEntry FScan;
  const std::string_view FSource;
  const TWordTable& FWords;
  const TRenderStyle& FStyle;
  TByteSink& FOut;
  const std::function<void(const char*)>& FRelease;
  TSourceOptions FPieceOptions;  // the source's, but the release, which the writing thread does
  bool FNumbering = false;
  TPieceScale FScale;
  std::size_t FThreadCount = 1;  // the threads meant to run, this one included

  std::mutex FLock;
  std::vector<TSlot> FSlots;         // piece i in slot i % size, while it waits to be written
  std::vector<TWorker*> FWorkers;    // the threads in Work
  std::optional<TBufferRoom> FRoom;  // where the threads' buffers start
  std::size_t FRoomsTaken = 0;       // buffers handed to the threads so far
  TPiece FPlanned;                   // the last piece a thread took
  std::size_t FSkipTo = 0;           // the end of a token written in parts
  bool FPlannedEndsLine = true;      // a line starts where it stops
  std::size_t FNext = 0;             // the next piece a thread takes
  std::size_t FWritten = 0;          // the pieces written
  bool FWriting = false;             // a thread is in WriteReady
  bool FStopping = false;
  std::exception_ptr FError;  // the first failure of a thread

  // The writing thread's, whichever that is.
  TScanState FState;
  TLinePosition FPosition;
  std::size_t FReleased = 0;
};

}  // namespace

bool RenderPieces(TLanguage language, std::string_view source, const TWordTable& words,
                  const TRenderStyle& style, TByteSink& out, const TSourceOptions& options) {
  if (source.empty())
    return true;
  return TPieceRun(language, source, words, style, options, out).Run();
}

}  // namespace quillmar
