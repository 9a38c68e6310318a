// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/thumbnail_decoder.h"

#include <algorithm>

#include "ui/windows/list_resources.h"

namespace ui {
namespace {

// More waiting requests than rows on any screen: the oldest are rows the
// user scrolled past.
constexpr std::size_t kMaxWaiting = 512;

// Decodes hold it shared, drive-table changes exclusively.
std::shared_mutex& DriveTableGate() {
  static std::shared_mutex gate;
  return gate;
}

}  // namespace

ThumbnailDecoder::ThumbnailDecoder(const catalog::ThumbnailList* list, int threads) : list_(list) {
  for (int i = 0; i < std::max(1, threads); ++i) workers_.emplace_back([this] { Work(); });
}

ThumbnailDecoder::~ThumbnailDecoder() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

int ThumbnailDecoder::DefaultThreads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 2, 4);
}

void ThumbnailDecoder::Request(std::int32_t index) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!asked_.insert(index).second) return;
    waiting_.push_back(index);
    if (waiting_.size() > kMaxWaiting) {
      asked_.erase(waiting_.front());
      waiting_.pop_front();
    }
  }
  wake_.notify_one();
}

void ThumbnailDecoder::Forget() {
  const std::lock_guard<std::mutex> lock(mutex_);
  ++generation_;
  waiting_.clear();
  asked_.clear();
}

std::uint64_t ThumbnailDecoder::generation() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return generation_;
}

bool ThumbnailDecoder::idle() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.empty() && busy_ == 0;
}

void ThumbnailDecoder::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    const std::int32_t index = waiting_.back();
    waiting_.pop_back();
    const std::uint64_t generation = generation_;
    ++busy_;
    lock.unlock();
    QImage image;
    {
      const std::shared_lock<std::shared_mutex> gate(DriveTableGate());
      image = ThumbnailToImage(list_->Picture(index));
    }
    lock.lock();
    // Asked for again from now on: a later paint may need it after the
    // receiver dropped its pixmap.
    if (generation == generation_) asked_.erase(index);
    lock.unlock();
    emit decoded(index, generation, image);
    lock.lock();
    // Counted busy until posted, so that idle() means every picture is on
    // its way to the receiver.
    --busy_;
  }
}

DriveTableChange::DriveTableChange() { DriveTableGate().lock(); }

DriveTableChange::~DriveTableChange() { DriveTableGate().unlock(); }

}  // namespace ui
