// SPDX-License-Identifier: Apache-2.0
// Feeds arbitrary bytes through the layout text parser and the layout detail:
// TSLParser::Parse (with and without a section filter) with every lookup,
// typed getter and layout set getter, then TSLLayoutDetail::LoadMemory and,
// through a file, LoadFile (TSLParser::Load), with everything a loaded layout
// offers. A load from memory and one from a file of the same bytes must agree.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host_path.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/document/tsl_parser.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"

namespace {

// A folder for the document file, made once per process and named both ways.
struct Scratch {
  std::string host_file;
  std::string system_folder;
  std::string system_file;

  std::string host_folder;

  Scratch() {
    char pattern[] = "/tmp/layoutdesk-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    host_folder = pattern;
    host_file = host_folder + "/doc.usd";
    if (!platform::ToSystemPath(pattern, &system_folder)) abort();
    system_file = system_folder + "\\doc.usd";
  }
  ~Scratch() {
    unlink(host_file.c_str());
    rmdir(host_folder.c_str());
  }
};

const Scratch& TheScratch() {
  static const Scratch scratch;
  return scratch;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

const char* const kHeaderKeys[] = {
    "HdRevision",  "HdTitle",     "HdPhysicalPaperSize", "HdDirection", "HdMargines",
    "HdThumbnail", "HdAuthor",    "HdCopyright",         "HdCopyFlag",  "HdChangeFlag",
    "HdKeyWord",   "HdComment",   "HdSound",             "HdCapacity",  "HdRollPaperLength",
    "HdApplication", "HdDSCThumbnail", "HdClassification", "HdCount",   "HdFilename",
    "HdCapability",
};

// Every lookup of the parser, with small and exact-size buffers so that
// cutting is exercised too.
void Query(const tsl::USMParser& parser) {
  char out[600];
  for (const char* key : kHeaderKeys) {
    parser.GetValue("HEADER", key, out, sizeof out, -1, false);
    parser.GetValue("HEADER", key, out, 2, 0, true);
    parser.GetValue("HEADER", key, out, 1, 1, true);
  }
  const int page_keys = parser.GetKeyCount("PAGE");
  int type = 0;
  for (int i = -1; i <= page_keys; ++i) {
    parser.GetCommand("PAGE", i, out, sizeof out, &type);
    parser.GetCommand("PAGE", i, out, 8, nullptr);
  }
  std::uint8_t byte = 0;
  std::int32_t m[4] = {};
  parser.GetRevision(&byte);
  parser.GetRevisionMinor(&byte);
  parser.GetDirection(&byte);
  parser.GetMargins(&m[0], &m[1], &m[2], &m[3]);
  parser.GetClassification(&byte);
  parser.GetClassificationMinor(&byte);
  std::int32_t number = 0;
  parser.GetCount(&number);
  parser.GetCapability(&number);
  char name[256];
  const int header_keys = parser.GetKeyCount("HEADER");
  for (int i = 0; i <= header_keys; ++i) {
    if (parser.GetFilename(i, name, sizeof name) != tsl::kOk) break;
  }
  for (int s = 0; s < parser.SectionCount(); ++s) {
    const tsl::TSL_Section& section = parser.SectionAt(s);
    for (int k = 0; k < section.KeyCount(); ++k) section.GetCommand(k, out, sizeof out, &type);
  }
}

// Everything a loaded layout offers, over every object and picture number.
void Exercise(tsl::TSLLayoutDetail& detail) {
  tsl::TSLLayoutHeader header;
  tsl::TSLRelatedNames names;
  if (detail.GetInfo(&header) != tsl::kOk || detail.GetRelatedNames(&names) != tsl::kOk) abort();
  if (header.object_count != detail.ObjectCount()) abort();
  char name[tsl::kPictureFileNameSize];
  int max_number = 0;
  for (int i = -1; i <= detail.ObjectCount(); ++i) {
    int type = -1;
    tsl::TSLObjectRecord record;
    const bool in_range = detail.GetObjectRecord(i, &type, &record) == tsl::kOk;
    if (in_range != (i >= 0 && i < detail.ObjectCount())) abort();
    if (in_range && static_cast<int>(record.index()) != type) abort();
    detail.GetPictureFileName(i, name, sizeof name);
    std::int32_t number = 0, value = 0;
    if (detail.GetPictureNumberAt(i, &number) == tsl::kOk && number > max_number && number < 64) {
      max_number = number;
    }
    detail.SetPictureValueAt(i, i);
    detail.GetPictureValueAt(i, &value);
  }
  for (std::int32_t number = -1; number <= max_number + 1; ++number) {
    tsl::TSLPictureRect rect;
    tsl::LocationChange::Codes codes;
    detail.FindPicture(number);
    detail.GetPictureRect(number, &rect);
    detail.SetPictureValue(number, 7);
    detail.GetPictureOptions(number, &codes);
    detail.SetPictureOptions(tsl::kScopeSameNumber, number, codes);
    detail.GetCurrentPictureOptions(number, &codes);
  }
}

// The fields of two header records that a load from memory and a load from
// a file of the same bytes in the same folder must share.
bool SameHeader(const tsl::TSLLayoutHeader& a, const tsl::TSLLayoutHeader& b) {
  return a.object_count == b.object_count && a.photo_slot_count == b.photo_slot_count &&
         a.revision_minor == b.revision_minor && a.direction == b.direction &&
         std::memcmp(a.margins, b.margins, sizeof a.margins) == 0 &&
         std::strcmp(a.title, b.title) == 0 && std::strcmp(a.paper_name, b.paper_name) == 0 &&
         std::strcmp(a.thumbnail_path.c_str(), b.thumbnail_path.c_str()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Scratch& scratch = TheScratch();
  const char* text = reinterpret_cast<const char*>(data);

  tsl::USMParser parser;
  parser.Parse(text, size);
  Query(parser);
  parser.Parse(text, size, "HEADER");
  Query(parser);

  tsl::TSLLayoutDetail from_memory;
  const std::int32_t memory_code =
      from_memory.LoadMemory(scratch.system_folder.c_str(), text, size);
  if (memory_code == tsl::kOk) Exercise(from_memory);

  // The same bytes through a file: TSLParser::Load under LoadFile.
  if (!WriteFile(scratch.host_file, data, size)) return 0;
  tsl::TSLLayoutDetail from_file;
  const std::int32_t file_code = from_file.LoadFile(scratch.system_file.c_str());
  if (file_code != memory_code) abort();
  if (file_code == tsl::kOk) {
    if (!SameHeader(from_memory.header(), from_file.header())) abort();
    Exercise(from_file);
    char value[600];
    from_file.GetDocumentValue("HEADER", "HdTitle", -1, value, sizeof value);
    from_file.GetDocumentValue("PAGE", nullptr, 0, value, sizeof value);
  }
  return 0;
}
