// SPDX-License-Identifier: Apache-2.0
// Fuzzes the layout text parser and the layout detail: arbitrary bytes are
// parsed as a layout set document (every getter asked) and loaded as a layout
// from memory (every object record read), under UTF-8 or Shift-JIS as the
// input's first byte says. Everything must end, stay inside its buffers and
// leave every text terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "platform/code_page.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/document/usm_parser.h"

namespace {

template <std::size_t N>
void CheckTerminated(const char (&field)[N]) {
  if (std::memchr(field, '\0', N) == nullptr) std::abort();
}

void ParseAsLayoutSet(const char* text, std::size_t length) {
  tsl::USMParser parser;
  parser.Parse(text, length, (length % 2) != 0 ? "HEADER" : nullptr);
  std::uint8_t byte = 0;
  std::int32_t number = 0;
  parser.GetRevision(&byte);
  parser.GetRevisionMinor(&byte);
  parser.GetDirection(&byte);
  parser.GetMargins(&number, &number, &number, &number);
  parser.GetClassification(&byte);
  parser.GetClassificationMinor(&byte);
  parser.GetCount(&number);
  parser.GetCapability(&number);
  char name[256];
  for (int n = 0; n < 4; ++n) {
    if (parser.GetFilename(n, name, sizeof(name)) == 0) CheckTerminated(name);
  }
  char command[513];
  for (int i = 0; i < parser.GetKeyCount("PAGE") && i < 64; ++i) {
    if (parser.GetCommand("PAGE", i, command, sizeof(command), nullptr)) CheckTerminated(command);
  }
}

void LoadAsLayout(const char* text, std::size_t length) {
  tsl::TSLLayoutDetail detail;
  if (detail.LoadMemory("C:\\UDL\\Spring", text, length) != 0) return;
  const tsl::TSLLayoutHeader& h = detail.header();
  CheckTerminated(h.title);
  CheckTerminated(h.author);
  CheckTerminated(h.keyword);
  CheckTerminated(h.paper_name);
  CheckTerminated(h.application);
  CheckTerminated(h.thumbnail_path.text);
  CheckTerminated(h.sound_path.text);
  for (int i = 0; i < detail.ObjectCount(); ++i) {
    tsl::TSLObjectRecord record;
    if (detail.GetObjectRecord(i, nullptr, &record) != 0) std::abort();
    if (auto* s = std::get_if<tsl::TSLStringRecord>(&record)) {
      CheckTerminated(s->text);
      CheckTerminated(s->font);
      CheckTerminated(s->path.text);
    } else if (auto* p = std::get_if<tsl::TSLPictureRecord>(&record)) {
      CheckTerminated(p->path.text);
      if (p->rect.x1 > p->rect.x2) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  platform::SetCodePage((data[0] & 1) != 0 ? platform::kCodePageShiftJis
                                           : platform::kCodePageUtf8);
  const char* text = reinterpret_cast<const char*>(data + 1);
  ParseAsLayoutSet(text, size - 1);
  LoadAsLayout(text, size - 1);
  return 0;
}
