// SPDX-License-Identifier: Apache-2.0
// The coordinate change of one loaded layout.
//
// Layout coordinates are dots at the layout resolution (360 dpi) on the
// unrotated page: x across the paper width, y along the paper length. A
// LocationChange maps them, and the direction-dependent codes of drawing
// objects, onto two output channels (0 and 1), each with its own origin, a
// quarter-turn rotation and a scaling, so that one device can print while
// another previews. The documents holder builds a new one from the layout
// header after every successful load; channel settings last until changed.
//
// The operations never fail: the SDK interface checks channel records before
// it hands them over. No layout value (a zero paper length on roll paper, a
// zero width) can make a conversion divide by zero, and results that would
// not fit an int are clamped.
#ifndef LAYOUTDESK_SDK_DOCUMENT_LOCATION_CHANGE_H_
#define LAYOUTDESK_SDK_DOCUMENT_LOCATION_CHANGE_H_

#include <cstdint>

namespace tsl {

// How a channel record gives its scaling.
enum ChannelMode : std::uint8_t {
  kModeDeviceResolution = 0,  // device resolution in dpi
  kModeScale = 1,             // device dots per layout dot
  kModeDeviceSize = 2,        // device size of the whole paper
  kModeIdentity = 3,          // layout dots unchanged
};

// One output channel: the argument of SetChannel and the result of GetChannel.
struct ChannelRecord {
  std::int32_t origin_x = 0;       // added to every converted x
  std::int32_t origin_y = 0;       // added to every converted y
  std::uint8_t rotate = 0;         // 1 turns the page a quarter turn
  std::uint8_t mode = kModeIdentity;
  double device_resolution = 0.0;  // dots per inch on the device
  double scale = 0.0;              // device dots per layout dot
  std::int32_t device_length = 0;  // device dots along the paper length
  std::int32_t device_width = 0;   // device dots across the paper width
};

class LocationChange {
 public:
  // A rectangle in layout or device coordinates.
  struct Rect {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
  };

  // The orientation, fit and anchor codes of a picture (a string passes its
  // orientation code as `orientation` and ignores the other two).
  struct Codes {
    std::uint8_t orientation = 0;  // 0-3 quarter turns, 4 automatic
    std::uint8_t fit = 0;          // a fit code (picture_codes.h)
    std::uint8_t anchor = 0;       // an anchor code: 3 x column + row on a 3 x 3 grid
  };

  // A change for a layout whose paper is `length` x `width` dots (length 0 on
  // roll paper) at `resolution` dpi, with the four margins in the order the
  // layout writes them. `roll` is set when the layout has a picture of
  // automatic height on roll paper. Both channels start as the identity.
  LocationChange(std::int32_t length, std::int32_t width, const std::int32_t margins[4],
                 double resolution, bool roll);
  virtual ~LocationChange();

  LocationChange(const LocationChange&) = delete;
  LocationChange& operator=(const LocationChange&) = delete;

  // Takes origin, rotation and mode from `record` and derives the scale, the
  // device resolution and the device size from the field the mode names. A
  // mode outside 0-3 stores only origin, rotation and mode. Returns 0.
  virtual std::int32_t SetChannel(int selector, const ChannelRecord& record);

  // Copies the channel's record into `*record`. Returns 0.
  virtual std::int32_t GetChannel(int selector, ChannelRecord* record) const;

  // Converts the layout point (x, y) into device coordinates. Returns 0.
  virtual std::int32_t PointToDevice(int selector, std::int32_t x, std::int32_t y,
                                     std::int32_t* out_x, std::int32_t* out_y) const;

  // Converts both corners of `rect` and orders them (x1 <= x2, y1 <= y2).
  // Returns 0.
  virtual std::int32_t RectToDevice(int selector, const Rect& rect, Rect* out) const;

  // Turns the codes with the page when the channel rotates; copies them
  // otherwise. Codes outside their ranges pass unchanged.
  virtual void CodesToDevice(int selector, const Codes& codes, Codes* out) const;

  // The inverse of CodesToDevice.
  virtual void CodesFromDevice(int selector, const Codes& codes, Codes* out) const;

  // A line width on the device: width x scale rounded, at least 1. Returns 0.
  virtual std::int32_t WidthToDevice(int selector, std::int32_t width, std::int32_t* out) const;

  // The channel's scale (device dots per layout dot).
  virtual double GetScale(int selector) const;

  // The channel a selector addresses: 0 for 0, 1 for any other value.
  virtual int ChannelIndex(int selector) const;

  bool roll() const { return roll_; }

 private:
  // True when mode 2 scales each axis separately (it needs both paper sizes).
  bool ScalesAxesSeparately(const ChannelRecord& channel) const;

  std::int32_t length_;
  std::int32_t width_;
  std::int32_t margins_[4];
  double resolution_;
  bool roll_;
  ChannelRecord channels_[2];
};

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_LOCATION_CHANGE_H_
