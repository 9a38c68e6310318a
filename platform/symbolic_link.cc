#include "platform/symbolic_link.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>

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

bool LinkLeadsOutside(std::string_view system_path, std::string_view folder) {
  std::string file, base;
  if (!ToHostPath(system_path, &file) || !ToHostPath(folder, &base)) return true;
  // The components the two share, up to a whole component.
  std::size_t common = 0;
  for (std::size_t i = 0; i <= base.size() && i <= file.size(); ++i) {
    bool end_base = i == base.size() || base[i] == '/';
    bool end_file = i == file.size() || file[i] == '/';
    if (end_base && end_file) common = i;
    if (i == base.size() || i == file.size() || base[i] != file[i]) break;
  }
  bool linked = false;
  for (std::size_t at = file.find('/', common + 1); !linked; at = file.find('/', at + 1)) {
    std::string prefix = file.substr(0, at);
    struct stat status;
    if (lstat(prefix.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) linked = true;
    if (at == std::string::npos) break;
  }
  if (!linked) return false;
  std::string real_file = RealPath(file), real_base = RealPath(base);
  if (real_file.empty() || real_base.empty()) return true;
  if (real_base.back() != '/') real_base += '/';
  return real_file.compare(0, real_base.size(), real_base) != 0;
}

}  // namespace platform
