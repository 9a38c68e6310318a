// SPDX-License-Identifier: Apache-2.0
// The line below the target list: how many of the target's places are
// taken and how much room its volume has left ("16 of 100 layouts, 1.4 MB
// free"), so that a user sees a card fill up before a Copy is refused.
#ifndef LAYOUTDESK_UI_WINDOWS_TARGET_STATUS_H_
#define LAYOUTDESK_UI_WINDOWS_TARGET_STATUS_H_

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

// The line for a target of `target_kind` (app::kTarget...) taking `places`,
// with `free_bytes` left on its volume (nothing when unknown: the free part
// is left out). The library has no limit; a card's limit is given.
QString TargetStatusText(std::int32_t target_kind, std::size_t places,
                         std::optional<std::uint64_t> free_bytes);

// The line for the target folder `folder` (no final backslash) as it is now.
QString TargetStatusOf(std::int32_t target_kind, const std::string& folder);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_TARGET_STATUS_H_
