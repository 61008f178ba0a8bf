// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "app/clipboard_data.h"

struct xcb_connection_t;
struct xcb_get_property_reply_t;

namespace quillmar {

// The X clipboard (the CLIPBOARD selection), read and offered by the window
// itself rather than by way of QClipboard, which holds a text whole, in two
// bytes a character, while it reads it, and a result whole while it hands it
// out. Here a text is read into one array of its UTF-8, and a result is made
// when a program asks for it and handed out as it is made, a chunk at a time
// (the INCR transfer of the ICCCM), so that only the source stays in memory
// for as long as the clipboard is ours. Only on X; elsewhere QClipboard
// serves.
class TX11Clipboard final : public QObject, public QAbstractNativeEventFilter {
 public:
  using xcb_window_t = std::uint32_t;
  using xcb_atom_t = std::uint32_t;

  // The clipboard of the display the application runs on, or null when it
  // runs on no X display.
  static std::unique_ptr<TX11Clipboard> OfThisDisplay();
  ~TX11Clipboard() override;
  TX11Clipboard(const TX11Clipboard&) = delete;
  TX11Clipboard& operator=(const TX11Clipboard&) = delete;

  // The clipboard's text in UTF-8, cut at its first NUL, or nothing when it
  // holds none in UTF-8 (none at all, another encoding, an owner that does
  // not answer). Waits for it as QClipboard does, the window's input held.
  std::optional<QByteArray> ReadText();

  // Makes the window the clipboard's owner, offering offer's plain and rich
  // text. False when the X server gave the clipboard to no one.
  bool Offer(std::shared_ptr<const TClipboardOffer> offer);

  // Before the program ends: the offer handed to the clipboard manager, if
  // one runs, so that it outlives the window as QClipboard's would.
  void HandOver();

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  struct TAtoms;
  struct TRead;
  struct TTransfer;
  using TTransferKey = std::pair<xcb_window_t, xcb_atom_t>;  // requestor, property

  TX11Clipboard(xcb_connection_t* connection, xcb_window_t root);

  std::uint32_t ServerTime();
  void OnSelectionRequest(const void* event);
  bool StartTransfer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target);
  void SendNext(const TTransferKey& key);
  void EndTransfer(const TTransferKey& key);
  // A reply of the server, freed as xcb allocated it.
  struct TFreeReply {
    void operator()(void* reply) const;
  };
  template <typename T>
  using TReply = std::unique_ptr<T, TFreeReply>;
  using TPropertyReply = TReply<::xcb_get_property_reply_t>;
  TPropertyReply TakeReadProperty();
  void OnReadNotify(const void* event);
  void OnReadChunk();
  void WaitUntil(const std::function<bool()>& done, int idle_ms);
  xcb_window_t SelectionOwner(xcb_atom_t selection) const;
  bool OwnsClipboard() const;

  xcb_connection_t* FConnection;
  xcb_window_t FWindow = 0;
  std::unique_ptr<TAtoms> FAtoms;
  std::size_t FChunkBytes = 0;  // the most bytes one change of a property may carry
  std::shared_ptr<const TClipboardOffer> FOffer;
  std::uint32_t FOwnedSince = 0;
  std::optional<std::uint32_t> FTimeSeen;  // for ServerTime
  std::unique_ptr<TRead> FRead;            // a reading under way
  std::map<TTransferKey, std::shared_ptr<TTransfer>> FTransfers;
  bool FHandedOver = false;
  bool FHandOverAnswered = false;
  std::uint64_t FProgress = 0;  // chunks sent and read, for the waits' idle time
};

}  // namespace quillmar
