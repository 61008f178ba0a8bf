// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMimeData>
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

// The clipboard's text as UTF-8 (its local 8-bit form), cut at its first
// NUL, in the one array that becomes the conversion's source.
QByteArray ClipboardSourceBytes(const QMimeData& data);

// What the window puts on the clipboard: the result as plain text, and the
// same code as rich text (text/html with inline styles) for targets that take
// HTML. The rich text is made when a program asks for it, from the source and
// the choices of the conversion, so the clipboard never holds both outputs.
class TConvertedMimeData : public QMimeData {
 public:
  // The source as the clipboard gave it or as a file was loaded, kept as it
  // is rather than copied.
  using TSource = std::variant<std::string, QByteArray>;

  TConvertedMimeData(QByteArray result, TSource source, TConvertChoices choices,
                     TPreferenceValues preferences);

  QStringList formats() const override;
  bool hasFormat(const QString& mime_type) const override;

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

 private:
  std::string_view Source() const;

  TSource FSource;
  TConvertChoices FChoices;  // with inline styles
  TPreferenceValues FPreferences;
};

}  // namespace quillmar
