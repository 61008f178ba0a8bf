// SPDX-License-Identifier: MIT
#include "app/x11_clipboard.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "highlight/highlighter.h"

namespace quillmar {

namespace {

// How long an owner or a requestor may stay silent before its transfer is
// given up, and how long the clipboard manager may take over the offer.
constexpr int kIdleMs = 5000;
// A result from a source of this size is made whole when it is asked for; a
// larger one is made on a thread as it is handed out.
constexpr std::size_t kMadeWholeUpTo = std::size_t{256} << 10;
// Chunks made and not yet handed out, at most, for each transfer.
constexpr std::size_t kChunksAhead = 4;

// The UTF-8 bytes of a chunk as Latin-1, for a requestor of STRING, as
// QClipboard gives it: '?' for a character Latin-1 lacks. A character cut at
// the chunk's end is kept in carry for the next.
QByteArray AsLatin1(const QByteArray& utf8, std::string& carry, bool last) {
  std::string bytes = carry + std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  std::size_t whole = bytes.size();
  if (!last) {
    // Back over continuation bytes to the lead of the last character, if it
    // is cut.
    std::size_t lead = whole;
    while (lead > 0 && whole - lead < 4 &&
           (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
      --lead;
    if (lead > 0) {
      const auto first = static_cast<unsigned char>(bytes[lead - 1]);
      const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      if (length > 1 && whole - (lead - 1) < length)
        whole = lead - 1;
    }
  }
  carry = bytes.substr(whole);
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(whole)).toLatin1();
}

}  // namespace

void TX11Clipboard::TFreeReply::operator()(void* reply) const {
  std::free(reply);
}

struct TX11Clipboard::TAtoms {
  xcb_atom_t Clipboard, Targets, Timestamp, Utf8, Text, Plain, Html, Rtf, Incr, Manager,
      SaveTargets;
  xcb_atom_t Property;      // where a text read is put
  xcb_atom_t TimeProperty;  // changed for the server's time
};

// A reading of the clipboard's text.
struct TX11Clipboard::TRead {
  QByteArray Text;
  bool Incremental = false;  // the owner hands it out a chunk at a time
  bool Done = false;
  bool Refused = false;  // no UTF-8 text to be had
};

// One result being handed to one requestor.
struct TX11Clipboard::TTransfer {
  xcb_window_t Requestor = 0;
  xcb_atom_t Property = 0;
  xcb_atom_t Type = 0;
  bool Latin1 = false;
  std::string Carry;  // for Latin1

  std::mutex Lock;
  std::condition_variable Taken;  // a chunk was taken, or the transfer was given up
  std::deque<QByteArray> Chunks;
  bool Made = false;     // every chunk is in Chunks
  bool Waiting = false;  // the requestor asked for a chunk that is not made yet
  bool GivenUp = false;
  std::thread Maker;
  QElapsedTimer Since;  // the requestor's last step

  ~TTransfer() {
    {
      std::lock_guard lock(Lock);
      GivenUp = true;
    }
    Taken.notify_all();
    if (Maker.joinable())
      Maker.join();
  }
};

namespace {

// Where a result made on a thread goes: chunks of the size a property may
// take, handed to the transfer, at most kChunksAhead of them waiting.
class TChunkSink final : public TByteSink {
 public:
  TChunkSink(std::size_t chunk, std::function<bool(QByteArray)> hand_on)
      : FChunk(chunk), FHandOn(std::move(hand_on)) {
    Start();
  }
  std::uint64_t Size() const override {
    return FHanded + static_cast<std::uint64_t>(FNext - FBytes.data());
  }
  void Finish() { HandOn(); }

 protected:
  void WriteSlow(std::string_view bytes) override {
    while (!bytes.empty()) {
      const std::size_t room = static_cast<std::size_t>(FEnd - FNext);
      const std::size_t n = std::min(room, bytes.size());
      std::memcpy(FNext, bytes.data(), n);
      FNext += n;
      bytes.remove_prefix(n);
      if (FNext == FEnd) {
        HandOn();
        Start();
      }
    }
  }
  void MakeRoom(std::size_t n) override {
    HandOn();
    Start(std::max(n, FChunk));
  }

 private:
  struct TGivenUp {};

  void Start(std::size_t size = 0) {
    FBytes = QByteArray(static_cast<qsizetype>(size ? size : FChunk), Qt::Uninitialized);
    FNext = FBytes.data();
    FEnd = FNext + FBytes.size();
  }
  void HandOn() {
    const auto used = static_cast<qsizetype>(FNext - FBytes.data());
    if (used == 0)
      return;
    FBytes.truncate(used);
    FHanded += static_cast<std::uint64_t>(used);
    if (!FHandOn(std::move(FBytes)))
      throw TGivenUp();
    FBytes = QByteArray();
    FNext = FEnd = nullptr;
  }

  std::size_t FChunk;
  std::function<bool(QByteArray)> FHandOn;
  QByteArray FBytes;
  std::uint64_t FHanded = 0;
};

}  // namespace

std::unique_ptr<TX11Clipboard> TX11Clipboard::OfThisDisplay() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection())
    return nullptr;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen)
    return nullptr;
  std::unique_ptr<TX11Clipboard> clipboard(new TX11Clipboard(connection, screen->root));
  qApp->installNativeEventFilter(clipboard.get());
  return clipboard;
}

TX11Clipboard::TX11Clipboard(xcb_connection_t* connection, xcb_window_t root)
    : FConnection(connection), FAtoms(std::make_unique<TAtoms>()) {
  FWindow = xcb_generate_id(connection);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, FWindow, root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  const std::pair<xcb_atom_t TAtoms::*, const char*> names[] = {
      {&TAtoms::Clipboard, "CLIPBOARD"},
      {&TAtoms::Targets, "TARGETS"},
      {&TAtoms::Timestamp, "TIMESTAMP"},
      {&TAtoms::Utf8, "UTF8_STRING"},
      {&TAtoms::Text, "TEXT"},
      {&TAtoms::Plain, "text/plain"},
      {&TAtoms::Html, "text/html"},
      {&TAtoms::Rtf, "text/rtf"},
      {&TAtoms::Incr, "INCR"},
      {&TAtoms::Manager, "CLIPBOARD_MANAGER"},
      {&TAtoms::SaveTargets, "SAVE_TARGETS"},
      {&TAtoms::Property, "QUILLMAR_SELECTION"},
      {&TAtoms::TimeProperty, "QUILLMAR_TIME"},
  };
  xcb_intern_atom_cookie_t cookies[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i)
    cookies[i] = xcb_intern_atom(
        connection, 0, static_cast<std::uint16_t>(std::strlen(names[i].second)), names[i].second);
  for (std::size_t i = 0; i < std::size(names); ++i) {
    TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
    (*FAtoms).*names[i].first = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  // A change of a property is one request: its bytes and a header within the
  // largest request the server takes (BIG-REQUESTS counted), a MB at most.
  const std::size_t largest = std::size_t{xcb_get_maximum_request_length(connection)} * 4;
  FChunkBytes = std::clamp<std::size_t>(largest - 64, 4096, std::size_t{1} << 20);
  xcb_flush(connection);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { HandOver(); });
  // A requestor that stops asking for chunks (it ended, or gave up) has its
  // transfer ended; one waiting for a chunk still to be made is not idle.
  auto* sweep = new QTimer(this);
  QObject::connect(sweep, &QTimer::timeout, this, [this] {
    std::vector<TTransferKey> idle;
    for (const auto& [key, transfer] : FTransfers) {
      std::lock_guard lock(transfer->Lock);
      if (!transfer->Waiting && transfer->Since.elapsed() > kIdleMs)
        idle.push_back(key);
    }
    for (const TTransferKey& key : idle)
      EndTransfer(key);
  });
  sweep->start(1000);
}

TX11Clipboard::~TX11Clipboard() {
  qApp->removeNativeEventFilter(this);
  FTransfers.clear();
  xcb_destroy_window(FConnection, FWindow);
  xcb_flush(FConnection);
}

auto TX11Clipboard::SelectionOwner(xcb_atom_t selection) const -> xcb_window_t {
  TReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      FConnection, xcb_get_selection_owner(FConnection, selection), nullptr));
  return owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

bool TX11Clipboard::OwnsClipboard() const {
  return SelectionOwner(FAtoms->Clipboard) == FWindow;
}

void TX11Clipboard::WaitUntil(const std::function<bool()>& done, int idle_ms) {
  QEventLoop loop;
  QTimer check;
  std::uint64_t progress = FProgress;
  QElapsedTimer idle;
  idle.start();
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (progress != FProgress) {
      progress = FProgress;
      idle.restart();
    }
    if (done() || idle.elapsed() > idle_ms)
      loop.quit();
  });
  check.start(2);
  if (!done())
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

std::uint32_t TX11Clipboard::ServerTime() {
  // A change of a property of the window's own is stamped with the server's
  // time: the ICCCM's way to a time for taking a selection.
  FTimeSeen.reset();
  xcb_change_property(FConnection, XCB_PROP_MODE_APPEND, FWindow, FAtoms->TimeProperty,
                      XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(FConnection);
  WaitUntil([this] { return FTimeSeen.has_value(); }, 1000);
  return FTimeSeen.value_or(XCB_CURRENT_TIME);
}

std::optional<QByteArray> TX11Clipboard::ReadText() {
  if (FOffer && OwnsClipboard()) {
    // Our own result, made here rather than by way of the server.
    TByteArraySink text(static_cast<std::size_t>(BlockRoom(FOffer->Source().size())));
    try {
      FOffer->Make(TOfferedText::Plain, text);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    return CutAtNul(text.Take());
  }
  FRead = std::make_unique<TRead>();
  xcb_delete_property(FConnection, FWindow, FAtoms->Property);
  xcb_convert_selection(FConnection, FWindow, FAtoms->Clipboard, FAtoms->Utf8, FAtoms->Property,
                        XCB_CURRENT_TIME);
  xcb_flush(FConnection);
  WaitUntil([this] { return FRead->Done; }, kIdleMs);
  std::unique_ptr<TRead> read = std::move(FRead);
  xcb_delete_property(FConnection, FWindow, FAtoms->Property);
  xcb_flush(FConnection);
  if (!read->Done || read->Refused)
    return std::nullopt;
  return CutAtNul(std::move(read->Text));
}

// The property a text is read into, whole, and gone from the window: for an
// owner that hands out chunks, the deletion asks for the next.
auto TX11Clipboard::TakeReadProperty() -> TPropertyReply {
  TPropertyReply reply(
      xcb_get_property_reply(FConnection,
                             xcb_get_property(FConnection, 1, FWindow, FAtoms->Property,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
                             nullptr));
  xcb_flush(FConnection);
  return reply;
}

void TX11Clipboard::OnReadNotify(const void* event) {
  const auto* e = static_cast<const xcb_selection_notify_event_t*>(event);
  if (!FRead || FRead->Done || FRead->Incremental)
    return;
  if (e->property == XCB_ATOM_NONE) {
    FRead->Refused = FRead->Done = true;
    return;
  }
  const auto reply = TakeReadProperty();
  if (!reply) {
    FRead->Refused = FRead->Done = true;
    return;
  }
  if (reply->type == FAtoms->Incr) {
    // The property is gone now (read with delete): the owner sets it again
    // for each chunk, the last one empty.
    FRead->Incremental = true;
    if (xcb_get_property_value_length(reply.get()) >= 4) {
      std::uint32_t size;
      std::memcpy(&size, xcb_get_property_value(reply.get()), 4);
      FRead->Text.reserve(static_cast<qsizetype>(size));
    }
    return;
  }
  if (reply->type != FAtoms->Utf8 && reply->type != FAtoms->Plain) {
    FRead->Refused = FRead->Done = true;
    return;
  }
  FRead->Text.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     xcb_get_property_value_length(reply.get()));
  FRead->Done = true;
}

void TX11Clipboard::OnReadChunk() {
  const auto reply = TakeReadProperty();
  ++FProgress;
  if (!reply) {
    FRead->Refused = FRead->Done = true;
    return;
  }
  const int length = xcb_get_property_value_length(reply.get());
  if (length == 0) {
    FRead->Done = true;
    return;
  }
  FRead->Text.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

bool TX11Clipboard::Offer(std::shared_ptr<const TClipboardOffer> offer) {
  const std::uint32_t time = ServerTime();
  xcb_set_selection_owner(FConnection, FWindow, FAtoms->Clipboard, time);
  if (!OwnsClipboard())
    return false;
  FOffer = std::move(offer);
  FOwnedSince = time;
  FHandedOver = false;
  return true;
}

void TX11Clipboard::OnSelectionRequest(const void* event) {
  const auto* e = static_cast<const xcb_selection_request_event_t*>(event);
  // An old requestor names no property: the target is the property then.
  const xcb_atom_t property = e->property == XCB_ATOM_NONE ? e->target : e->property;
  bool given = false;
  const bool ours = FOffer && e->selection == FAtoms->Clipboard &&
                    (e->time == XCB_CURRENT_TIME || e->time >= FOwnedSince);
  if (ours && e->target == FAtoms->Targets) {
    const xcb_atom_t targets[] = {FAtoms->Targets, FAtoms->Timestamp, FAtoms->Plain, FAtoms->Utf8,
                                  XCB_ATOM_STRING, FAtoms->Text,      FAtoms->Html,  FAtoms->Rtf};
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, e->requestor, property, XCB_ATOM_ATOM,
                        32, static_cast<std::uint32_t>(std::size(targets)), targets);
    given = true;
  } else if (ours && e->target == FAtoms->Timestamp) {
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, e->requestor, property,
                        XCB_ATOM_INTEGER, 32, 1, &FOwnedSince);
    given = true;
  } else if (ours) {
    given = StartTransfer(e->requestor, property, e->target);
  }
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = e->time;
  notify.requestor = e->requestor;
  notify.selection = e->selection;
  notify.target = e->target;
  notify.property = given ? property : xcb_atom_t{XCB_ATOM_NONE};
  xcb_send_event(FConnection, 0, e->requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(FConnection);
}

bool TX11Clipboard::StartTransfer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
  const bool html = target == FAtoms->Html, rtf = target == FAtoms->Rtf;
  const TOfferedText text = html  ? TOfferedText::Html
                            : rtf ? TOfferedText::Rtf
                                  : TOfferedText::Plain;
  // TEXT leaves the encoding to the owner: Latin-1, as QClipboard gives it.
  const bool latin1 = target == XCB_ATOM_STRING || target == FAtoms->Text;
  if (!html && !rtf && !latin1 && target != FAtoms->Utf8 && target != FAtoms->Plain)
    return false;
  const xcb_atom_t type = html                      ? FAtoms->Html
                          : rtf                     ? FAtoms->Rtf
                          : latin1                  ? xcb_atom_t{XCB_ATOM_STRING}
                          : target == FAtoms->Plain ? FAtoms->Plain
                                                    : FAtoms->Utf8;
  const TTransferKey key{requestor, property};
  FTransfers.erase(key);  // a requestor that asks again has given up the transfer before
  auto transfer = std::make_shared<TTransfer>();
  transfer->Requestor = requestor;
  transfer->Property = property;
  transfer->Type = type;
  transfer->Latin1 = latin1;
  const std::shared_ptr<const TClipboardOffer> offer = FOffer;

  if (offer->Source().size() <= kMadeWholeUpTo) {
    TByteArraySink whole(static_cast<std::size_t>(BlockRoom(offer->Source().size())));
    try {
      offer->Make(text, whole);
    } catch (const std::exception&) {
      return false;
    }
    QByteArray bytes = whole.Take();
    if (latin1) {
      bytes = AsLatin1(bytes, transfer->Carry, true);
      transfer->Latin1 = false;  // its chunks are Latin-1 already
    }
    if (static_cast<std::size_t>(bytes.size()) <= FChunkBytes) {
      xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                          static_cast<std::uint32_t>(bytes.size()), bytes.constData());
      return true;
    }
    for (qsizetype at = 0; at < bytes.size(); at += static_cast<qsizetype>(FChunkBytes))
      transfer->Chunks.push_back(bytes.mid(at, static_cast<qsizetype>(FChunkBytes)));
    transfer->Made = true;
  } else {
    // Made on a thread of its own as it is taken, never more than a few
    // chunks ahead. The transfer ends the thread when it is given up.
    TTransfer* const t = transfer.get();
    transfer->Maker = std::thread([this, t, offer, text, key] {
      TChunkSink sink(FChunkBytes, [this, t, key](QByteArray chunk) {
        std::unique_lock lock(t->Lock);
        t->Taken.wait(lock, [t] { return t->GivenUp || t->Chunks.size() < kChunksAhead; });
        if (t->GivenUp)
          return false;
        t->Chunks.push_back(std::move(chunk));
        if (std::exchange(t->Waiting, false))
          QMetaObject::invokeMethod(
              this, [this, key] { SendNext(key); }, Qt::QueuedConnection);
        return true;
      });
      try {
        offer->Make(text, sink);
        sink.Finish();
      } catch (...) {
        // Given up, or the conversion failed: the requestor gets what was made.
      }
      std::lock_guard lock(t->Lock);
      t->Made = true;
      if (std::exchange(t->Waiting, false))
        QMetaObject::invokeMethod(
            this, [this, key] { SendNext(key); }, Qt::QueuedConnection);
    });
  }
  // The requestor's deletions of the property ask for each next chunk.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(FConnection, requestor, XCB_CW_EVENT_MASK, &events);
  const auto hint =
      static_cast<std::uint32_t>(std::min<std::size_t>(offer->Source().size(), UINT32_MAX));
  xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, FAtoms->Incr, 32, 1,
                      &hint);
  transfer->Since.start();
  FTransfers[key] = std::move(transfer);
  return true;
}

void TX11Clipboard::SendNext(const TTransferKey& key) {
  const auto found = FTransfers.find(key);
  if (found == FTransfers.end())
    return;
  TTransfer& t = *found->second;
  QByteArray chunk;
  bool end = false;
  bool last = false;  // the last chunk with bytes
  {
    std::lock_guard lock(t.Lock);
    if (!t.Chunks.empty()) {
      chunk = std::move(t.Chunks.front());
      t.Chunks.pop_front();
      last = t.Made && t.Chunks.empty();
    } else if (t.Made) {
      end = true;
    } else {
      t.Waiting = true;
      return;
    }
  }
  t.Taken.notify_all();
  if (t.Latin1 && !end)
    chunk = AsLatin1(chunk, t.Carry, last);
  // The last chunk is empty: it tells the requestor that all has come.
  xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, t.Requestor, t.Property, t.Type, 8,
                      static_cast<std::uint32_t>(chunk.size()), chunk.constData());
  xcb_flush(FConnection);
  ++FProgress;
  t.Since.restart();
  if (end)
    EndTransfer(key);
}

void TX11Clipboard::EndTransfer(const TTransferKey& key) {
  const auto found = FTransfers.find(key);
  if (found == FTransfers.end())
    return;
  const xcb_window_t requestor = key.first;
  FTransfers.erase(found);
  const bool more = std::any_of(FTransfers.begin(), FTransfers.end(),
                                [&](const auto& entry) { return entry.first.first == requestor; });
  if (!more) {
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(FConnection, requestor, XCB_CW_EVENT_MASK, &none);
    xcb_flush(FConnection);
  }
}

void TX11Clipboard::HandOver() {
  if (FHandedOver || !FOffer || !OwnsClipboard())
    return;
  if (SelectionOwner(FAtoms->Manager) == XCB_WINDOW_NONE)
    return;
  FHandedOver = true;
  FHandOverAnswered = false;
  xcb_convert_selection(FConnection, FWindow, FAtoms->Manager, FAtoms->SaveTargets, XCB_ATOM_NONE,
                        FOwnedSince);
  xcb_flush(FConnection);
  // The manager asks for the targets and takes each of them meanwhile.
  WaitUntil([this] { return FHandOverAnswered; }, kIdleMs);
}

bool TX11Clipboard::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t")
    return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & ~0x80) {
    case XCB_SELECTION_REQUEST: {
      const auto* e = static_cast<const xcb_selection_request_event_t*>(message);
      if (e->owner != FWindow)
        return false;
      OnSelectionRequest(e);
      return true;
    }
    case XCB_SELECTION_CLEAR: {
      const auto* e = static_cast<const xcb_selection_clear_event_t*>(message);
      if (e->owner != FWindow)
        return false;
      // Another program has the clipboard: the transfers under way go on.
      if (e->selection == FAtoms->Clipboard)
        FOffer.reset();
      return true;
    }
    case XCB_SELECTION_NOTIFY: {
      const auto* e = static_cast<const xcb_selection_notify_event_t*>(message);
      if (e->requestor != FWindow)
        return false;
      if (e->selection == FAtoms->Manager)
        FHandOverAnswered = true;
      else
        OnReadNotify(e);
      return true;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = static_cast<const xcb_property_notify_event_t*>(message);
      if (e->window == FWindow) {
        if (e->atom == FAtoms->TimeProperty)
          FTimeSeen = e->time;
        else if (e->atom == FAtoms->Property && e->state == XCB_PROPERTY_NEW_VALUE && FRead &&
                 FRead->Incremental && !FRead->Done)
          OnReadChunk();
        return true;
      }
      const TTransferKey key{e->window, e->atom};
      if (e->state != XCB_PROPERTY_DELETE || FTransfers.count(key) == 0)
        return false;
      SendNext(key);
      return true;
    }
    default:
      break;
  }
  return false;
}

}  // namespace quillmar
