// SPDX-License-Identifier: Apache-2.0
// How full a memory-card target is, by the rule the printer and the camera
// read their layout folder with.
//
// A printer card holds at most 100 places, where a layout takes one and a
// layout set eight (its members are layouts in the same folder, so on the
// card they are counted as layouts); a camera card holds at most 100 layout
// sets. Add, Copy
// and Move refuse a transfer that would pass the limit, and the main window
// shows the places taken against it. The layout library has no limit.
#ifndef LAYOUTDESK_OPS_TARGET_PLACES_H_
#define LAYOUTDESK_OPS_TARGET_PLACES_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace ops {

// The places of a card target, and what a layout set brought to a printer
// card takes of them.
inline constexpr std::size_t kCardPlaces = 100;
inline constexpr std::size_t kPlacesPerSet = 8;

// The layout documents (.usd) and layout set documents (.usm) directly in a
// target folder.
struct TargetDocuments {
  std::size_t layouts = 0;
  std::size_t sets = 0;
};

// Counts the documents in `folder` (a system path with its final
// backslash); none when it cannot be listed.
TargetDocuments CountTargetDocuments(const std::string& folder);

// The places the documents held in a target folder take on a target of
// `target_kind` (app::kTarget...): the sets on a camera card, the layouts
// (set members among them) otherwise.
std::size_t PlacesTaken(std::int32_t target_kind, const TargetDocuments& documents);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_TARGET_PLACES_H_
