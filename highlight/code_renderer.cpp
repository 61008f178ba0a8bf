// SPDX-License-Identifier: MIT
#include "highlight/code_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/line_breaks.h"
#include "highlight/string_writer.h"

namespace quillmar {

namespace {

// How much of a released source stays behind the tokens, and how far they
// move on between two releases.
constexpr std::size_t kTokenReleaseStep = std::size_t{16} << 20;

}  // namespace

TCodeRenderer::TCodeRenderer(const TRenderStyle& style, TByteSink& out, TSourceOptions source,
                             TLinePosition at)
    : FStyle(style),
      FOut(out),
      FSource(std::move(source)),
      FReadableBegin(FSource.Readable.data()),
      FReadableEnd(FSource.Readable.data() + FSource.Readable.size()),
      FReleaseAt(FSource.Release && FSource.Readable.size() > kTokenReleaseStep
                     ? FReadableBegin + kTokenReleaseStep
                     : reinterpret_cast<const char*>(UINTPTR_MAX)),
      FTabText(TabText(style)),
      FTab(CopyTextOf(FTabText)),
      FNumbering(static_cast<bool>(style.LineStart) || static_cast<bool>(style.MarkLine)),
      FLook(LookOf(style, FSource)),
      FLines(FNumbering || FLook == TByteLook::Format || FSource.CrLfLineBreaks),
      FLineMarked(!at.Pending && style.MarkLine && style.MarkLine(at.Line)),
      FLinePending(at.Pending),
      FLine(at.Line) {
  for (std::size_t i = 0; i < kTokenKindCount; ++i)
    FMarkup[i] = {CopyTextOf(style.Kinds[i].Start), CopyTextOf(style.Kinds[i].End)};
  // Bytes that are no stop, CR and LF among them, stay above kStopText: they
  // never come from the table.
  FStopSize.fill(kStopText + 1);
  const auto set = [this](char byte, std::string_view text) {
    const auto at = static_cast<unsigned char>(byte);
    FStopSize[at] = static_cast<std::uint8_t>(std::min(text.size(), kStopText + 1));
    if (text.size() <= kStopText)
      text.copy(FStopText[at].Bytes, text.size());
  };
  // The four bytes the search stops at stay themselves where the format
  // does not escape them.
  for (const char entity : {'&', '<', '>', '"'})
    set(entity, std::string_view(&entity, 1));
  for (const TByteText& escape : style.Escapes) {
    const auto byte = static_cast<unsigned char>(escape.Byte);
    if (byte >= kStopTexts || escape.Text.size() > kStopText || escape.Byte == '\t' ||
        escape.Byte == '\r' || escape.Byte == '\n')
      throw std::invalid_argument("no escape for byte " + std::to_string(byte));
    set(escape.Byte, escape.Text);
    if (!std::exchange(FEscaped[byte], true))
      FEscapeBytes[FEscapeCount++] = escape.Byte;
  }
  set('\t', FTabText);
  if (FLook == TByteLook::Format)
    FEscaped['\t'] = true;
}

std::string TCodeRenderer::TabText(const TRenderStyle& style) {
  std::string text;
  for (std::int32_t i = 0; i < style.TabLength; ++i)
    text += style.Space;
  return text;
}

bool TCodeRenderer::IsOwnFormat(const TRenderStyle& style) {
  const bool escapes_of_its_own =
      std::any_of(style.Escapes.begin(), style.Escapes.end(), [](const TByteText& escape) {
        return std::string_view("&<>\"").find(escape.Byte) == std::string_view::npos;
      });
  return escapes_of_its_own || style.CodePoints || style.DecodeAll || !style.LineEnd.empty() ||
         !style.LineOpen.empty();
}

TByteLook TCodeRenderer::LookOf(const TRenderStyle& style, const TSourceOptions& source) {
  if (IsOwnFormat(style) || style.MarkLine)
    return TByteLook::Format;
  if (source.Decoding != TByteDecoding::Utf8)
    return TByteLook::Decoded;
  return style.ControlStandIns && source.HoldsControls.value_or(true) ? TByteLook::Controls
                                                                      : TByteLook::None;
}

TCodeRenderer::TCopyText TCodeRenderer::CopyTextOf(const std::string& text) {
  TCopyText copy;
  copy.Size = text.size();
  if (text.size() <= kCopy)
    text.copy(copy.Bytes, text.size());
  else
    copy.Long = &text;
  return copy;
}

void TCodeRenderer::ReleaseBehind(const char* done) {
  FReleaseAt = done + kTokenReleaseStep;
  // A step of the text stays: a statement's leading word may be looked at
  // again, and it costs no more than a read from the page cache if not.
  if (done - FReadableBegin > static_cast<std::ptrdiff_t>(kTokenReleaseStep))
    FSource.Release(done - kTokenReleaseStep);
}

namespace {

// Where a part of a long token ends, from about at on: before an ASCII byte
// that follows no line break's byte, so that the part before it holds whole
// characters (and whole ill-formed sequences, which end before an ASCII
// byte), no CR LF is cut in two and no line starts at the cut. The token's
// end when no such byte comes.
std::size_t LongTokenPartEnd(std::string_view bytes, std::size_t at) {
  for (; at < bytes.size(); ++at) {
    const char before = bytes[at - 1];
    if (static_cast<unsigned char>(bytes[at]) < 0x80 && before != '\r' && before != '\n')
      return at;
  }
  return bytes.size();
}

// A part of a long token as its renderer wrote it, and where that one ended
// in the lines.
struct TLongTokenPart {
  std::string Text;
  TLinePosition End;
  std::string_view Source;  // its bytes
  bool KindEnded;           // its last break ended the token's markup
};

}  // namespace

void TCodeRenderer::WriteLongToken(bool tabs, std::string_view bytes) {
  // Each part's renderer sees the whole text (for its reads past a part's
  // end) and what this one knows of it, and starts where the lines before
  // the part leave it: no line starts at a cut, so only the number of the
  // lines matters, known from the breaks in the parts before when lines are
  // numbered.
  TSourceOptions options = FSource;
  options.Threads = 1;
  options.Release = nullptr;
  options.PartLongToken = nullptr;
  options.LetGo = nullptr;
  const auto render = [this, &options, tabs](std::string_view part, TLinePosition at) {
    // Most bytes of a comment or a string stay as they are.
    TStringWriter text(static_cast<std::int64_t>(part.size() + part.size() / 8 + 64));
    TCodeRenderer renderer(FStyle, text, options, at);
    renderer.FOpenKind = FOpenKind;
    renderer.WithFixedVariant([&](auto& fixed) {
      fixed.Bytes(tabs, part);
      fixed.Settle();
    });
    return TLongTokenPart{text.GetText(), renderer.Position(), part, renderer.FKindEnded};
  };
  // A part for each thread in flight at most and one more, the oldest
  // written first: the memory stays a few parts' worth, however long the
  // token.
  std::deque<std::future<TLongTokenPart>> pending;
  const auto write_oldest = [&] {
    TLongTokenPart part = pending.front().get();
    pending.pop_front();
    FOut.WriteBlock(part.Text);
    FLine = part.End.Line;
    FLinePending = part.End.Pending;
    FLineMarked = !FLinePending && FStyle.MarkLine && FStyle.MarkLine(FLine);
    FKindEnded = part.KindEnded;
    if (FSource.LetGo)
      FSource.LetGo(part.Source.data(), part.Source.data() + part.Source.size());
  };
  // The search for the token's end went through all of it: the pages past
  // the first parts go until their part reads them again.
  const std::size_t part_size = LongTokenPart();
  if (FSource.LetGo && bytes.size() > (FSource.Threads + 1) * part_size)
    FSource.LetGo(bytes.data() + (FSource.Threads + 1) * part_size, bytes.data() + bytes.size());
  std::uint64_t lines = FLine;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t to = LongTokenPartEnd(bytes, std::min(from + part_size, bytes.size()));
    const std::string_view part = bytes.substr(from, to - from);
    const TLinePosition at{lines, false};
    if (FNumbering)
      lines += CountLineBreaks(part);
    try {
      pending.push_back(std::async(std::launch::async, render, part, at));
    } catch (const std::system_error&) {
      // No thread to be had: this one renders the part.
      std::promise<TLongTokenPart> done;
      done.set_value(render(part, at));
      pending.push_back(done.get_future());
    }
    if (pending.size() > FSource.Threads)
      write_oldest();
    from = to;
  }
  while (!pending.empty())
    write_oldest();
}

void TCodeRenderer::Begin() {
  if (FStyle.BlockBreaks == TBlockBreaks::SourceLines)
    WriteMarkup(FStyle.CodeStart);
  else
    FOut.WriteLine(FStyle.CodeStart);
  WriteMarkup(FStyle.CodeOpen);
}

void TCodeRenderer::End(bool blank_line_first, bool last_line_open) {
  if (std::exchange(FLineMarked, false))
    WriteMarkup(FStyle.MarkEnd);
  if (FStyle.BlockBreaks == TBlockBreaks::SourceLines) {
    if (last_line_open)
      FOut.WriteLine(FStyle.LineEnd);
    WriteMarkup(FStyle.CodeEnd);
    return;
  }
  if (blank_line_first)
    FOut.Write("\r\n");
  FOut.WriteLine(FStyle.CodeEnd);
}

void TCodeRenderer::StartLine() {
  FLinePending = false;
  WriteMarkup(FStyle.LineOpen);
  if (!FNumbering)
    return;
  ++FLine;
  if (FStyle.LineStart)
    FStyle.LineStart(FOut, FLine);
  FLineMarked = FStyle.MarkLine && FStyle.MarkLine(FLine);
  if (FLineMarked)
    WriteMarkup(FStyle.MarkOpen);
}

void TCodeRenderer::MarkedBreak(std::string_view text, bool more_follows) {
  const TMarkup& kind = FStyle[FOpenKind];
  // A marked line ends its kind's markup inside the mark, and the token's
  // own end is then not written again after the break that ends it.
  if (more_follows) {
    WriteMarkup(kind.End);
  } else if (FLineMarked) {
    WriteMarkup(kind.End);
    FKindEnded = true;
  }
  if (std::exchange(FLineMarked, false))
    WriteMarkup(FStyle.MarkEnd);
  WriteMarkup(FStyle.LineEnd);
  FOut.Write(text);
  if (!more_follows) {
    FLinePending = true;
    return;
  }
  StartLine();
  WriteMarkup(kind.Start);
}

void TCodeRenderer::LineBroken(bool more_follows) {
  if (!FNumbering)
    return;  // the break is written; no number to come
  // A line starts only where a byte of it follows: after the last line break
  // of the text there is none.
  if (more_follows)
    StartLine();
  else
    FLinePending = true;
}

namespace {

// The stand-in of a control character below 0x20 or DEL: its control picture.
std::string_view ControlPicture(unsigned char byte, char (&picture)[3]) {
  // U+2400 + byte: E2 90 80+byte; DEL's is U+2421.
  picture[0] = '\xE2';
  picture[1] = '\x90';
  picture[2] = static_cast<char>(byte == 0x7F ? 0xA1 : 0x80 + byte);
  return {picture, 3};
}

// U+FFFD, for what no page may hold and for what is not text.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::size_t TCodeRenderer::WriteControl(std::string_view bytes, std::size_t at) {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  if (byte < 0x20 || byte == 0x7F) {
    char picture[3];
    FOut.Write(ControlPicture(byte, picture));
    return at + 1;
  }
  const TDecoded decoded = DecodeAt(bytes, at, TByteDecoding::Utf8);
  if (decoded.Valid && IsC1OrNoncharacter(decoded.Code)) {
    FOut.Write(kReplacement);  // a C1 control or a noncharacter
    return at + decoded.Size;
  }
  FOut.WriteChar(bytes[at]);  // the start of some other character
  return at + 1;
}

std::size_t TCodeRenderer::WriteDecoded(std::string_view bytes, std::size_t at, TCursor& c) {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  if (FStyle.CodePoints)
    return WriteCodePoint(bytes, at, c);
  char* out = FOut.Room(c, 4);
  if (byte < 0x80) {  // a C0 control or DEL
    if (FStyle.ControlStandIns) {
      char picture[3];
      std::memcpy(out, ControlPicture(byte, picture).data(), 3);
      c.Next += 3;
    } else {
      *out = static_cast<char>(byte);
      ++c.Next;
    }
    return 1;
  }
  const TDecoded decoded = DecodeAt(bytes, at, FSource.Decoding);
  if (!decoded.Valid || (FStyle.ControlStandIns && IsC1OrNoncharacter(decoded.Code))) {
    std::memcpy(out, kReplacement.data(), kReplacement.size());
    c.Next += kReplacement.size();
  } else {
    c.Next += EncodeUtf8(decoded.Code, out);
  }
  return decoded.Size;
}

std::size_t TCodeRenderer::WriteCodePoint(std::string_view bytes, std::size_t at, TCursor& c) {
  const auto byte = static_cast<unsigned char>(bytes[at]);
  char32_t code = byte;
  std::size_t size = 1;
  if (byte < 0x80) {  // a C0 control or DEL
    if (!FStyle.ControlStandIns) {
      *FOut.Room(c, 1) = static_cast<char>(byte);
      ++c.Next;
      return 1;
    }
    code = byte == 0x7F ? 0x2421 : 0x2400 + byte;
  } else {
    const TDecoded decoded = DecodeAt(bytes, at, FSource.Decoding);
    size = decoded.Size;
    code = !decoded.Valid || (FStyle.ControlStandIns && IsC1OrNoncharacter(decoded.Code))
               ? char32_t{0xFFFD}
               : decoded.Code;
  }
  c.Next += FStyle.CodePoints(code, FOut.Room(c, kCodePointRoom));
  return size;
}

}  // namespace quillmar
