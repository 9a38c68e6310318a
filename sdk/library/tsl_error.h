// SPDX-License-Identifier: Apache-2.0
// Error codes of the layout SDK and the way they travel.
//
// Inside the SDK a failure is raised as a TSLError carrying its code; every
// public operation catches it and returns the code (0 for success). A failure
// without a code of its own (memory exhaustion included) leaves as 5000.
#ifndef LAYOUTDESK_SDK_LIBRARY_TSL_ERROR_H_
#define LAYOUTDESK_SDK_LIBRARY_TSL_ERROR_H_

#include <cstdint>
#include <new>

namespace tsl {

enum : std::int32_t {
  kOk = 0,
  kErrUnexpected = 5000,
  kErrRevision = 6000,           // layout revision not supported
  kErrFormat = 6001,             // text malformed, required header key missing or invalid
  kErrFile = 6002,               // a file cannot be opened, read, written, sought or created
  kErrArgument = 6100,           // invalid argument
  kErrNotFound = 6101,           // search result index or picture number not found
  kErrObject = 6102,             // object index out of range or object of another kind
  kErrLibraryFolder = 6103,      // the layout library folder is missing or not a folder
  kErrSearchFolder = 6104,       // the folder to search does not exist
  kErrNoLayoutFile = 6105,       // the layout file does not exist
  kErrBusy = 6200,               // no layout open, last search failed, or drawing in progress
  kErrTextOverflow = 6201,       // an expanded text does not fit its buffer
  kErrPackageExists = 7000,
  kErrNoPackageFile = 7001,
  kErrNotPackage = 7002,
  kErrPackageIndex = 7003,
  kErrPackageEntryMissing = 7004,
  kErrNoLayoutSet = 7005,
  kErrGroup = 7007,
  kErrRelatedFileMissing = 7009,
  kErrNoDestination = 7010,
  kErrSetKeyMissing = 7012,
  kErrSetMemberMissing = 7013,
  kErrSetRevision = 7014,
  kErrNameClash = 7015,
  kErrNoPackageOpen = 7016,
  kErrPackageRequest = 7017,
  kErrNameTooLong = 7018,
  kWarnFilesKept = 7100,         // a warning: existing files were kept
};

// The exception that carries a code inside the SDK.
struct TSLError {
  std::int32_t code;
};

// Raises `code` (never 0).
[[noreturn]] inline void Raise(std::int32_t code) { throw TSLError{code}; }

// Runs `body` and turns what it raises into the code a public operation
// returns: 0 when it returns normally, the raised code, or 5000 for anything
// else (memory exhaustion included).
template <typename Body>
std::int32_t ReturnCode(Body&& body) noexcept {
  try {
    body();
    return kOk;
  } catch (const TSLError& e) {
    return e.code;
  } catch (...) {
    return kErrUnexpected;
  }
}

}  // namespace tsl

#endif  // LAYOUTDESK_SDK_LIBRARY_TSL_ERROR_H_
