#include "sdk/library/library_folder.h"

#include <string>

#include "platform/system_folders.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

constexpr char kLibraryFolderBelowDrive[] = "\\Program Files\\Common Files\\UDL";
constexpr char kFallbackDrive[] = "c:";

}  // namespace

std::int32_t FindLibraryFolder(TSLPath* out) {
  if (out == nullptr) return kErrArgument;
  std::string system_directory;
  std::string drive = kFallbackDrive;
  if (platform::SystemDirectory(&system_directory) && system_directory.size() >= 2 &&
      system_directory[1] == ':') {
    drive = system_directory.substr(0, 2);
  }
  out->Assign(drive + kLibraryFolderBelowDrive);
  return IsDirectory(out->c_str()) ? kOk : kErrLibraryFolder;
}

}  // namespace tsl
