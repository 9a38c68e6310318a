// SPDX-License-Identifier: Apache-2.0
// Probing another program's named semaphore.
//
// A system-wide semaphore name of the system (a text in the code page, case
// sensitive, optionally with the session prefix "Global\" or "Local\") maps to
// a POSIX named semaphore: the prefix is dropped, the rest converted to UTF-8,
// every byte other than an ASCII letter, digit, ".", "_" or "-" written as "%"
// and two upper-case hex digits, and "/" put in front. "KALDO PICTAVO" becomes
// "/KALDO%20PICTAVO" (the file /dev/shm/sem.KALDO%20PICTAVO). The other
// program holds the semaphore while it runs and unlinks it when it ends.
#ifndef LAYOUTDESK_PLATFORM_NAMED_SEMAPHORE_H_
#define LAYOUTDESK_PLATFORM_NAMED_SEMAPHORE_H_

#include <string>
#include <string_view>

namespace platform {

// The POSIX name for `name`, as above; empty when `name` (after the prefix)
// is empty, has no UTF-8 form, or maps to a name longer than the host allows
// (such a semaphore cannot exist).
std::string PosixSemaphoreName(std::string_view name);

// True when a semaphore of that name exists: it can be opened, or it exists
// but this user may not open it. It is never created; a handle opened for the
// test is closed again at once. False for a name without a POSIX form.
bool NamedSemaphoreExists(std::string_view name);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_NAMED_SEMAPHORE_H_
