// SPDX-License-Identifier: Apache-2.0
#include "platform/status.h"

#include <cerrno>
#include <cstring>

namespace platform {

// Builds failure values from errno numbers or error codes, then classifies and prints them.
// FromErrno() and FromErrorCode() both end in Error(), which copies the call and path texts. The
// predicates compare only the stored number, so an ok status, holding 0, answers false to each.
Status Status::Error(std::string_view call, std::string_view path, int error_number) {
  // A caller that lost errno still reports a failure, never a success.
  return Status(std::string(call), std::string(path), error_number != 0 ? error_number : EIO);
}

// Call this straight after the failing call: any clean-up in between may overwrite errno.
Status Status::FromErrno(std::string_view call, std::string_view path) { return Error(call, path, errno); }

Status Status::FromErrorCode(std::string_view call, std::string_view path, std::error_code code) {
  if (!code) return Status();
  return Error(call, path, code.value());
}

bool Status::IsNoSpace() const {
  return error_number_ == ENOSPC || error_number_ == EDQUOT || error_number_ == EFBIG;
}
bool Status::IsReadOnly() const { return error_number_ == EROFS; }
bool Status::IsNoPermission() const { return error_number_ == EACCES || error_number_ == EPERM; }
bool Status::IsNotFound() const { return error_number_ == ENOENT || error_number_ == ENOTDIR; }
bool Status::IsGone() const {
  return error_number_ == ENODEV || error_number_ == ENXIO || error_number_ == ESTALE || error_number_ == ENOTCONN;
}
// On Linux EWOULDBLOCK equals EAGAIN, so either name matches.
bool Status::IsBusy() const { return error_number_ == EBUSY || error_number_ == EWOULDBLOCK; }

std::string Status::ToString() const {
  if (ok()) return "OK";
  // With an empty path, ENOSPC from "syncfs" gives "syncfs: No space left on device".
  std::string text = call_;
  if (!path_.empty()) text += " " + path_;
  text += ": ";
  text += std::strerror(error_number_);
  return text;
}

}  // namespace platform
