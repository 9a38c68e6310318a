// SPDX-License-Identifier: Apache-2.0
// Camera-like JPEG photos for the benchmarks of the Exif reader, in-process
// and as whole processes, so that both read the same files.
//
// Photo number i is about 300 KB: an Exif segment with the first-directory
// tags a camera writes, a thumbnail, an Exif directory of typical size with a
// maker note (byte order alternating with i), then quantisation and Huffman
// tables, a frame header and scan data without markers.
#ifndef LAYOUTDESK_BENCH_CAMERA_PHOTO_H_
#define LAYOUTDESK_BENCH_CAMERA_PHOTO_H_

#include <string>

namespace bench {

// The bytes of photo number `i`; the same `i` always gives the same bytes.
std::string CameraPhotoBytes(int i);

}  // namespace bench

#endif  // LAYOUTDESK_BENCH_CAMERA_PHOTO_H_
