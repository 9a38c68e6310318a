// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/text_stamp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "sdk/image/read_image_info.h"
#include "sdk/library/mbcs_text.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

// Expands the % codes of a string into a bounded buffer. ExpandText walks the text character by
// character and passes plain characters, and the texts Code makes for codes, to one Expansion
// object, which keeps the write position and the photo facts read so far. Facts load on first use:
// Date takes the file's time and then lets a shooting date, obtained through Shooting, replace it.
// IsShootingDateText and DayOfWeek decide whether that replacement may happen.
constexpr const char* kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Indexed by day_of_week, with 0 for Sunday as DayOfWeek returns it.
constexpr const char* kDayAbbreviations[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

constexpr std::size_t kNameBytes = 260;
constexpr std::size_t kInfoTextLength = 255;
constexpr std::size_t kDateTextLength = 19;

// The photo's date and names, as the date codes print them.
struct DateRecord {
  // Year 0 stands for no date; %L and %l test it.
  int year = 0;
  int month_index = 0;  // 0-11
  int day_of_week = 0;  // 0 Sunday to 6
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  char file_name[kNameBytes] = {};
  char full_path[kNameBytes] = {};
};

// The photo's shooting information, as the shooting codes print it.
struct ShootingInfo {
  std::string exposure;
  std::string fnumber;
  std::string iso;
  std::string model;
  std::int32_t flash = kFlashNotGiven;
  // Stays empty until a text of the right form is found, which FillDate takes as no shooting date.
  char date[20] = {};
};

// The array size N bounds the search for the terminator, so an unterminated field is not read past
// its end.
template <std::size_t N>
std::string CutText(const char (&field)[N], std::size_t limit) {
  std::size_t length = BoundedLength(field, N);
  return std::string(field, length < limit ? length : limit);
}

// Reads field `width` characters wide at `text` as a decimal number, its
// leading spaces taken as zeros.
int DateField(const char* text, std::size_t width) {
  // Reading stops at the first character that is not a digit: " 7" gives 7, "1x" gives 1 and two
  // spaces give 0, which FillDate rejects as a month or day.
  int number = 0;
  std::size_t i = 0;
  while (i < width && text[i] == ' ') ++i;
  for (; i < width && text[i] >= '0' && text[i] <= '9'; ++i) number = number * 10 + (text[i] - '0');
  return number;
}

// One expansion: the output so far and the photo facts read for it.
class Expansion {
 public:
  Expansion(char* out, std::size_t size, const PhotoRecord* photo, std::int32_t number)
      : out_(out), size_(size), number_(number) {
    // A record whose path is not terminated names no file.
    if (photo != nullptr && photo->empty == 0 && BoundedLength(photo->path, sizeof photo->path) < sizeof photo->path) {
      path_ = photo->path;
    }
  }

  // Appends `text` character by character while it fits; false when some of
  // it did not.
  bool Append(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t step = CharLengthAt(text.data(), text.size(), pos);
      // length_ stays at or below size_ - 1, so the subtraction cannot wrap and one byte is left
      // for Terminate. With size 4, "abcd" stores "abc" and returns false.
      if (step > size_ - 1 - length_) return false;
      std::memcpy(out_ + length_, text.data() + pos, step);
      length_ += step;
      pos += step;
    }
    return true;
  }

  void Terminate() { out_[length_] = '\0'; }

  // The expansion of the code character `code`.
  std::string Code(char code) {
    switch (code) {
      case 'Y': return Number("%04.4d", Date().year);
      case 'y': {
        const std::string year = Number("%04.4d", Date().year);
        // The format gives at least four characters, so the start position cannot wrap: "2024"
        // becomes "24".
        return year.substr(year.size() - 2);
      }
      // Without a date month_index is still 0, which would print as 01 for January, so year 0 is
      // turned into 00.
      case 'L': return Number("%02.2d", Date().year == 0 ? 0 : Date().month_index + 1);
      case 'l': return Number("%d", Date().year == 0 ? 0 : Date().month_index + 1);
      case 'G': return kMonthNames[Date().month_index];
      case 'g': return kMonthAbbreviations[Date().month_index];
      case 'D': return Number("%02.2d", Date().day);
      case 'd': return Number("%d", Date().day);
      case 'W': return kDayNames[Date().day_of_week];
      case 'w': return kDayAbbreviations[Date().day_of_week];
      case 'H': return Number("%02.2d", Date().hour);
      // Hours 0 and 12 leave remainder 0 and print 12; hour 13 prints 01.
      case 'h': return Number("%02.2d", Date().hour % 12 == 0 ? 12 : Date().hour % 12);
      case 'T': return Date().hour < 12 ? "AM" : "PM";
      case 't': return Date().hour < 12 ? "am" : "pm";
      case 'M': return Number("%02.2d", Date().minute);
      case 'm': return Number("%d", Date().minute);
      case 'S': return Number("%02.2d", Date().second);
      case 's': return Number("%d", Date().second);
      case 'N': return Number("%03.3d", number_);
      case 'n': return Number("%d", number_);
      case 'f': return Date().file_name;
      case 'F': return Date().full_path;
      case 'E': return Shooting().exposure;
      case 'U': return Shooting().fnumber;
      case 'I': return Shooting().iso;
      case 'C': return Shooting().model;
      case 'A':
        if (Shooting().flash == kFlashNotFired) return "OFF";
        if (Shooting().flash == kFlashFired) return "ON";
        // A flash state that is neither fired nor not fired expands to nothing.
        return {};
      case '%': return "%";
      case '"': return "\"";
      default: return {};
    }
  }

 private:
  static std::string Number(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
  }

  // The flag is set before the fill, so a photo that cannot be read is not tried again for each
  // code.
  const DateRecord& Date() {
    if (!date_read_) {
      date_read_ = true;
      FillDate();
    }
    return date_;
  }

  // Read once, like Date. FillDate calls this, so FillShooting must not call Date in turn: it
  // would see a half-filled record.
  const ShootingInfo& Shooting() {
    if (!shooting_read_) {
      shooting_read_ = true;
      FillShooting();
    }
    return shooting_;
  }

  // The file time comes first and a valid shooting date then overwrites it. The names are set only
  // in the first step, so a shooting date leaves them as they are.
  void FillDate() {
    if (path_ == nullptr) return;
    TSLFileDate file_date;
    if (GetFileDate(path_, &file_date, kFileDateLastWrite)) {
      date_.year = file_date.year;
      // The file date counts months and weekdays from 1, the record from 0.
      date_.month_index = file_date.month - 1;
      date_.day_of_week = file_date.day_of_week - 1;
      date_.day = file_date.day;
      date_.hour = file_date.hour;
      date_.minute = file_date.minute;
      date_.second = file_date.second;
      FileNameOf(path_, date_.file_name, sizeof date_.file_name);
      CopyIfFits(path_, date_.full_path, sizeof date_.full_path);
    }
    const char* shot = Shooting().date;
    if (shot[0] == '\0') return;
    // The offsets follow "YYYY:MM:DD HH:MM:SS": month at 5, day at 8, hour at 11, minute at 14,
    // second at 17.
    const int year = DateField(shot, 4);
    const int month = DateField(shot + 5, 2);
    const int day = DateField(shot + 8, 2);
    const int hour = DateField(shot + 11, 2);
    const int minute = DateField(shot + 14, 2);
    const int second = DateField(shot + 17, 2);
    const int day_of_week = DayOfWeek(year, month, day);
    // Everything is tested before anything is stored, so the date is never a mix of both sources.
    // The -1 of DayOfWeek also rejects years before 1900.
    if (year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
        minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && day_of_week >= 0) {
      date_.year = year;
      date_.month_index = month - 1;
      date_.day_of_week = day_of_week;
      date_.day = day;
      date_.hour = hour;
      date_.minute = minute;
      date_.second = second;
    }
  }

  void FillShooting() {
    if (path_ == nullptr) return;
    ImageInfo info;
    const std::int32_t code = ReadImageInfo(path_, &info);
    // Any other code leaves the defaults, so the shooting codes expand to nothing.
    if (code < kImageRead || code > kImageExifNew) return;
    shooting_.exposure = CutText(info.exposure, kInfoTextLength);
    shooting_.fnumber = CutText(info.fnumber, kInfoTextLength);
    shooting_.iso = CutText(info.iso, kInfoTextLength);
    shooting_.model = CutText(info.model, kInfoTextLength);
    shooting_.flash = info.flash;
    // The first date of the right form wins. Its values are not tested here; if FillDate rejects
    // them, the file time stays and the later dates are not tried.
    for (const char* date : {info.date_original, info.date_digitized, info.date_modified}) {
      if (IsShootingDateText(date)) {
        // The form check proved a length of exactly 19, so the extra byte copied is the
        // terminator.
        std::memcpy(shooting_.date, date, kDateTextLength + 1);
        break;
      }
    }
  }

  char* const out_;
  // Must be at least 1, because Append computes size_ - 1 without a sign.
  const std::size_t size_;
  std::size_t length_ = 0;
  const std::int32_t number_;
  // Points into the caller's record, which must outlive the expansion. Null means no photo, and
  // both fill steps then return at once.
  const char* path_ = nullptr;
  bool date_read_ = false;
  bool shooting_read_ = false;
  DateRecord date_;
  ShootingInfo shooting_;
};

}  // namespace

bool IsShootingDateText(const char* text) {
  // An exact length of 19 also keeps the fixed positions read below inside the text.
  if (BoundedLength(text, kDateTextLength + 1) != kDateTextLength) return false;
  for (std::size_t colon : {4, 7, 13, 16}) {
    if (text[colon] != ':') return false;
  }
  if (text[10] != ' ') return false;
  for (std::size_t digit : {3, 6, 9, 12, 15}) {
    if (text[digit] < '0' || text[digit] > '9') return false;
  }
  return true;
}

int DayOfWeek(int year, int month, int day) {
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return -1;
  // Sakamoto's method: January and February count as months of the year before.
  static constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // This puts the leap day at the end of the counted year. For 2024-02-29, y is 2023 and the sum
  // 2023 + 505 - 20 + 5 + 3 + 29 = 2545, whose remainder by 7 is 4, Thursday.
  const int y = month < 3 ? year - 1 : year;
  return (y + y / 4 - y / 100 + y / 400 + kMonthOffsets[month - 1] + day) % 7;
}

std::int32_t ExpandText(char* out, std::size_t size, const char* text, const PhotoRecord* photo,
                        std::int32_t number) {
  // Even an empty result needs one byte for its terminator.
  if (out == nullptr || size == 0) return kErrTextOverflow;
  Expansion expansion(out, size, photo, number);
  bool fits = true;
  if (text != nullptr) {
    const std::size_t length = std::strlen(text);
    for (std::size_t pos = 0; pos < length && fits;) {
      const std::size_t step = CharLengthAt(text, length, pos);
      if (step == 1 && text[pos] == '%') {
        // A % at the very end has no code and vanishes; a double-byte
        // character after a % is an unknown code and goes whole.
        if (pos + 1 >= length) break;
        const std::size_t code_length = CharLengthAt(text, length, pos + 1);
        // The text of a code goes straight to the output and is not scanned again, so a file name
        // containing %Y is printed as it stands.
        if (code_length == 1) fits = expansion.Append(expansion.Code(text[pos + 1]));
        pos += 1 + code_length;
      } else {
        fits = expansion.Append(std::string_view(text + pos, step));
        pos += step;
      }
    }
  }
  // Runs after an overflow too, so the caller gets a terminated text of what fitted.
  expansion.Terminate();
  return fits ? kOk : kErrTextOverflow;
}

}  // namespace tsl
