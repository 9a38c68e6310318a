// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/tsl_sdk.h"

#include <cmath>
#include <variant>

#include "sdk/document/paper_table.h"
#include "sdk/document/tsl_picture_object.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

// Each request is first checked here, for its arguments and for the state of the object, and is
// then handed to one part of the documents holder: the search, the loaded detail, the coordinate
// change or the drawing assistant. An open layout means a coordinate change that is not null;
// OpenWith renews it after a good load and drops it after a failed one. The checks run in a
// different order from method to method, and that order decides which code a caller gets when
// several things are wrong at once. Object records are the exception to plain forwarding: their
// channel slots are filled here, on a copy.
bool IsValidSelector(std::int32_t selector) { return selector == 0 || selector == 1; }

// The limits are inclusive: orientation 4, fit 2 and anchor 8 pass together, while fit 3 refuses
// the whole set.
bool AreValidCodes(const LocationChange::Codes& codes) {
  return codes.orientation <= kMaxOrientationCode && codes.fit <= kMaxFitCode &&
         codes.anchor <= kMaxAnchorCode;
}

// A channel record the coordinate change can use: the value its mode scales
// by must be above 0 (which also refuses NaN).
bool IsValidChannelRecord(const ChannelRecord& record) {
  if (record.rotate > 1) return false;
  // Just the value that the mode uses is judged. A record in scale mode with scale 1.5 passes even
  // if its device_resolution is 0.
  switch (record.mode) {
    case kModeDeviceResolution:
      return record.device_resolution > 0.0;
    case kModeScale:
      return record.scale > 0.0;
    case kModeDeviceSize:
      return record.device_length > 0 && record.device_width > 0;
    // Another mode is not refused at this point; SetConversion passes the record on and returns
    // SetChannel's code.
    default:
      return true;
  }
}

// Fills the channel slots of a picture's record; the codes converted are
// those in force, so that changed picture options reach the drawing.
void ConvertPicture(const LocationChange& change, const LocationChange::Codes& in_force,
                    TSLPictureRecord* record) {
  // Both channels are converted from the layout rectangle, never one from the other, so neither
  // carries the other's rounding.
  change.RectToDevice(1, record->rect, &record->rect_channel1);
  change.RectToDevice(0, record->rect, &record->rect_channel0);
  change.CodesToDevice(1, in_force, &record->codes_channel1);
  change.CodesToDevice(0, in_force, &record->codes_channel0);
}

// The thickness of a line needs its own conversion, since a rectangle alone does not carry it.
void ConvertLine(const LocationChange& change, TSLLineRecord* record) {
  change.RectToDevice(1, record->rect, &record->rect_channel1);
  change.RectToDevice(0, record->rect, &record->rect_channel0);
  change.WidthToDevice(1, record->width, &record->width_channel1);
  change.WidthToDevice(0, record->width, &record->width_channel0);
}

void ConvertString(const LocationChange& change, TSLStringRecord* record) {
  change.RectToDevice(1, record->rect, &record->rect_channel1);
  change.RectToDevice(0, record->rect, &record->rect_channel0);
  record->scale_channel1 = change.GetScale(1);
  record->scale_channel0 = change.GetScale(0);
  // A string record has an orientation but no other code to convert, so a Codes is built around it
  // and just the orientation of the result is read back.
  LocationChange::Codes codes;
  codes.orientation = record->orientation;
  LocationChange::Codes converted;
  change.CodesToDevice(1, codes, &converted);
  // Must be read before the next call, which writes channel 0 into the same variable.
  record->orientation_channel1 = converted.orientation;
  change.CodesToDevice(0, codes, &converted);
  record->orientation_channel0 = converted.orientation;
}

}  // namespace

// The holder receives this object's address while it is still under construction. A virtual call
// made through it at that point would reach TSL_SDK's own version, not that of a derived class.
TSL_SDK::TSL_SDK() : documents_(std::make_unique<TSLDocuments>(this)) {}

TSL_SDK::~TSL_SDK() = default;

std::int32_t TSL_SDK::SearchLayouts(std::int32_t* count, std::int32_t paper_id,
                                    std::int32_t margin_type, const char* folder,
                                    std::uint8_t subfolders) {
  // These two come before the busy check and the null check after it: during a drawing, a bad
  // paper id answers 6100, but a null count answers 6200.
  if (!IsValidPaperId(paper_id) || !IsValidMarginType(margin_type)) return kErrArgument;
  if (busy()) return kErrBusy;
  if (count == nullptr) return kErrArgument;
  return documents_->GetSearch()->Search(count, paper_id, margin_type, folder, subfolders);
}

std::int32_t TSL_SDK::GetSearchResult(std::int32_t index, TSLSearchResult* result) {
  const TSLLayoutSearch& search = *documents_->GetSearch();
  if (search.last_outcome() != kOk) return kErrBusy;
  return search.GetResult(index, result);
}

std::int32_t TSL_SDK::GetSearchResultCount(std::int32_t* count) {
  if (count == nullptr) return kErrArgument;
  const TSLLayoutSearch& search = *documents_->GetSearch();
  // The count is cleared as well, so a caller that ignores the code and loops over the results
  // makes no pass.
  if (search.last_outcome() != kOk) {
    *count = 0;
    return kErrBusy;
  }
  *count = search.GetMatchCount();
  return kOk;
}

std::int32_t TSL_SDK::GetSearchConditions(std::int32_t* paper_id, std::int32_t* margin_type,
                                          TSLPath* folder, std::uint8_t* subfolders) {
  const TSLLayoutSearch& search = *documents_->GetSearch();
  // State comes before arguments here: null pointers after a failed search give 6200, not 6100.
  if (search.last_outcome() != kOk) return kErrBusy;
  if (paper_id == nullptr || margin_type == nullptr || folder == nullptr ||
      subfolders == nullptr) {
    return kErrArgument;
  }
  search.GetConditions(paper_id, margin_type, folder, subfolders);
  return kOk;
}

std::int32_t TSL_SDK::OpenLayout(const char* path) {
  // Capturing by reference is enough, because OpenWith runs the loader before it returns and does
  // not keep it.
  return OpenWith([&](TSLLayoutDetail& detail) { return detail.LoadFile(path); });
}

std::int32_t TSL_SDK::OpenSearchResult(std::int32_t index) {
  const TSLLayoutSearch& search = *documents_->GetSearch();
  // OpenWith tests busy again, but testing it here too makes a drawing in progress answer 6200
  // even when the index does not exist.
  if (search.last_outcome() != kOk || busy()) return kErrBusy;
  TSLPath path;
  if (!search.GetResultPath(index, &path)) return kErrNotFound;
  // A virtual call, so a derived class that overrides OpenLayout also changes how search results
  // are opened.
  return OpenLayout(path.c_str());
}

std::int32_t TSL_SDK::GetHeader(TSLLayoutHeader* header) {
  // Like the other getters of the layout, this one does not test busy, so a drawing callback may
  // still read.
  if (!has_layout()) return kErrBusy;
  return documents_->GetDetail()->GetInfo(header);
}

std::int32_t TSL_SDK::GetPictureFrame(std::int32_t number, LocationChange::Rect* frame) {
  // Comes before the state check: number -1 gives 6101 with no layout open, while number 5 gives
  // 6200.
  if (number < 0) return kErrNotFound;
  if (!has_layout()) return kErrBusy;
  if (frame == nullptr) return kErrArgument;
  // Found into a local first, so the caller's frame keeps its contents when the picture is
  // missing.
  TSLPictureRect found;
  std::int32_t code = documents_->GetDetail()->GetPictureRect(number, &found);
  if (code != kOk) return code;
  *frame = found.rect;
  return kOk;
}

std::int32_t TSL_SDK::GetObjectInfo(std::int32_t index, TSLObjectRecord* record) {
  if (!has_layout()) return kErrBusy;
  if (record == nullptr) return kErrArgument;
  const TSLLayoutDetail& detail = *documents_->GetDetail();
  // The work is done on a copy and handed over at the end; a failed call leaves the caller's
  // record as it was.
  TSLObjectRecord copy;
  std::int32_t code = detail.GetObjectRecord(index, nullptr, &copy);
  if (code != kOk) return code;
  // Can be dereferenced because has_layout has just found it not null.
  const LocationChange& change = *documents_->GetLocationChange();
  // The record's kind picks the conversion: get_if gives null for a kind the variant does not
  // hold.
  if (auto* picture = std::get_if<TSLPictureRecord>(&copy)) {
    // The cast relies on the object at an index being a picture whenever its record is one. The
    // object is needed because the codes in force are taken from it, not from the record.
    const auto* object = static_cast<const TSLPictureObject*>(detail.ObjectAt(index));
    ConvertPicture(change, object->current_codes(), picture);
  } else if (auto* line = std::get_if<TSLLineRecord>(&copy)) {
    ConvertLine(change, line);
  } else if (auto* string = std::get_if<TSLStringRecord>(&copy)) {
    ConvertString(change, string);
  }
  *record = copy;
  return kOk;
}

std::int32_t TSL_SDK::GetKeyValue(const char* section, const char* key, char* buffer,
                                  std::int32_t length, std::int32_t index) {
  if (!has_layout()) return kErrBusy;
  // A null key is let through, since it asks for a command instead of a key. The length must be
  // above 0 before the cast below: -1 would turn into a huge size.
  if (section == nullptr || buffer == nullptr || length <= 0) return kErrArgument;
  return documents_->GetDetail()->GetDocumentValue(section, key, index, buffer,
                                                   static_cast<std::size_t>(length));
}

std::int32_t TSL_SDK::GetPictureOptions(std::int32_t number, LocationChange::Codes* options) {
  if (number < 0) return kErrNotFound;
  if (!has_layout()) return kErrBusy;
  if (options == nullptr) return kErrArgument;
  return documents_->GetDetail()->GetPictureOptions(number, options);
}

std::int32_t TSL_SDK::GetPictureOptionsInForce(std::int32_t number,
                                               LocationChange::Codes* options) {
  if (number < 0) return kErrNotFound;
  if (!has_layout()) return kErrBusy;
  if (options == nullptr) return kErrArgument;
  return documents_->GetDetail()->GetCurrentPictureOptions(number, options);
}

std::int32_t TSL_SDK::SetPictureOptions(std::int32_t scope, std::int32_t number,
                                        const LocationChange::Codes* options) {
  if (scope < kScopeAllPictures || scope > kScopeSameNumber) return kErrArgument;
  if (options == nullptr || !AreValidCodes(*options)) return kErrArgument;
  // The number is tested for scope 0 too, although that scope means all pictures: scope 0 with
  // number -1 gives 6101. A wrong scope or wrong codes win over it with 6100.
  if (number < 0) return kErrNotFound;
  if (!has_layout() || busy()) return kErrBusy;
  return documents_->GetDetail()->SetPictureOptions(scope, number, *options);
}

std::int32_t TSL_SDK::SetConversion(std::int32_t selector, const ChannelRecord* record) {
  if (!IsValidSelector(selector) || record == nullptr || !IsValidChannelRecord(*record)) {
    return kErrArgument;
  }
  if (!has_layout() || busy()) return kErrBusy;
  // GetObjectInfo converts at each call, so records fetched after this follow the new channel,
  // while copies fetched earlier keep the old values.
  return documents_->GetLocationChange()->SetChannel(selector, *record);
}

std::int32_t TSL_SDK::GetConversion(std::int32_t selector, ChannelRecord* record) {
  if (!IsValidSelector(selector)) return kErrArgument;
  if (!has_layout()) return kErrBusy;
  if (record == nullptr) return kErrArgument;
  return documents_->GetLocationChange()->GetChannel(selector, record);
}

std::int32_t TSL_SDK::GetOutputSize(std::int32_t* size, std::int32_t selector,
                                    std::int32_t count, const PhotoRecord* photos) {
  if (size == nullptr || !IsValidSelector(selector) || !ArePhotoRecordsValid(count, photos)) {
    return kErrArgument;
  }
  if (!has_layout()) return kErrBusy;
  return documents_->GetDrawAssist()->GetOutputSize(size, selector, count, photos);
}

std::int32_t TSL_SDK::SetCallbacks(DrawCallbacks* callbacks) {
  if (callbacks == nullptr) return kErrArgument;
  // No layout is needed, so callbacks can be set before one is opened. They cannot be swapped
  // while a drawing is using them.
  if (busy()) return kErrBusy;
  return documents_->GetDrawAssist()->SetCallbacks(callbacks);
}

std::int32_t TSL_SDK::DrawAll(std::int32_t count, const PhotoRecord* photos, void* argument) {
  if (!ArePhotoRecordsValid(count, photos)) return kErrArgument;
  // The busy test stops a callback from starting a second drawing inside the first.
  if (!has_layout() || busy()) return kErrBusy;
  return documents_->GetDrawAssist()->DrawAll(count, photos, argument);
}

std::int32_t TSL_SDK::Print(std::int32_t count, const PhotoRecord* photos, void* argument,
                            const PrintSettings* settings) {
  // The null test must stay ahead of the dereference in the same condition.
  if (!ArePhotoRecordsValid(count, photos) || settings == nullptr ||
      !ArePrintSettingsValid(*settings)) {
    return kErrArgument;
  }
  if (!has_layout() || busy()) return kErrBusy;
  return documents_->GetDrawAssist()->Print(count, photos, argument, *settings);
}

std::int32_t TSL_SDK::SetPictureValue(std::int32_t number, std::int32_t value) {
  if (number < 0) return kErrNotFound;
  if (!has_layout() || busy()) return kErrBusy;
  return documents_->GetDetail()->SetPictureValue(number, value);
}

std::int32_t TSL_SDK::PlacePhoto(const PlacementRequest* request, PlacementResult* result) {
  if (request == nullptr || result == nullptr || !IsPlacementRequestValid(*request)) {
    return kErrArgument;
  }
  // Neither a layout nor an idle object is asked for, so this also works before any open and from
  // within a drawing callback.
  return documents_->GetDrawAssist()->PlacePhoto(*request, result);
}

// The answer is an error code, not a truth value: compare it with 0.
std::int32_t TSL_SDK::IsBusy() { return busy() ? kErrBusy : kOk; }

// Goes through the virtual IsBusy, so overriding that one changes both answers.
std::int32_t TSL_SDK::IsDrawing() { return IsBusy(); }

}  // namespace tsl
