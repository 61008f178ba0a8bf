// SPDX-License-Identifier: MIT
#include "app/clipboard_data.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "base/text_file.h"
#include "highlight/highlighter.h"

namespace quillmar {

namespace {

const QString kHtml = QStringLiteral("text/html");
const QString kRtf = QStringLiteral("text/rtf");

// The rich text is made away from any conversion the user started: it has no
// status to show, and a message ("Can't load ...") was shown by the result's
// own conversion already.
class TQuietHost : public TConvertHost {
 public:
  void ShowStatus(const std::string&) override {}
  // Unlike the window's own version, this runs no events, so a rich text can be made in the middle
  // of a clipboard request without other handlers cutting in.
  void ProcessPendingMessages() override {}
  void ShowMessage(const std::string&) override {}
};

}  // namespace

// The array is sized up front and FNext to FEnd marks its unwritten part, so FBytes.size() is the
// capacity and Size() the count of bytes written.
TByteArraySink::TByteArraySink(std::size_t room) {
  FBytes.resize(static_cast<qsizetype>(room));
  FNext = FBytes.data();
  FEnd = FNext + FBytes.size();
}

void TByteArraySink::MakeRoom(std::size_t n) {
  // Taken before the resize, which may move the array and leave FNext pointing into the old one;
  // both pointers are then set anew from this count.
  const qsizetype used = static_cast<qsizetype>(Size());
  // The largest of the need, one and a half times the present size, and 64 KiB. A full array of
  // 65536 bytes asked for 10 more grows to 98304, not 65546, so many small writes cause few
  // reallocations.
  FBytes.resize(std::max<qsizetype>(
      {used + static_cast<qsizetype>(n), FBytes.size() + FBytes.size() / 2, qsizetype{1} << 16}));
  FNext = FBytes.data() + used;
  FEnd = FBytes.data() + FBytes.size();
}

void TByteArraySink::WriteSlow(std::string_view bytes) {
  MakeRoom(bytes.size());
  std::memcpy(FNext, bytes.data(), bytes.size());
  FNext += bytes.size();
}

QByteArray TByteArraySink::Take() {
  // Cuts off the unwritten tail, which would otherwise go out as part of the result.
  FBytes.resize(static_cast<qsizetype>(Size()));
  FBytes.squeeze();
  QByteArray bytes = std::move(FBytes);
  FBytes = QByteArray();
  FNext = FEnd = nullptr;
  return bytes;
}

TDiscardSink::TDiscardSink()
    : FRoom(new char[std::size_t{1} << 16]), FRoomSize(std::size_t{1} << 16) {
  FNext = FRoom.get();
  FEnd = FNext + FRoomSize;
}

std::uint64_t TDiscardSink::Size() const {
  return FDropped + static_cast<std::uint64_t>(FNext - FRoom.get());
}

void TDiscardSink::Drop(std::size_t n) {
  // The bytes in the room are counted before FNext goes back to its start, and before a larger
  // room replaces the one FNext points into.
  FDropped += static_cast<std::uint64_t>(FNext - FRoom.get());
  if (n > FRoomSize) {
    FRoom.reset(new char[n]);
    FRoomSize = n;
  }
  FNext = FRoom.get();
  FEnd = FNext + FRoomSize;
}

void TDiscardSink::WriteSlow(std::string_view bytes) {
  // Counts what the room holds, then adds the new length without copying: with 100 bytes in the
  // room, a write of 70000 makes Size() 70100.
  Drop(0);
  FDropped += bytes.size();
}

void TDiscardSink::MakeRoom(std::size_t n) {
  Drop(n);
}

QByteArray CutAtNul(QByteArray bytes) {
  // Cut where it stands, no copy: a large text is the source as it is.
  bytes.truncate(static_cast<qsizetype>(
      CutAtNul(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
          .size()));
  return bytes;
}

QByteArray ClipboardSourceBytes(const QMimeData& data) {
  return CutAtNul(data.text().toLocal8Bit());
}

// Works on its own copy of the choices; Plain returns them unchanged.
TConvertChoices ChoicesFor(TOfferedText text, TConvertChoices choices) {
  if (text == TOfferedText::Html) {
    choices.InlineStyles = true;
  } else if (text == TOfferedText::Rtf) {
    choices.Format = TOutputFormat::Rtf;
    choices.CodeOnly = true;
    choices.InlineStyles = false;
  }
  return choices;
}

TClipboardOffer::TClipboardOffer(TClipboardSource source, TConvertChoices choices,
                                 TPreferenceValues preferences)
    : FSource(std::move(source)),
      FChoices(std::move(choices)),
      FPreferences(std::move(preferences)) {}

// The view points into the source itself, so it holds only while that variant lives and is neither
// changed nor moved from.
std::string_view TextOf(const TClipboardSource& source) {
  return std::visit(
      [](const auto& bytes) {
        return std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()));
      },
      source);
}

std::string_view TClipboardOffer::Source() const {
  return TextOf(FSource);
}

void TClipboardOffer::Make(TOfferedText text, TByteSink& out) const {
  TQuietHost quiet;
  Convert(Source(), ChoicesFor(text, FChoices), FPreferences, quiet, out);
}

TConvertedMimeData::TConvertedMimeData(QByteArray result, TSource source, TConvertChoices choices,
                                       TPreferenceValues preferences)
    : FSource(std::move(source)),
      FChoices(std::move(choices)),
      FPreferences(std::move(preferences)) {
  // Only the plain text is stored; the rich formats are announced by formats() and hasFormat() and
  // made in retrieveData(), so the three must agree on the list.
  setData(QStringLiteral("text/plain"), result);
}

QStringList TConvertedMimeData::formats() const {
  QStringList list = QMimeData::formats();
  list.append(kHtml);
  list.append(kRtf);
  return list;
}

bool TConvertedMimeData::hasFormat(const QString& mime_type) const {
  return mime_type == kHtml || mime_type == kRtf || QMimeData::hasFormat(mime_type);
}

std::string_view TConvertedMimeData::Source() const {
  return TextOf(FSource);
}

QVariant TConvertedMimeData::retrieveData(const QString& mime_type, QMetaType type) const {
  if (mime_type != kHtml && mime_type != kRtf)
    return QMimeData::retrieveData(mime_type, type);
  const std::string_view source = Source();
  // The room is only a starting size, as the sink grows when the output needs more.
  TByteArraySink out(static_cast<std::size_t>(BlockRoom(source.size())));
  TQuietHost quiet;
  try {
    const TOfferedText text = mime_type == kHtml ? TOfferedText::Html : TOfferedText::Rtf;
    Convert(source, ChoicesFor(text, FChoices), FPreferences, quiet, out);
  } catch (const std::exception&) {
    return QVariant();  // a program asking for it gets no rich text, and no box
  }
  return out.Take();
}

}  // namespace quillmar
