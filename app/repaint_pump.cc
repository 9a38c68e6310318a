#include "app/repaint_pump.h"

namespace app {
namespace {

RepaintPump* installed = nullptr;

}  // namespace

RepaintPump::~RepaintPump() = default;

RepaintPump* SetRepaintPump(RepaintPump* pump) {
  RepaintPump* before = installed;
  installed = pump;
  return before;
}

void RunRepaintPump() {
  if (installed != nullptr) installed->PumpRepaints();
}

}  // namespace app
