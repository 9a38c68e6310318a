// SPDX-License-Identifier: Apache-2.0
#include "platform/named_semaphore.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <semaphore.h>

#include "platform/code_page.h"

namespace platform {
namespace {

// glibc keeps a semaphore as the file "sem." + name in /dev/shm.
constexpr std::size_t kMaxNameBytes = NAME_MAX - 4;

// Plain ASCII ranges, since isalnum would follow the locale and could let other bytes through
// unescaped.
bool IsKept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string PosixSemaphoreName(std::string_view name) {
  // At most one prefix goes: "Global\Local\x" becomes "/Local%5Cx".
  for (std::string_view prefix : {std::string_view("Global\\"), std::string_view("Local\\")}) {
    if (name.substr(0, prefix.size()) == prefix) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  std::string utf8;
  if (name.empty() || !ToUtf8(name, &utf8)) return std::string();
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string posix = "/";
  for (unsigned char c : utf8) {
    if (IsKept(c)) {
      posix.push_back(static_cast<char>(c));
    } else {
      posix.push_back('%');
      posix.push_back(kDigits[c >> 4]);
      posix.push_back(kDigits[c & 0xF]);
    }
  }
  if (posix.size() - 1 > kMaxNameBytes) return std::string();
  return posix;
}

bool NamedSemaphoreExists(std::string_view name) {
  std::string posix = PosixSemaphoreName(name);
  if (posix.empty()) return false;
  // Without O_CREAT, sem_open fails on a missing name instead of making it, so the probe leaves
  // nothing behind.
  sem_t* semaphore = sem_open(posix.c_str(), 0);
  if (semaphore == SEM_FAILED) return errno == EACCES;
  sem_close(semaphore);
  return true;
}

}  // namespace platform
