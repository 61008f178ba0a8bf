// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "base/byte_sink.h"
#include "convert/converter.h"
#include "settings/preference_values.h"

namespace quillmar {

// A sink that writes into a QByteArray, which the clipboard then takes as it
// is: no second copy, and no text of two bytes a character. It grows by
// reallocation, which for a large buffer moves page tables, not bytes.
class TByteArraySink final : public TByteSink {
 public:
  explicit TByteArraySink(std::size_t room = 0);
  std::uint64_t Size() const override { return static_cast<std::uint64_t>(FNext - FBytes.data()); }
  // The bytes written, the spare room given back; the sink is empty after.
  QByteArray Take();

 protected:
  void WriteSlow(std::string_view bytes) override;
  void MakeRoom(std::size_t n) override;

 private:
  QByteArray FBytes;
};

// A sink that keeps no byte: a conversion run for its messages and its
// errors alone, its result made again when it is asked for.
class TDiscardSink final : public TByteSink {
 public:
  TDiscardSink();
  std::uint64_t Size() const override;

 protected:
  void WriteSlow(std::string_view bytes) override;
  void MakeRoom(std::size_t n) override;

 private:
  void Drop(std::size_t n);

  std::unique_ptr<char[]> FRoom;
  std::size_t FRoomSize;
  std::uint64_t FDropped = 0;
};

// The clipboard's text as UTF-8 (its local 8-bit form), cut at its first
// NUL, in the one array that becomes the conversion's source.
QByteArray ClipboardSourceBytes(const QMimeData& data);

// The bytes up to the first NUL, in the same array.
QByteArray CutAtNul(QByteArray bytes);

// The source as the clipboard gave it or as a file was loaded, kept as it is
// rather than copied.
using TClipboardSource = std::variant<std::string, QByteArray>;
std::string_view TextOf(const TClipboardSource& source);

// The texts the clipboard offers of a conversion: the result as it stands,
// and the same code as rich text for the targets that take it, as HTML with
// inline styles and as RTF.
enum class TOfferedText {
  Plain,
  Html,
  Rtf,
};

// The conversion's choices for one of the offered texts.
TConvertChoices ChoicesFor(TOfferedText text, TConvertChoices choices);

// A conversion's result as the clipboard offers it: made when a program asks
// for it, as plain text (the result) or as rich text (the same code with
// inline styles, or in RTF), from the source and the choices kept here.
class TClipboardOffer {
 public:
  TClipboardOffer(TClipboardSource source, TConvertChoices choices, TPreferenceValues preferences);

  std::string_view Source() const;
  // Makes one of the texts into out, on any thread. A failed conversion
  // throws, as Convert does; it shows no message.
  void Make(TOfferedText text, TByteSink& out) const;

 private:
  TClipboardSource FSource;
  TConvertChoices FChoices;
  TPreferenceValues FPreferences;
};

// What the window puts on the clipboard: the result as plain text, and the
// same code as rich text (text/html with inline styles, and text/rtf) for
// targets that take it. The rich text is made when a program asks for it,
// from the source and the choices of the conversion, so the clipboard never
// holds two outputs.
class TConvertedMimeData : public QMimeData {
 public:
  using TSource = TClipboardSource;

  TConvertedMimeData(QByteArray result, TSource source, TConvertChoices choices,
                     TPreferenceValues preferences);

  QStringList formats() const override;
  bool hasFormat(const QString& mime_type) const override;

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

 private:
  std::string_view Source() const;

  TSource FSource;
  TConvertChoices FChoices;
  TPreferenceValues FPreferences;
};

}  // namespace quillmar
