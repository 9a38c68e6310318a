// SPDX-License-Identifier: Apache-2.0
// Status: the result of a file-system or system service call.
//
// One error channel for the port layer's services and the operations above
// them: a Status is either ok, or names the failing call ("rename",
// "openat", "syncfs", ...), the path it was given and the errno it failed
// with, so that the command that reports it can choose its message from the
// cause and still say which file was at fault. Modelled on LevelDB's Status:
// cheap when ok, [[nodiscard]] so that no caller drops a failure unseen.
#ifndef LAYOUTDESK_PLATFORM_STATUS_H_
#define LAYOUTDESK_PLATFORM_STATUS_H_

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform {

class [[nodiscard]] Status {
 public:
  // An ok status.
  Status() = default;
  static Status Ok() { return Status(); }

  // A failure of `call` on `path` with `error_number` (an errno value, not 0).
  static Status Error(std::string_view call, std::string_view path, int error_number);

  // The failure `errno` holds now, for `call` on `path`.
  static Status FromErrno(std::string_view call, std::string_view path);

  // A failure carried as an std::error_code of the generic category (the older
  // convention of this layer); an empty code gives an ok status.
  static Status FromErrorCode(std::string_view call, std::string_view path, std::error_code code);

  bool ok() const { return error_number_ == 0; }

  // Says that the caller goes on whatever the outcome, as a clean-up that
  // nothing depends on does: the one way to drop a Status on purpose.
  void IgnoreError() const {}
  explicit operator bool() const = delete;  // say ok() or !ok(): no guessing which way is failure

  int error_number() const { return error_number_; }
  const std::string& call() const { return call_; }
  const std::string& path() const { return path_; }
  std::error_code code() const { return {error_number_, std::generic_category()}; }

  // The causes the commands tell apart in their messages.
  bool IsNoSpace() const;      // ENOSPC, EDQUOT, EFBIG
  bool IsReadOnly() const;     // EROFS
  bool IsNoPermission() const; // EACCES, EPERM
  bool IsNotFound() const;     // ENOENT, ENOTDIR
  bool IsGone() const;         // the volume went away: ENODEV, ENXIO, ESTALE, ENOTCONN
  bool IsBusy() const;         // EBUSY, EWOULDBLOCK (a lock held by another command)

  // "rename C:\A\B.usd: No space left on device" ("OK" when ok), for logs and
  // the command-line tool's standard error.
  std::string ToString() const;

 private:
  Status(std::string call, std::string path, int error_number)
      : call_(std::move(call)), path_(std::move(path)), error_number_(error_number) {}

  std::string call_;
  std::string path_;
  int error_number_ = 0;
};

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_STATUS_H_
