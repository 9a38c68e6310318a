/*
 * Wraps fopen's stream in an owner that skips fclose on null.
 */
#include "platform/stdio_file.h"

namespace platform {

StdioFile OpenStdioForReading(const std::string& host_path) {
  return StdioFile(std::fopen(host_path.c_str(), "rb"));
}

}  // namespace platform
