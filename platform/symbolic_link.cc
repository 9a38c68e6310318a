// SPDX-License-Identifier: Apache-2.0
#include "platform/symbolic_link.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/host_path.h"
#include "platform/io_counters.h"

namespace platform {

bool IsSymbolicLink(std::string_view system_path) {
  std::string host;
  if (!ToHostPath(system_path, &host)) return false;
  struct stat status;
  internal::CountStat();
  return lstat(host.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

namespace {

std::string RealPath(const std::string& host) {
  std::unique_ptr<char, decltype(&free)> real(realpath(host.c_str(), nullptr), free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace

bool ReachedThroughLinkOutside(const File& file, std::string_view system_path, std::string_view folder) {
  // The path the file was opened by; resolving `system_path` again would
  // give the same, at a cost, as long as nothing changed in between.
  if (file.at_open_.through_no_link) return false;  // no link on the way at all: the usual case
  std::string named = file.host_path_;
  if (named.empty() && !ToHostPath(system_path, &named)) return true;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", file.native_handle());
  std::string opened(4096, '\0');
  ssize_t length = readlink(link, opened.data(), opened.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= opened.size()) return true;
  opened.resize(static_cast<std::size_t>(length));
  if (opened == named) return false;  // no link on the way at all: the usual case
  std::string base;
  if (!ToHostPath(folder, &base)) return true;

  // The whole components `named` shares with `base`, and the rest of it.
  std::size_t common = 0;
  for (std::size_t i = 0; i <= base.size() && i <= named.size(); ++i) {
    const bool end_base = i == base.size() || base[i] == '/';
    const bool end_named = i == named.size() || named[i] == '/';
    if (end_base && end_named) common = i;
    if (i == base.size() || i == named.size() || base[i] != named[i]) break;
  }
  std::string shared = RealPath(common == 0 ? std::string("/") : named.substr(0, common));
  if (shared.empty()) return true;
  if (shared == "/") shared.clear();
  if (opened == shared + named.substr(common)) return false;
  std::string real_base = RealPath(base);
  return real_base.empty() || !internal::IsInsideFolder(real_base, opened);
}

}  // namespace platform
