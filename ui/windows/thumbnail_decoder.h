// SPDX-License-Identifier: Apache-2.0
// Decoding thumbnails on worker threads for the layout lists.
//
// A folder of thousands of layouts must not make the window wait for
// pictures: a row painted before its picture is ready shows the
// placeholder and asks for it here. A few worker threads decode the
// pictures asked for (the ones asked for last first, which are the rows on
// screen now) and hand each one to the windows' thread as an image through
// the `decoded` signal, queued into that thread's event loop.
//
// Thumbnail indexes name whatever image holds them when the catalog forgets
// entries, so Forget() drops every request not yet decoded and makes the
// pictures of earlier requests arrive marked with an older generation,
// which the receiver throws away.
//
// Decoding opens files by their system paths, which reads the drive table:
// whatever changes that table on the windows' thread holds a
// DriveTableChange for the time, which waits for the decodes under way and
// keeps new ones from starting.
#ifndef LAYOUTDESK_UI_WINDOWS_THUMBNAIL_DECODER_H_
#define LAYOUTDESK_UI_WINDOWS_THUMBNAIL_DECODER_H_

#include <QImage>
#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "catalog/thumbnail_list.h"

namespace ui {

class ThumbnailDecoder : public QObject {
  Q_OBJECT
 public:
  // Decodes pictures of `list` (not owned; it must outlive the decoder) on
  // `threads` workers (at least 1).
  explicit ThumbnailDecoder(const catalog::ThumbnailList* list, int threads = DefaultThreads());
  // Drops what is not decoded yet and waits for the decodes under way.
  ~ThumbnailDecoder() override;
  ThumbnailDecoder(const ThumbnailDecoder&) = delete;
  ThumbnailDecoder& operator=(const ThumbnailDecoder&) = delete;

  // Two to four workers, by the machine's cores.
  static int DefaultThreads();

  // Asks for the picture of image `index`; nothing when it was asked for
  // already and is not delivered yet. The requests asked for last are
  // decoded first, and the oldest are dropped when too many wait (rows long
  // scrolled past ask again when painted).
  void Request(std::int32_t index);

  // Drops every waiting request; pictures of earlier requests still arrive,
  // with the generation they were asked in.
  void Forget();

  // The generation requests are made in now.
  std::uint64_t generation() const;

  // Whether nothing waits and nothing is being decoded.
  bool idle() const;

 signals:
  // The picture of `index`, asked for in `generation`, from a worker
  // thread.
  void decoded(std::int32_t index, quint64 generation, const QImage& image);

 private:
  void Work();

  const catalog::ThumbnailList* list_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::int32_t> waiting_;  // the newest at the back
  std::unordered_set<std::int32_t> asked_;
  std::uint64_t generation_ = 0;
  int busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// Held on the windows' thread while it changes the drive table: waits for
// the decodes under way to end, and keeps workers from decoding until it
// is let go.
class DriveTableChange {
 public:
  DriveTableChange();
  ~DriveTableChange();
  DriveTableChange(const DriveTableChange&) = delete;
  DriveTableChange& operator=(const DriveTableChange&) = delete;
};

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_THUMBNAIL_DECODER_H_
