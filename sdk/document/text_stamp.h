// SPDX-License-Identifier: Apache-2.0
// Text stamps: expanding the % codes of a drawn string for one photo.
//
// A string of a layout may carry codes such as %Y (year) or %E (exposure)
// that stand for facts about a photo: its date and time, its file name and
// its shooting information. The date is the photo file's last-write time
// (UTC), replaced by the shooting date the photo records when that is present
// and valid. Every expansion starts afresh: the photo file and its metadata
// are read at most once per expansion, and only when a code needs them.
#ifndef LAYOUTDESK_SDK_DOCUMENT_TEXT_STAMP_H_
#define LAYOUTDESK_SDK_DOCUMENT_TEXT_STAMP_H_

#include <cstddef>
#include <cstdint>

#include "sdk/document/photo_record.h"

namespace tsl {

// Writes `text` with its codes expanded for `photo` (may be null or marked
// empty: no photo) and photo number `number` into out[0, size), always
// terminated. Returns 0, or 6201 (kErrTextOverflow) when the expansion does
// not fit: the output then holds what fits (never half of a double-byte
// character). A photo that cannot be read expands to zeros and empty texts,
// never an error. A null `text` expands to an empty text; a null `out` or a
// size of 0 leaves nothing written and returns 6201.
//
// Codes (a single-byte % and one case-sensitive character): %Y year "%04d",
// %y its last two digits, %L month "%02d" (00 without a date), %l month, %G
// and %g month name and abbreviation, %D day "%02d", %d day, %W and %w day
// of the week, %H hour 0-23 "%02d", %h hour 1-12 "%02d", %T "AM"/"PM", %t
// "am"/"pm", %M minute "%02d", %m minute, %S second "%02d", %s second, %N
// photo number "%03d", %n photo number, %f file name, %F full path, %E
// exposure, %U F-number, %I ISO speed, %C camera model, %A flash "OFF"/"ON",
// %% a percent sign, %" a double quote. Any other code and a % at the very
// end expand to nothing.
std::int32_t ExpandText(char* out, std::size_t size, const char* text, const PhotoRecord* photo,
                        std::int32_t number);

// True when `text` is a shooting date text as the check of a text stamp
// wants it: 19 characters "YYYY:MM:DD HH:MM:SS" with the colons and the space
// in place and a digit at the end of each field.
bool IsShootingDateText(const char* text);

// The day of the week (0 Sunday to 6) of a Gregorian date in the years 1900
// to 9999 (months 1-12, days 1-31), or -1 outside that range.
int DayOfWeek(int year, int month, int day);

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_TEXT_STAMP_H_
