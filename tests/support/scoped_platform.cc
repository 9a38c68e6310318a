// SPDX-License-Identifier: Apache-2.0
#include "tests/support/scoped_platform.h"

#include <stdexcept>

#include "platform/code_page.h"

namespace testing_support {

ScopedCodePage::ScopedCodePage(int code_page) : previous_(platform::CodePage()) {
  if (!platform::SetCodePage(code_page)) throw std::runtime_error("code page not supported");
}

ScopedCodePage::~ScopedCodePage() { platform::SetCodePage(previous_); }

ScopedDrive::ScopedDrive(char letter, const std::filesystem::path& host_root,
                         platform::DriveKind kind, const std::string& label)
    : letter_(letter) {
  platform::DriveTable& table = platform::DriveTable::Instance();
  // Only a user entry can be put back; a mount or configured entry shows
  // again by itself once the user entry is removed.
  std::optional<platform::Drive> current = table.Find(letter);
  platform::Drive drive;
  drive.letter = letter;
  drive.host_root = host_root.string();
  drive.kind = kind;
  drive.label = label;
  if (!table.SetUserEntry(drive)) throw std::runtime_error("bad drive entry");
  previous_ = current;
}

ScopedDrive::~ScopedDrive() {
  platform::DriveTable& table = platform::DriveTable::Instance();
  table.RemoveUserEntry(letter_);
  // Removing the entry uncovers what lay below; if that is not what was there
  // before (an outer scope's user entry), put that back.
  std::optional<platform::Drive> now = table.Find(letter_);
  if (previous_ && (!now || now->host_root != previous_->host_root)) table.SetUserEntry(*previous_);
}

}  // namespace testing_support
