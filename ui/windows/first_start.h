// SPDX-License-Identifier: Apache-2.0
// The folder a first start shows: the sample layouts, in a folder the user
// owns.
//
// The samples that come with the program lie in its installed tree, which a
// normal user may not change; Add moves layouts out of the folder shown, so
// on a first start the samples are copied into a folder of the user's own
// and that copy is shown. A copy made before is kept as the user left it.
#ifndef LAYOUTDESK_UI_WINDOWS_FIRST_START_H_
#define LAYOUTDESK_UI_WINDOWS_FIRST_START_H_

#include <string>

namespace ui {

// The user's own samples folder (a system path): "LayoutDesk samples" in the
// user's documents folder when there is one, else in the home folder (the
// tree shows it; the hidden data folder it would not); empty when neither
// maps to a system path.
std::string OwnSamplesFolder();

// Copies the folder `bundled` (a system path) into `own` unless `own`
// exists already, and returns the folder to show: `own` once it holds the
// copy, `bundled` when it could not be made (a partial copy is removed).
std::string PrepareSamples(const std::string& bundled, const std::string& own);

}  // namespace ui

#endif  // LAYOUTDESK_UI_WINDOWS_FIRST_START_H_
