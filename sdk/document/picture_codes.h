// SPDX-License-Identifier: Apache-2.0
// The codes a picture of a layout carries for its photo: how it fits its
// frame and where on a 3 x 3 grid it is anchored when it does not fill the
// frame. A layout writes them as numbers (DrawPicture's fit and anchor); the
// parser, the coordinate change and the photo placement read them by these
// names.
#ifndef LAYOUTDESK_SDK_DOCUMENT_PICTURE_CODES_H_
#define LAYOUTDESK_SDK_DOCUMENT_PICTURE_CODES_H_

namespace tsl {

// Fit codes.
inline constexpr int kFitCover = 0;    // fills the frame, its proportions kept; the excess is cut
inline constexpr int kFitContain = 1;  // wholly inside the frame, its proportions kept
inline constexpr int kFitStretch = 2;  // fills the frame exactly, its proportions given up
inline constexpr int kMaxFitCode = kFitStretch;

// Anchor codes: 3 x column + row, the column running across the frame
// (left, centre, right) and the row along it (top, middle, bottom).
inline constexpr int kAnchorGrid = 3;
inline constexpr int kMaxAnchorCode = kAnchorGrid * kAnchorGrid - 1;
inline constexpr int AnchorRow(int anchor) { return anchor % kAnchorGrid; }
inline constexpr int AnchorColumn(int anchor) { return anchor / kAnchorGrid; }

// A row or column of the anchor grid: where the photo sits along that axis.
inline constexpr int kAnchorStart = 0;   // top, or left
inline constexpr int kAnchorMiddle = 1;  // centred
inline constexpr int kAnchorEnd = 2;     // bottom, or right

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_DOCUMENT_PICTURE_CODES_H_
