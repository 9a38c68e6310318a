// SPDX-License-Identifier: Apache-2.0
// The two rules that decide which base names layouts may travel under.
//
// Printers and cameras read memory cards with short names only. Layout
// documents and packages of layouts keep to the eight-character rule; camera
// layout sets are named by a six-character stem, "_" and one letter or digit
// (ABCDEF_1), the camera rule. Names are base names (no folder, no
// extension) in the system code page; lengths count bytes. The characters a
// name may use are the letters, the digits and the extra characters the UI
// text "ERR_FILE_NAME_CHAR" lists (as characters: a byte inside one of its
// double-byte characters lists nothing); a lead byte of a double-byte character
// never is. Whatever that text lists, a name can never hold a path
// separator, a drive colon or NUL, be made of dots only, or be a device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9) that a FAT card cannot store.
#ifndef LAYOUTDESK_OPS_NAME_RULES_H_
#define LAYOUTDESK_OPS_NAME_RULES_H_

#include <string>
#include <string_view>

#include "app/layout_desk_app.h"

namespace ops {

// Results of both rules.
enum : int {
  kNameOk = 0,
  kNameEmpty = 1,
  kNameLength = 2,     // over 8 bytes; for the camera rule, not exactly 8
  kNameCharacter = 3,  // a character not permitted; for the camera rule also a bad suffix
  kNameReserved = -1,  // the camera pattern under the eight-character rule; "KLDO00" stems
};

// The extra permitted characters: the text of "ERR_FILE_NAME_CHAR".
std::string ExtraNameCharacters(const app::CLayoutDeskApp& app);

// The eight-character rule: kNameEmpty, kNameLength (over 8 bytes),
// kNameCharacter, kNameReserved (exactly 8 bytes ending in "_" and a letter or
// digit), else kNameOk; tested in this order. `extra` lists the extra
// permitted characters.
int EightCharacterRule(std::string_view name, std::string_view extra);

// The camera rule: kNameEmpty, kNameLength (not exactly 8 bytes),
// kNameCharacter (7th byte not "_" or 8th not a letter or digit),
// kNameReserved (stem "KLDO00" in any case), kNameCharacter (a stem
// character not permitted), else kNameOk; tested in this order.
int CameraNameRule(std::string_view name, std::string_view extra);

// True when `name` (a file or folder name) is a device name that a FAT
// card, and so a printer or camera, cannot hold: CON, PRN, AUX, NUL, COM1-9
// or LPT1-9 in any case, also with an extension or trailing blanks
// ("nul.txt", "CON ").
bool IsDeviceName(std::string_view name);

}  // namespace ops

#endif  // LAYOUTDESK_OPS_NAME_RULES_H_
