// A host file opened as a C stream, for libraries that read through stdio.
//
// Some libraries (libjpeg's stdio source) take a FILE* rather than bytes.
// The stream is opened here so that the port layer stays the one place that
// opens host files; the caller owns it through StdioFile, which closes it.
#ifndef LAYOUTDESK_PLATFORM_STDIO_FILE_H_
#define LAYOUTDESK_PLATFORM_STDIO_FILE_H_

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct StdioCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using StdioFile = std::unique_ptr<std::FILE, StdioCloser>;

// Opens the host file `host_path` for reading in binary mode. Returns an
// empty StdioFile when it cannot be opened (errno tells why).
StdioFile OpenStdioForReading(const std::string& host_path);

}  // namespace platform

#endif  // LAYOUTDESK_PLATFORM_STDIO_FILE_H_
