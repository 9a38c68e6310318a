// SPDX-License-Identifier: Apache-2.0
#include "app/repaint_pump.h"

#include <atomic>
#include <thread>

namespace app {
namespace {

std::atomic<RepaintPump*> installed{nullptr};
std::atomic<std::thread::id> installing_thread{};

}  // namespace

RepaintPump::~RepaintPump() = default;

RepaintPump* SetRepaintPump(RepaintPump* pump) {
  installing_thread.store(std::this_thread::get_id());
  return installed.exchange(pump);
}

void RunRepaintPump() {
  // The windows can only be painted from their own thread.
  if (installing_thread.load() != std::this_thread::get_id()) return;
  if (RepaintPump* pump = installed.load()) pump->PumpRepaints();
}

}  // namespace app
