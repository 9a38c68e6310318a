// SPDX-License-Identifier: Apache-2.0
#include "sdk/package/package_tsl.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/ptsl_document.h"
#include "sdk/package/ptsl_names.h"
#include "sdk/package/ptsl_pack_analize.h"
#include "sdk/package/ptsl_package.h"
#include "sdk/package/ptsl_unpackage.h"

namespace tsl {

namespace {

// The path of a record; raises 6100 when it is not terminated within it.
std::string PathOf(const TSLPath& record) {
  // Refuses an overlong view before it is copied, so a record that fills its array without a
  // terminator raises here and does not become a cut path naming another file.
  if (record.view().size() > kMaxPathLength) Raise(kErrArgument);
  return std::string(record.view());
}

// Overwrites the whole report: three remaining paths give a count of 3 but only the first path,
// and an empty list resets it. A null `left` means the caller wants no report.
void Tell(const std::vector<std::string>& paths, PTSLLeftBehind* left) {
  if (left == nullptr) return;
  *left = PTSLLeftBehind{};
  left->count = static_cast<std::int32_t>(paths.size());
  if (!paths.empty()) package_names::CopyToField(paths.front(), left->first, sizeof left->first);
}

void WritePackage(const PTSLPackAnalize& analyser, const std::string& output, PTSLLeftBehind* left) {
  PTSLPackage writer;
  // The writer is handed a pointer into the analyser, so the analyser has to stay alive until
  // Write returns.
  writer.Build(analyser.groups(), &analyser.analysed());
  try {
    writer.Write(output);
  } catch (...) {
    // The list must be copied out here, because unwinding destroys the writer; the rethrow then
    // lets the caller's ReturnCode produce the error code.
    Tell(writer.left_behind(), left);
    throw;
  }
}

}  // namespace

PackageTSL::PackageTSL() : document_(std::make_unique<PTSLDocument>()) {}

// Defined here, where PTSLDocument is complete, because the unique_ptr needs the full type to
// delete it.
PackageTSL::~PackageTSL() = default;

std::int32_t PackageTSL::PackLayouts(std::int32_t count, const TSLPath* layouts, TSLPath output) {
  return PackLayouts(count, layouts, output, nullptr);
}

std::int32_t PackageTSL::PackLayouts(std::int32_t count, const TSLPath* layouts, TSLPath output,
                                     PTSLLeftBehind* left) {
  // Clears the report first, so a request refused before anything is written doesn't leave old
  // values in it.
  Tell({}, left);
  return ReturnCode([&] {
    if (count < 1 || layouts == nullptr) Raise(kErrPackageRequest);
    std::vector<std::string> paths;
    for (std::int32_t i = 0; i < count; ++i) paths.push_back(PathOf(layouts[i]));
    std::string out = PathOf(output);
    PTSLPackAnalize analyser;
    analyser.AnalyzeLayouts(paths, out);
    WritePackage(analyser, out, left);
  });
}

std::int32_t PackageTSL::PackLayoutSet(TSLPath set, TSLPath output) { return PackLayoutSet(set, output, nullptr); }

std::int32_t PackageTSL::PackLayoutSet(TSLPath set, TSLPath output, PTSLLeftBehind* left) {
  Tell({}, left);
  return ReturnCode([&] {
    std::string out = PathOf(output);
    PTSLPackAnalize analyser;
    analyser.AnalyzeLayoutSet(PathOf(set), out);
    WritePackage(analyser, out, left);
  });
}

std::int32_t PackageTSL::Unpack(TSLPath package, TSLPath destination, std::int32_t* warning) {
  return Unpack(package, destination, warning, nullptr);
}

std::int32_t PackageTSL::Unpack(TSLPath package, TSLPath destination, std::int32_t* warning,
                                PTSLLeftBehind* left) {
  Tell({}, left);
  // Declared outside the lambda so that its list can still be read once ReturnCode has turned an
  // exception into a code.
  PTSLUnpackage unpacker;
  std::int32_t code = ReturnCode([&] { unpacker.Unpack(PathOf(package), PathOf(destination), warning); });
  Tell(unpacker.left_behind(), left);
  return code;
}

std::int32_t PackageTSL::Open(TSLPath package) {
  // Dropping the flag before anything can fail means a failed Open also ends access to the package
  // opened earlier.
  open_ = false;
  document_->Close();
  std::int32_t code = ReturnCode([&] { document_->Open(PathOf(package)); });
  open_ = code == kOk;
  return code;
}

// Turns what `body` raises into a code and closes on any failure. For example, a layout index out
// of range returns 7003, and a valid GetKind right after it returns 7016.
template <typename Body>
std::int32_t PackageTSL::Read(Body&& body) {
  // The path is asked for only while a package is open. A file found missing closes the package,
  // so its return doesn't revive the reader without a new Open.
  if (!open_ || !platform::PathExists(document_->path())) {
    open_ = false;
    document_->Close();
    return kErrNoPackageOpen;
  }
  std::int32_t code = ReturnCode(body);
  if (code != kOk) {
    open_ = false;
    document_->Close();
  }
  return code;
}

std::int32_t PackageTSL::GetKind(std::uint8_t* kind) {
  return Read([&] {
    // Raised inside the body, so a null argument also closes the package.
    if (kind == nullptr) Raise(kErrPackageRequest);
    *kind = document_->Kind();
  });
}

std::int32_t PackageTSL::GetSetHeader(char* name, TSLLayoutHeader* header, PTSLSetRecord* set) {
  return Read([&] { document_->SetHeader(name, header, set); });
}

std::int32_t PackageTSL::GetLayoutHeader(std::int32_t index, char* name, TSLLayoutHeader* header) {
  return Read([&] { document_->LayoutHeaderOf(index, name, header); });
}

std::int32_t PackageTSL::GetFileCounts(std::int32_t index, PTSLCountsRecord* counts) {
  return Read([&] {
    if (counts == nullptr) Raise(kErrPackageRequest);
    *counts = document_->Counts(index);
  });
}

std::int32_t PackageTSL::GetFileInfo(std::int32_t index, std::int32_t type, std::int32_t sub, PTSLEntryRecord* entry) {
  return Read([&] {
    // `*entry` is assigned only after FileInfo returns, so a failed lookup leaves the caller's
    // record unchanged.
    if (entry == nullptr) Raise(kErrPackageRequest);
    *entry = document_->FileInfo(index, type, sub);
  });
}

std::int32_t PackageTSL::ReadFile(std::int32_t index, std::int32_t type, std::int32_t sub, void* buffer,
                                  std::uint32_t length) {
  return Read([&] { document_->ReadFile(index, type, sub, buffer, length); });
}

}  // namespace tsl
