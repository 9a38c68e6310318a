// SPDX-License-Identifier: Apache-2.0
// A repaint pump for tests: installed for one scope, it counts how often the
// file-system helpers ran it, and puts back the pump installed before.
#ifndef LAYOUTDESK_TESTS_SUPPORT_COUNTING_PUMP_H_
#define LAYOUTDESK_TESTS_SUPPORT_COUNTING_PUMP_H_

#include "app/repaint_pump.h"

namespace testing_support {

class CountingPump : public app::RepaintPump {
 public:
  CountingPump() : previous_(app::SetRepaintPump(this)) {}
  ~CountingPump() override { app::SetRepaintPump(previous_); }
  CountingPump(const CountingPump&) = delete;
  CountingPump& operator=(const CountingPump&) = delete;

  void PumpRepaints() override { ++runs_; }

  // How often the pump ran since it was installed.
  int runs() const { return runs_; }

 private:
  app::RepaintPump* previous_;
  int runs_ = 0;
};

}  // namespace testing_support

#endif  // LAYOUTDESK_TESTS_SUPPORT_COUNTING_PUMP_H_
