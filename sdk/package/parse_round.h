// SPDX-License-Identifier: Apache-2.0
// Layouts parsed on helper threads, a round at a time.
//
// Packing and unpacking both read a round of layout texts on the calling
// thread, parse them on a few helper threads, each with a layout interface
// of its own, and take the results in the order of the texts, so that
// whatever fails first when the layouts are parsed one by one fails first
// here too. A ParseRound is one such round; two of them let the next round
// be read and parsed while the results of this one are taken.
#ifndef LAYOUTDESK_SDK_PACKAGE_PARSE_ROUND_H_
#define LAYOUTDESK_SDK_PACKAGE_PARSE_ROUND_H_

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/package/tsl_sdk_pack.h"

namespace tsl {

// How many helper threads the package code starts beside the calling one:
// one fewer than the processors, from 1 to 3 (more measured no faster).
inline unsigned HelperThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
}

// How many helper threads parse `count` layouts: none below `from` (there
// starting threads costs more than it saves), else HelperThreads().
inline unsigned ParseThreads(std::size_t count, std::size_t from) {
  return count < from ? 0 : HelperThreads();
}

template <typename Text, typename Result>
class ParseRound {
 public:
  ParseRound() = default;
  ParseRound(const ParseRound&) = delete;
  ParseRound& operator=(const ParseRound&) = delete;
  // The helpers must not outlive what they work on, whatever was raised.
  ~ParseRound() { Join(); }

  // The texts of the round, filled by the caller before Start().
  std::vector<Text> texts;
  // What ended the reading of the round's texts early (the texts before it
  // are still parsed and come first), or null.
  std::exception_ptr unread;

  // Empties the round for the next texts; its helpers must have been joined.
  void Clear() {
    texts.clear();
    unread = nullptr;
  }

  // Parses every text on `threads` helper threads (at least one): result i
  // is parse(sdk, texts[i]) with the helper's own TSL_SDK_PACK, or what it
  // raised. `parse` is copied into each helper.
  template <typename Parse>
  void Start(unsigned threads, Parse parse) {
    results_.assign(texts.size(), Result{});
    failures_.assign(texts.size(), nullptr);
    next_ = 0;
    for (unsigned t = 0; t < threads && t < texts.size(); ++t) {
      helpers_.emplace_back([this, parse] {
        std::unique_ptr<TSL_SDK_PACK> sdk;
        for (std::size_t i; (i = next_.fetch_add(1)) < texts.size();) {
          try {
            if (!sdk) sdk = std::make_unique<TSL_SDK_PACK>();
            results_[i] = parse(sdk.get(), texts[i]);
          } catch (...) {
            failures_[i] = std::current_exception();
          }
        }
      });
    }
  }

  // Waits for the helpers of Start().
  void Join() {
    for (std::thread& helper : helpers_) helper.join();
    helpers_.clear();
  }

  // After Join(): calls take(texts[i], result i) in order, and rethrows what
  // parsing text i raised instead at the first that failed; then rethrows
  // `unread`, if any.
  template <typename Take>
  void Deliver(Take take) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (failures_[i]) std::rethrow_exception(failures_[i]);
      take(texts[i], results_[i]);
    }
    if (unread) std::rethrow_exception(unread);
  }

 private:
  std::vector<Result> results_;
  std::vector<std::exception_ptr> failures_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::thread> helpers_;
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_PACKAGE_PARSE_ROUND_H_
