// SPDX-License-Identifier: Apache-2.0
#include "ui/windows/target_status.h"

#include <QLocale>

#include "app/layout_desk_app.h"
#include "ops/file_helpers.h"
#include "ops/target_places.h"
#include "ui/windows/system_text.h"

namespace ui {

// Words the status line from two measurements, the places taken and the free bytes, with a text
// chosen by target kind. TargetStatusOf measures the folder anew at each call and passes the
// results on to TargetStatusText, which touches no disk.
QString TargetStatusText(std::int32_t target_kind, std::size_t places,
                         std::optional<std::uint64_t> free_bytes) {
  const auto count = static_cast<qulonglong>(places);
  const auto limit = static_cast<qulonglong>(ops::kCardPlaces);
  // Each arg() fills the lowest-numbered marker left, so the count has to go in before the limit.
  QString text = target_kind == app::kTargetPv ? UiText("STATUS_LAYOUTS").arg(count)
                 : target_kind == app::kTargetDsc
                     ? UiText("STATUS_CARD_SETS").arg(count).arg(limit)
                     : UiText("STATUS_CARD_LAYOUTS").arg(count).arg(limit);
  // A full volume holds the value 0 and still gets its free part; only an absent value drops it.
  if (free_bytes) {
    // Powers of 1024 with the short unit names a file manager shows.
    const QString size = QLocale().formattedDataSize(static_cast<qint64>(*free_bytes), 1,
                                                     QLocale::DataSizeTraditionalFormat);
    text += QStringLiteral(", ") + UiText("STATUS_FREE").arg(size);
  }
  return text;
}

QString TargetStatusOf(std::int32_t target_kind, const std::string& folder) {
  const ops::TargetDocuments held = ops::CountTargetDocuments(folder + '\\');
  return TargetStatusText(target_kind, ops::PlacesTaken(target_kind, held), ops::FreeBytes(folder));
}

}  // namespace ui
