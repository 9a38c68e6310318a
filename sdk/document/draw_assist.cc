// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/draw_assist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <variant>

#include "sdk/document/int_clamp.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/text_stamp.h"
#include "sdk/library/tsl_documents.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/tsl_sdk.h"

namespace tsl {
namespace {

// Drives the caller's callbacks from copies of the header and one channel record, which Refresh
// must load before any object is drawn. DrawObjects reads the objects one by one and hands each to
// DrawPicture, DrawLine or DrawString, which pick the rectangles of channel_index_ and fill a
// record for the callback. Print adds an outer loop, PrintPages, that moves page_ and band_ down
// the roll; Visible and Completes read those two to decide what a pass draws and whether a picture
// is finished. Helpers report errors by raising them through Check, and the public drawing methods
// hand them back as codes through ReturnCode.
constexpr std::size_t kStampSize = 64;  // what a drawn text stamp may fill
// Stands in for a real area when a failed print closes its band, so no dot of the page is named.
constexpr LocationChange::Rect kNoRect{-1, -1, -1, -1};

// Turns a non-zero code into a raise, so that one failing call leaves the nested page, band and
// object loops at once. The destructors and the catch block in Print rely on this to restore
// state.
void Check(std::int32_t code) {
  if (code != kOk) Raise(code);
}

// Drops the fraction toward zero: 12.7 gives 12 and -12.7 gives -12. The clamp comes before the
// cast because converting an out-of-range double to an integer is undefined; infinities and NaN
// give 0 for the same reason.
std::int64_t TruncMargin(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int64_t>(
      std::clamp(value, -static_cast<double>(std::numeric_limits<std::int32_t>::max()),
                 static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// Rounds up before truncating, so a margin taken off a length is not counted too small: 12.1 dots
// cost 13. Start positions use TruncMargin instead, which gives 12 for the same margin.
std::int64_t CeilMargin(double value) { return TruncMargin(std::ceil(value)); }

// Both conditions must hold: a paper name beginning with R does not count as a roll when the
// layout has a fixed height.
bool IsRollPaper(const TSLLayoutHeader& header) {
  return header.auto_height != 0 && header.paper_name[0] == 'R';
}

}  // namespace

// Slot numbers start at 1: with three records, slot 3 is records[2], while 0 and 4 give null.
// Number 0 marks an object with its own file, so callers handle it before they ask here.
const PhotoRecord* DrawAssist::Photos::Slot(std::int32_t number) const {
  if (number < 1 || number > count || records == nullptr) return nullptr;
  return &records[number - 1];
}

DrawAssist::DrawAssist(TSL_SDK* sdk, TSLDocuments* documents)
    : sdk_(sdk), documents_(documents) {}

DrawAssist::~DrawAssist() = default;

std::int32_t DrawAssist::SetCallbacks(DrawCallbacks* callbacks) {
  callbacks_ = callbacks;
  return kOk;
}

std::int32_t DrawAssist::GetOutputSize(std::int32_t size[2], std::int32_t selector,
                                       std::int32_t count, const PhotoRecord* photos) {
  return ReturnCode([&] { OutputSize(size, selector, Photos{count, photos}); });
}

std::int32_t DrawAssist::DrawAll(std::int32_t count, const PhotoRecord* photos, void* argument) {
  if (callbacks_ == nullptr || busy_) return kErrBusy;
  return ReturnCode([&] {
    Refresh(1);
    // An earlier Print leaves these flags as it set them. Were they still on, Visible would test
    // the preview against the page or band of that print and drop objects.
    pages_on_ = false;
    bands_on_ = false;
    busy_ = true;
    // Clears the flag on a raise as well as on a normal return; otherwise each later DrawAll or
    // Print would be refused with kErrBusy.
    struct Clear {
      bool* flag;
      ~Clear() { *flag = false; }
    } clear{&busy_};
    DrawObjects(Photos{count, photos}, argument);
  });
}

// Measures the roll, takes the margins off, splits what remains into pages, places the first page
// and then runs PrintPages. split_, page_, band_ and the two flags must be complete before
// PrintPages starts, because the drawing methods read them as members.
std::int32_t DrawAssist::Print(std::int32_t count, const PhotoRecord* photos, void* argument,
                               const PrintSettings& settings) {
  if (callbacks_ == nullptr || busy_) return kErrBusy;
  return ReturnCode([&] {
    const Photos slots{count, photos};
    std::int32_t size[2];
    OutputSize(size, 0, slots);
    Refresh(0);
    const double scale = channel_.scale;
    const std::int32_t* m = header_.margins;
    // The first margin is widened to double before the sum, so two large margins cannot overflow
    // an int.
    const double along_length = static_cast<double>(m[kMarginTop]) + m[kMarginBottom];
    const double across_width = static_cast<double>(m[kMarginLeft]) + m[kMarginRight];
    const bool rotates = channel_.rotate == 1;
    // Pages are cut along device y. On a rotated channel size[0] is the width across the paper, so
    // the left and right margins come off; otherwise it is the length, and top and bottom do. A
    // length of 1000 with margins adding up to 10 at scale 2.5 leaves 975.
    const std::int64_t printable =
        std::int64_t{size[0]} - CeilMargin((rotates ? across_width : along_length) * scale);
    // Zero or a negative setting turns the feature off. The callbacks then get a null page or band
    // record, and Visible ignores that division.
    pages_on_ = settings.max_page_length > 0;
    bands_on_ = settings.band_height > 0;
    band_height_ = settings.band_height;
    // A page with no length cannot be cut; printing it would draw nothing and
    // still report success.
    if ((pages_on_ || bands_on_) && printable < 1) Raise(kErrArgument);
    Check(SplitRoll(ClampToInt(printable), settings.max_page_length, settings.min_page_length,
                    &split_));

    page_ = PageRecord{};
    // Rotation exchanges the axes: the top margin moves the area along device x, and the right
    // margin is taken off origin_y. The lower edge y2 is left open here because PrintPages
    // computes it from each page's length.
    if (rotates) {
      page_.area.x1 = ClampToInt(TruncMargin(m[kMarginTop] * scale) + channel_.origin_x);
      page_.area.y1 = ClampToInt(channel_.origin_y - TruncMargin(m[kMarginRight] * scale));
      page_.area.x2 = ClampToInt(std::int64_t{channel_.device_length} -
                                 CeilMargin(along_length * scale) + page_.area.x1);
    } else {
      page_.area.x1 = ClampToInt(TruncMargin(m[kMarginLeft] * scale) + channel_.origin_x);
      page_.area.y1 = ClampToInt(TruncMargin(m[kMarginTop] * scale) + channel_.origin_y);
      page_.area.x2 = ClampToInt(std::int64_t{channel_.device_width} -
                                 CeilMargin(across_width * scale) + page_.area.x1);
    }
    page_.number = 1;
    page_.offset = 0;
    band_ = BandRecord{};

    // Shifts move channel 0 while printing; the caller's setting comes back
    // afterwards, so the next request does not start from a moved origin.
    const ChannelRecord saved = channel_;
    LocationChange* change = documents_->GetLocationChange();
    busy_ = true;
    // Runs after the catch block below, so the cleanup callbacks still find the channel as it was
    // shifted and the busy flag set. Restoring the channel any earlier would move the origin under
    // them.
    struct Restore {
      DrawAssist* self;
      LocationChange* change;
      const ChannelRecord& saved;
      ~Restore() {
        self->busy_ = false;
        if (change != nullptr) change->SetChannel(0, saved);
      }
    } restore{this, change, saved};
    try {
      PrintPages(slots, argument);
    } catch (...) {
      if (pages_on_ || bands_on_) ReleasePictureValues(slots, argument);
      if (bands_on_) {
        band_.area = kNoRect;
        std::int32_t shift = 0;
        // The returned code and the shift are dropped on purpose: the print is over, and the error
        // that ended it is rethrown below.
        callbacks_->EndBand(argument, band_, &shift);
      }
      throw;
    }
  });
}

std::int32_t DrawAssist::PlacePhoto(const PlacementRequest& request, PlacementResult* result) {
  *result = PlacePhotoInFrame(request);
  return kOk;
}

bool DrawAssist::IsBusy() const { return busy_; }

// channel_index_ selects which of an object's two sets of rectangles, codes and widths is drawn.
// channel_ is a copy, so a change to it has no effect on the conversion until Shift writes it
// back.
void DrawAssist::Refresh(int channel) {
  Check(sdk_->GetHeader(&header_));
  channel_index_ = channel;
  Check(sdk_->GetConversion(channel, &channel_));
}

// Starts from the device size of channel 0 and replaces the length on roll paper by the furthest
// edge the objects reach. It has to skip the same objects as the drawing pass and size pictures
// the same way, or the roll would not match what is printed.
void DrawAssist::OutputSize(std::int32_t size[2], std::int32_t selector, const Photos& photos) {
  TSLLayoutHeader header;
  ChannelRecord channel0;
  Check(sdk_->GetHeader(&header));
  Check(sdk_->GetConversion(0, &channel0));
  std::int32_t along = channel0.device_length;
  const std::int32_t across = channel0.device_width;
  if (IsRollPaper(header)) {
    // Selector 0 measures with the rectangles of channel 0; every other value measures with those
    // of channel 1.
    const int index = selector == 0 ? 0 : 1;
    ChannelRecord chosen;
    Check(sdk_->GetConversion(index, &chosen));
    const bool rotates = chosen.rotate == 1;
    std::int64_t largest = 0;
    for (int i = 0;; ++i) {
      TSLObjectRecord record;
      const std::int32_t code = sdk_->GetObjectInfo(i, &record);
      // Running past the last object is how the loop ends, so this code is not an error; other
      // codes are raised.
      if (code == kErrObject) break;
      Check(code);
      LocationChange::Rect rect;
      if (const auto* picture = std::get_if<TSLPictureRecord>(&record)) {
        rect = index == 0 ? picture->rect_channel0 : picture->rect_channel1;
        if (picture->number != 0) {
          const PhotoRecord* photo = photos.Slot(picture->number);
          // A slot without a photo takes no room on the roll.
          if (photo == nullptr) continue;
          // An empty record keeps the rectangle of the layout, since there is no photo whose
          // proportions could set the height.
          if (picture->auto_height != 0 && photo->empty == 0) {
            const LocationChange::Codes& codes =
                index == 0 ? picture->codes_channel0 : picture->codes_channel1;
            // With automatic height passed as true, an automatic code counts as 0 degrees, so just
            // written turns and the photo's own rotation add up. Code 1 with rotation 1 makes 180
            // degrees, which leaves the photo's sides unswapped.
            const std::int32_t degrees =
                AutomaticOrientation(codes.orientation, true, rect, photo->height, photo->width,
                                     rotates, header.direction) +
                photo->rotation * 90;
            rect = AutomaticHeight(rect, degrees, photo->height, photo->width, rotates);
          }
        }
      } else if (const auto* line = std::get_if<TSLLineRecord>(&record)) {
        rect = index == 0 ? line->rect_channel0 : line->rect_channel1;
      } else {
        const auto& string = std::get<TSLStringRecord>(record);
        // DrawString skips a string whose photo is missing, so it must not lengthen the roll
        // either.
        if (string.photo_number != 0 && photos.Slot(string.photo_number) == nullptr) continue;
        rect = index == 0 ? string.rect_channel0 : string.rect_channel1;
      }
      const std::int64_t edge = rotates ? std::int64_t{rect.x2} - channel0.origin_x
                                        : std::int64_t{rect.y2} - channel0.origin_y;
      largest = std::max(largest, edge);
    }
    // Edges are inclusive, so the length is one more than the largest: y2 of 1499 with an origin
    // of 100 gives 1399 and a length of 1400. A roll without objects comes out as 1.
    along = ClampToInt(largest + 1);
  }
  if (channel0.rotate == 1) {
    size[0] = across;
    size[1] = along;
  } else {
    size[0] = along;
    size[1] = across;
  }
}

// Runs once for a preview, and once per band or uncut page for a print. Records are read anew in
// each pass, so they follow a channel that Shift has moved in between. The index i is also the key
// under which CallPicture finds the picture's value.
void DrawAssist::DrawObjects(const Photos& photos, void* argument) {
  for (int i = 0;; ++i) {
    TSLObjectRecord record;
    const std::int32_t code = sdk_->GetObjectInfo(i, &record);
    if (code == kErrObject) return;
    Check(code);
    if (const auto* picture = std::get_if<TSLPictureRecord>(&record)) {
      DrawPicture(i, *picture, photos, argument);
    } else if (const auto* line = std::get_if<TSLLineRecord>(&record)) {
      DrawLine(*line, argument);
    } else {
      DrawString(std::get<TSLStringRecord>(record), photos, argument);
    }
  }
}

// Settles orientation first, then height, then visibility, since each depends on the one before. A
// picture that names a missing slot is skipped without an error; one whose record is marked empty
// is still passed on.
void DrawAssist::DrawPicture(int index, const TSLPictureRecord& picture, const Photos& photos,
                             void* argument) {
  const bool channel0 = channel_index_ == 0;
  const bool rotates = channel_.rotate == 1;
  PicturePlacement placement;
  placement.rect = channel0 ? picture.rect_channel0 : picture.rect_channel1;
  placement.codes = channel0 ? picture.codes_channel0 : picture.codes_channel1;
  PhotoRecord photo;
  if (picture.number == 0) {
    // A fixed picture is drawn from its own file, turned as written.
    std::memcpy(photo.path, picture.path.c_str(),
                std::min(sizeof(photo.path) - 1, std::strlen(picture.path.c_str())));
    // Automatic orientation needs the photo's sides, which are not known for a fixed picture, so
    // codes above 3 become 0. The callback finds the same turn in the placement and in the photo
    // record.
    if (placement.codes.orientation > 3) placement.codes.orientation = 0;
    photo.rotation = placement.codes.orientation;
  } else {
    const PhotoRecord* slot = photos.Slot(picture.number);
    if (slot == nullptr) return;
    photo = *slot;
    if (photo.empty == 0) {
      // The slot suits the photo as it is seen: a photo whose own rotation
      // is a quarter turn is seen with its sides swapped.
      const bool seen_turned = photo.rotation % 2 == 1;
      // Example with code 4 and a fixed height: a photo 1200 wide and 800 high with rotation 1 is
      // seen as 800 by 1200. In a portrait frame that already fits, so the automatic part is 0 and
      // the sum is the photo's own 90 degrees.
      const std::int32_t degrees =
          AutomaticOrientation(placement.codes.orientation, picture.auto_height != 0,
                               placement.rect, seen_turned ? photo.width : photo.height,
                               seen_turned ? photo.height : photo.width, rotates,
                               header_.direction) +
          photo.rotation * 90;
      placement.codes.orientation = DegreesToCode(degrees);
      if (picture.auto_height != 0) {
        // The stored sides go in unswapped here because degrees already contains the photo's
        // rotation; swapping them too would count the quarter turn twice.
        placement.rect =
            AutomaticHeight(placement.rect, degrees, photo.height, photo.width, rotates);
      }
    } else if (placement.codes.orientation > 3) {
      placement.codes.orientation = 0;
    }
  }
  // Must follow the automatic height, which can move y2 and so change which bands the picture
  // meets.
  if (!Visible(placement.rect)) return;
  placement.completes = channel0 ? Completes(placement.rect) : 1;
  CallPicture(index, photo, placement, argument);
}

// The value belongs to the picture and outlives the call, so a callback can carry something from
// one band to the next. A callback that fails raises before the store, so a value it changed is
// not kept.
void DrawAssist::CallPicture(int index, const PhotoRecord& photo,
                             const PicturePlacement& placement, void* argument) {
  TSLLayoutDetail& detail = *documents_->GetDetail();
  std::int32_t value = 0;
  Check(detail.GetPictureValueAt(index, &value));
  const std::int32_t before = value;
  if (channel_index_ == 0) {
    Check(callbacks_->PrintPicture(photo, argument, placement, &value, page(), band(),
                                   placement.completes));
  } else {
    Check(callbacks_->PreviewPicture(photo, argument, placement, &value));
  }
  if (value != before) Check(detail.SetPictureValueAt(index, value));
}

void DrawAssist::DrawLine(const TSLLineRecord& line, void* argument) {
  LineRecord out;
  const bool channel0 = channel_index_ == 0;
  out.rect = channel0 ? line.rect_channel0 : line.rect_channel1;
  out.width = channel0 ? line.width_channel0 : line.width_channel1;
  std::memcpy(out.colour, line.colour, sizeof(out.colour));
  if (!channel0) {
    Check(callbacks_->PreviewLine(argument, out));
  } else if (Visible(out.rect)) {
    Check(callbacks_->PrintLine(argument, out, page(), band()));
  }
}

// The stamp is expanded from a photo record: the referenced slot, or a local one carrying just the
// string's own path when the number is 0.
void DrawAssist::DrawString(const TSLStringRecord& string, const Photos& photos,
                            void* argument) {
  PhotoRecord own;
  const PhotoRecord* photo = &own;
  if (string.photo_number == 0) {
    std::memcpy(own.path, string.path.c_str(),
                std::min(sizeof(own.path) - 1, std::strlen(string.path.c_str())));
  } else {
    photo = photos.Slot(string.photo_number);
    if (photo == nullptr) return;
  }
  StringRecord out;
  const bool channel0 = channel_index_ == 0;
  out.rect = channel0 ? string.rect_channel0 : string.rect_channel1;
  if (channel0 && !Visible(out.rect)) return;
  static_assert(sizeof(out.text) == kStampSize);
  // A stamp that does not fit is drawn cut to the buffer.
  ExpandText(out.text, kStampSize, string.text, photo, string.photo_number);
  out.scale = channel0 ? string.scale_channel0 : string.scale_channel1;
  out.orientation = channel0 ? string.orientation_channel0 : string.orientation_channel1;
  static_assert(sizeof(out.font) == sizeof(string.font));
  std::memcpy(out.font, string.font, sizeof(out.font));
  // The layout's font bytes may fill the array without a terminator, so the last byte is
  // overwritten and at most 32 characters remain.
  out.font[sizeof(out.font) - 1] = '\0';
  out.writing_mode = string.writing_mode;
  std::memcpy(out.colour, string.colour, sizeof(out.colour));
  if (channel0) {
    Check(callbacks_->PrintString(argument, out, page(), band()));
  } else {
    Check(callbacks_->PreviewString(argument, out));
  }
}

// Print supplies the first y1; each page then sets its y2 and hands the next page its start. With
// y1 at 100 and a length of 500, the page ends at 599 and the next begins at 600. page_index_ is a
// member because Completes needs it.
void DrawAssist::PrintPages(const Photos& photos, void* argument) {
  for (page_index_ = 0; page_index_ < split_.count; ++page_index_) {
    const std::int32_t length = PageLength(split_, page_index_);
    page_.area.y2 = ClampToInt(std::int64_t{page_.area.y1} + length - 1);
    if (pages_on_) Check(callbacks_->BeginPage(argument, page_));
    if (bands_on_) {
      const std::int32_t band_height = band_height_;
      band_count_ = BandCount(length, band_height);
      band_.offset = page_.offset;
      band_.area = page_.area;
      band_.count = band_count_;
      for (std::int32_t b = 1; b <= band_count_; ++b) {
        band_.number = b;
        // The last band ends with the page instead of running its full height: a page of 1000 in
        // bands of 300 has four, the last 100 high.
        band_.area.y2 = b == band_count_
                            ? page_.area.y2
                            : ClampToInt(std::int64_t{band_.area.y1} + band_height - 1);
        Check(callbacks_->BeginBand(argument, band_));
        DrawObjects(photos, argument);
        std::int32_t shift = 0;
        Check(callbacks_->EndBand(argument, band_, &shift));
        band_.offset = ClampToInt(std::int64_t{band_.offset} + band_height);
        band_.area.y1 = ClampToInt(std::int64_t{band_.area.y1} + band_height);
        // Comes after the advance, so the shift applies to the next band. If that band would start
        // at 300 and the callback asks for 300, it starts at 0, and the lowered origin brings its
        // objects there too. The offset is left alone and keeps counting along the roll.
        if (shift != 0) Shift(shift, true);
      }
    } else {
      DrawObjects(photos, argument);
    }
    std::int32_t shift = 0;
    if (pages_on_) Check(callbacks_->EndPage(argument, page_, &shift));
    page_.offset = ClampToInt(std::int64_t{page_.offset} + length);
    // Band shifts have moved page_.area.y1 along with them, so adding the full length still gives
    // the right start for the next page.
    page_.area.y1 = ClampToInt(std::int64_t{page_.area.y1} + length);
    page_.number += 1;
    // The band record needs no shift here, because the next page copies its area afresh.
    if (shift != 0) Shift(shift, false);
  }
}

// Areas and origin must move by the same amount, or Visible would compare objects and bands in
// different positions. The origin is changed in channel_ and then stored, so shifts add up: two of
// 300 lower it by 600.
void DrawAssist::Shift(std::int32_t shift, bool band) {
  page_.area.y1 = ClampToInt(std::int64_t{page_.area.y1} - shift);
  page_.area.y2 = ClampToInt(std::int64_t{page_.area.y2} - shift);
  if (band) {
    band_.area.y1 = ClampToInt(std::int64_t{band_.area.y1} - shift);
    band_.area.y2 = ClampToInt(std::int64_t{band_.area.y2} - shift);
  }
  channel_.origin_y = ClampToInt(std::int64_t{channel_.origin_y} - shift);
  documents_->GetLocationChange()->SetChannel(0, channel_);
}

void DrawAssist::ReleasePictureValues(const Photos& photos, void* argument) {
  TSLLayoutDetail& detail = *documents_->GetDetail();
  for (int i = 0; i < detail.ObjectCount(); ++i) {
    TSLObjectRecord record;
    // Codes are tested here rather than raised, since this runs inside the catch block of Print
    // and a raise would replace the error being reported.
    if (sdk_->GetObjectInfo(i, &record) != kOk) return;
    const auto* picture = std::get_if<TSLPictureRecord>(&record);
    if (picture == nullptr) continue;
    PhotoRecord photo;
    if (picture->number != 0) {
      const PhotoRecord* slot = photos.Slot(picture->number);
      if (slot == nullptr) continue;
      photo = *slot;
    }
    photo.empty = 1;
    std::int32_t value = 0;
    if (detail.GetPictureValueAt(i, &value) != kOk || value == 0) continue;
    PicturePlacement placement;
    placement.rect = kNoRect;
    placement.completes = 1;
    if (!Visible(placement.rect)) continue;
    const std::int32_t before = value;
    // A release that fails cannot be helped: the print's own error is what
    // the caller gets.
    callbacks_->PrintPicture(photo, argument, placement, &value, page(), band(), 1);
    if (value != before) detail.SetPictureValueAt(i, value);
  }
}

// Both ranges include their end dots: for a band from 300 to 599, an object ending at 300 is drawn
// and one ending at 299 is not. An object that spans several bands is passed to the callback in
// each of them.
bool DrawAssist::Visible(const LocationChange::Rect& rect) const {
  if (!pages_on_ && !bands_on_) return true;
  const LocationChange::Rect& range = bands_on_ ? band_.area : page_.area;
  return rect.y1 <= range.y2 && rect.y2 >= range.y1;
}

// For bands of 300, a picture from 250 to 700 gets 0, 0 and 1 in its three bands. The final band
// of the final page reports 1 even for a picture reaching beyond it, as no later call could finish
// it.
std::uint8_t DrawAssist::Completes(const LocationChange::Rect& rect) const {
  const bool last_page = page_index_ == split_.count - 1;
  const bool last_band = !bands_on_ || band_.number == band_count_;
  if (last_page && last_band) return 1;
  const LocationChange::Rect& range = bands_on_ ? band_.area : page_.area;
  return rect.y2 <= range.y2 ? 1 : 0;
}

}  // namespace tsl
