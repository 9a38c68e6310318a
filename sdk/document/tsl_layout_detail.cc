// SPDX-License-Identifier: Apache-2.0
#include "sdk/document/tsl_layout_detail.h"

#include <algorithm>
#include <cstring>

#include "sdk/document/current_layout_folder.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/paper_table.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path_util.h"

namespace tsl {
namespace {

// Builds a layout's objects and header from parsed text, then answers questions about them.
// LoadFile and LoadMemory drop the previous layout, set the current folder and hand a parser to
// LoadParsed, which builds the objects, reads the header, and counts and numbers the pictures. A
// step reports failure through Raise, ReturnCode turns that into the returned code, and a failed
// load leaves an empty layout. Later calls reach pictures by object index or, through FindPicture,
// by photo number.
constexpr char kHeader[] = "HEADER";
constexpr char kPage[] = "PAGE";
constexpr std::size_t kIntegerValueSize = 129;  // integers are read from 128 characters
constexpr std::size_t kFlagValueSize = 129;

// An absent key counts as not possible, and so does any other spelling, such as "possible".
bool IsPossible(const TSLParser& parser, const char* key) {
  char value[kFlagValueSize];
  return parser.GetValue(kHeader, key, value, sizeof(value)) && std::strcmp(value, "Possible") == 0;
}

// An absent key and a written 0 give the same result, so callers cannot tell them apart.
std::int32_t IntegerOrZero(const TSLParser& parser, const char* key) {
  char value[kIntegerValueSize];
  return parser.GetValue(kHeader, key, value, sizeof(value)) ? DecimalValue(value) : 0;
}

// Reads a related file name (quotes removed) into `raw` and its resolved
// path into `*path`; an absent or unresolvable name leaves the path empty.
void ReadRelatedName(const TSLParser& parser, const char* key, char (&raw)[kRelatedNameSize],
                     TSLPath* path) {
  if (!parser.GetValue(kHeader, key, raw, sizeof(raw), -1, /*remove_quotes=*/true)) return;
  // A name that does not resolve is no load error; `raw` still holds the name as written.
  if (ResolveRelatedName(raw, path) != kOk) path->Clear();
}

}  // namespace

TSLLayoutDetail::TSLLayoutDetail() = default;

TSLLayoutDetail::~TSLLayoutDetail() = default;

// Leaves path_ alone, because LoadFile sets it before this call and GetDocumentValue needs it
// later. Dropping document_ keeps values of the previous layout from being served.
void TSLLayoutDetail::Reset() {
  header_ = TSLLayoutHeader();
  related_ = TSLRelatedNames();
  objects_.clear();
  document_.reset();
}

std::int32_t TSLLayoutDetail::LoadFile(const char* path) {
  path_.Clear();
  // A terminator must be found within kPathRecordSize bytes before strlen may run. A refused path
  // still drops the layout loaded earlier, but the current folder stays as it was.
  if (path == nullptr || !IsTerminated(path, kPathRecordSize)) {
    Reset();
    return kErrArgument;
  }
  path_.Assign(std::string_view(path, std::strlen(path)));
  // FolderOf changes its argument, so it gets a copy and path_ keeps the full path.
  TSLPath folder = path_;
  FolderOf(&folder);
  // Set before parsing, since ResolveRelatedName is given no folder when the header is read. It
  // stays set when the load fails.
  SetCurrentLayoutFolder(folder.c_str());
  Reset();
  std::int32_t code = ReturnCode([&] {
    // The parser ends with this block, and its keys only view its text, so nothing kept from the
    // load may point into it.
    TSLParser parser(path_.c_str());
    if (std::int32_t load = parser.Load()) Raise(load);
    if (std::int32_t parsed = LoadParsed(parser)) Raise(parsed);
  });
  // Covers a failure of Load itself, which never reaches the reset in LoadParsed.
  if (code != kOk) Reset();
  return code;
}

std::int32_t TSLLayoutDetail::LoadMemory(const char* folder, const char* text, std::size_t length) {
  // Otherwise GetDocumentValue would read the file of an earlier LoadFile as if it belonged to
  // this text.
  path_.Clear();
  SetCurrentLayoutFolder(folder);
  Reset();
  std::int32_t code = ReturnCode([&] {
    TSLParser parser;
    if (std::int32_t parsed = parser.Parse(text, length)) Raise(parsed);
    if (std::int32_t loaded = LoadParsed(parser)) Raise(loaded);
  });
  if (code != kOk) Reset();
  return code;
}

// The last two steps need the finished object list, so BuildObjects must precede them. With
// objects built first, a malformed command is reported ahead of a header error. CountObjects adds
// to the counters in header_, so callers reset the header beforehand.
std::int32_t TSLLayoutDetail::LoadParsed(const TSLParser& parser) {
  std::int32_t code = ReturnCode([&] {
    BuildObjects(parser);
    ReadHeader(parser);
    CountObjects();
    NumberPhotoPictures();
  });
  if (code != kOk) Reset();
  return code;
}

void TSLLayoutDetail::BuildObjects(const TSLParser& parser) {
  const TSL_Section* page = parser.FindSection(kPage);
  // A layout without a PAGE section is not an error here; it simply has no objects.
  if (page == nullptr) return;
  char command[kMaxLineLength + 1];
  objects_.reserve(static_cast<std::size_t>(page->CommandCount()));
  // Walking the keys once gives the commands in page order, as asking for
  // the n-th command would, without a quadratic scan.
  for (int i = 0; i < page->KeyCount(); ++i) {
    const TSL_Key& key = page->KeyAt(i);
    std::unique_ptr<TSLDrawObject> object;
    switch (key.CommandType()) {
      case kCommandDrawPicture:
        object = std::make_unique<TSLPictureObject>();
        break;
      case kCommandDrawStrings:
        object = std::make_unique<TSLStringObject>();
        break;
      case kCommandDrawLine:
        object = std::make_unique<TSLLineObject>();
        break;
      default:
        continue;  // assignments and other commands
    }
    // A command's name and arguments usually lie together in the text as
    // written, short enough to need no cut: parsed there, without a copy.
    const std::string_view name = key.name();
    const std::string_view value = key.value();
    std::int32_t code = kOk;
    // In "DrawLine(1,2)" the name is bytes 0 to 7 and the value starts at byte 8, so both views
    // form one run. A gap between them, or a name cut to 64 bytes, breaks the run, and the two are
    // joined in `command` instead.
    if (name.data() + name.size() == value.data() && name.size() + value.size() <= kMaxLineLength) {
      code = object->Parse(name.data(), name.size() + value.size());
    } else {
      key.CopyCommandText(command, sizeof(command));
      code = object->Parse(command, std::strlen(command));
    }
    // One bad command ends the whole load; LoadParsed then clears the objects already built.
    if (code != kOk) Raise(code);
    objects_.push_back(std::move(object));
  }
}

// Revision, direction, margins and a known paper name are required. The other values are optional:
// the result of reading them is ignored or replaced by a default.
void TSLLayoutDetail::ReadHeader(const TSLParser& parser) {
  TSLLayoutHeader& h = header_;
  if (std::int32_t code = parser.GetRevision(&h.revision_major)) Raise(code);
  if (std::int32_t code = parser.GetRevisionMinor(&h.revision_minor)) Raise(code);
  // Compared only after both numbers are read, so an error in reading the minor number is returned
  // before an unsupported major one.
  if (h.revision_major != kSupportedRevision) Raise(kErrRevision);
  if (std::int32_t code = parser.GetDirection(&h.direction)) Raise(code);
  if (std::int32_t code =
          parser.GetMargins(&h.margins[0], &h.margins[1], &h.margins[2], &h.margins[3])) {
    Raise(code);
  }
  if (!parser.GetValue(kHeader, "HdPhysicalPaperSize", h.paper_name, sizeof(h.paper_name))) {
    Raise(kErrFormat);
  }
  parser.GetValue(kHeader, "HdAuthor", h.author, sizeof(h.author), -1, true);
  parser.GetValue(kHeader, "HdCopyright", h.copyright, sizeof(h.copyright), -1, true);
  h.copy_flag = IsPossible(parser, "HdCopyFlag") ? 1 : 0;
  h.change_flag = IsPossible(parser, "HdChangeFlag") ? 1 : 0;
  // Keywords keep their quotes, unlike the title and the comment.
  parser.GetValue(kHeader, "HdKeyWord", h.keyword, sizeof(h.keyword), -1, false);
  parser.GetValue(kHeader, "HdTitle", h.title, sizeof(h.title), -1, true);
  parser.GetValue(kHeader, "HdComment", h.comment, sizeof(h.comment), -1, true);
  ReadRelatedName(parser, "HdThumbnail", related_.thumbnail, &h.thumbnail_path);
  ReadRelatedName(parser, "HdSound", related_.sound, &h.sound_path);
  h.capacity = IntegerOrZero(parser, "HdCapacity");
  h.roll_paper_length = IntegerOrZero(parser, "HdRollPaperLength");
  h.resolution = kLayoutResolution;
  // An unknown paper name gives the same code as a missing one. Roll paper passes with length 0;
  // its printed length is in roll_paper_length.
  if (!FindPaperSize(h.paper_name, &h.paper_length, &h.paper_width)) Raise(kErrFormat);
  parser.GetValue(kHeader, "HdApplication", h.application, sizeof(h.application), -1, true);
}

void TSLLayoutDetail::CountObjects() {
  TSLLayoutHeader& h = header_;
  std::vector<std::int32_t> photo_numbers;
  h.object_count = ObjectCount();
  for (const auto& object : objects_) {
    switch (object->type()) {
      case kObjectPicture: {
        // The cast relies on type(): only a TSLPictureObject may report kObjectPicture.
        const auto& picture = static_cast<const TSLPictureObject&>(*object);
        if (picture.fixed()) {
          ++h.fixed_picture_count;
        } else {
          ++h.photo_picture_count;
          photo_numbers.push_back(picture.number());
        }
        if (picture.effect()) h.effect = 1;
        if (picture.auto_height()) h.auto_height = 1;
        break;
      }
      case kObjectLine:
        ++h.line_count;
        break;
      case kObjectString:
        ++h.string_count;
        break;
    }
  }
  // Sorted, a number written twice lies next to itself.
  std::sort(photo_numbers.begin(), photo_numbers.end());
  // Numbers 3, 1, 3 sort to 1, 3, 3, and the distinct part is 1, 3. That sets repeated_slot to 1
  // and photo_slot_count to 2, while photo_picture_count is 3.
  const auto distinct_end = std::unique(photo_numbers.begin(), photo_numbers.end());
  if (distinct_end != photo_numbers.end()) h.repeated_slot = 1;
  h.photo_slot_count = static_cast<std::int32_t>(distinct_end - photo_numbers.begin());
}

void TSLLayoutDetail::NumberPhotoPictures() {
  // By number from 1 up, and within a number in page order. Sorting keeps
  // this fast however large the numbers written; numbers below 1 stay -1.
  std::vector<TSLPictureObject*> photos;
  for (int i = 0; i < ObjectCount(); ++i) {
    TSLPictureObject* picture = PictureAt(i);
    if (picture != nullptr && picture->number() >= 1) photos.push_back(picture);
  }
  // The sort must be stable to keep page order among equal numbers: pictures numbered 2, 1, 2 on
  // the page get the sequences 1, 0, 2.
  std::stable_sort(photos.begin(), photos.end(),
                   [](const TSLPictureObject* a, const TSLPictureObject* b) {
                     return a->number() < b->number();
                   });
  for (std::size_t i = 0; i < photos.size(); ++i) {
    photos[i]->set_sequence(static_cast<std::int32_t>(i));
  }
}

std::int32_t TSLLayoutDetail::GetInfo(TSLLayoutHeader* header) const {
  if (header == nullptr) return kErrArgument;
  *header = header_;
  return kOk;
}

std::int32_t TSLLayoutDetail::GetRelatedNames(TSLRelatedNames* names) const {
  if (names == nullptr) return kErrArgument;
  *names = related_;
  return kOk;
}

// The layout keeps ownership; the pointer is good only until the next load.
const TSLDrawObject* TSLLayoutDetail::ObjectAt(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return objects_[static_cast<std::size_t>(index)].get();
}

// Null covers both a bad index and an object that is no picture, so callers need one test. The
// picture can be changed although the method is const, because constness does not pass through the
// unique_ptr; the setters use this.
TSLPictureObject* TSLLayoutDetail::PictureAt(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  TSLDrawObject* object = objects_[static_cast<std::size_t>(index)].get();
  return object->type() == kObjectPicture ? static_cast<TSLPictureObject*>(object) : nullptr;
}

std::int32_t TSLLayoutDetail::GetObjectRecord(int index, int* type,
                                              TSLObjectRecord* record) const {
  const TSLDrawObject* object = ObjectAt(index);
  if (object == nullptr) return kErrObject;
  // Set before the record is looked at, so a caller can ask for the type alone with a null
  // `record`.
  if (type != nullptr) *type = object->type();
  if (record == nullptr) return kOk;
  switch (object->type()) {
    case kObjectPicture:
      *record = static_cast<const TSLPictureObject*>(object)->record();
      break;
    case kObjectLine:
      *record = static_cast<const TSLLineObject*>(object)->record();
      break;
    case kObjectString:
      *record = static_cast<const TSLStringObject*>(object)->record();
      break;
  }
  return kOk;
}

std::int32_t TSLLayoutDetail::GetPictureFileName(int index, char* out, std::size_t size) const {
  const TSLPictureObject* picture = PictureAt(index);
  if (picture == nullptr) return kErrObject;
  if (out == nullptr || size == 0) return kErrArgument;
  std::memset(out, 0, size);
  // At most size - 1 bytes go into the zeroed buffer, so the last byte remains a terminator: with
  // size 6, "photo.jpg" becomes "photo".
  std::strncpy(out, picture->file_name(), size - 1);
  return kOk;
}

std::int32_t TSLLayoutDetail::GetPictureNumberAt(int index, std::int32_t* number) const {
  const TSLPictureObject* picture = PictureAt(index);
  // A picture that takes no photo gives the same code as a bad index.
  if (picture == nullptr || !picture->photo()) return kErrObject;
  if (number == nullptr) return kErrArgument;
  *number = picture->number();
  return kOk;
}

bool TSLLayoutDetail::FindPicture(std::int32_t number, int* index) const {
  // Number 0 is never found, whatever the pictures hold.
  if (number == 0) return false;
  for (int i = 0; i < ObjectCount(); ++i) {
    const TSLPictureObject* picture = PictureAt(i);
    // The first match in page order wins, so the calls that take a number act on that picture even
    // when later ones share it; SetPictureOptions can go further.
    if (picture != nullptr && picture->photo() && picture->number() == number) {
      if (index != nullptr) *index = i;
      return true;
    }
  }
  return false;
}

std::int32_t TSLLayoutDetail::GetPictureRect(std::int32_t number, TSLPictureRect* rect) const {
  int index = 0;
  // The lookup comes first, so an unknown number gives kErrNotFound even when `rect` is null.
  if (!FindPicture(number, &index)) return kErrNotFound;
  if (rect == nullptr) return kErrArgument;
  rect->rect = PictureAt(index)->record().rect;
  rect->number = number;
  rect->index = index;
  return kOk;
}

std::int32_t TSLLayoutDetail::SetPictureValue(std::int32_t number, std::int32_t value) {
  int index = 0;
  if (!FindPicture(number, &index)) return kErrNotFound;
  // Other pictures with the same number keep their values; SetPictureValueAt reaches those by
  // index.
  PictureAt(index)->set_value(value);
  return kOk;
}

std::int32_t TSLLayoutDetail::SetPictureValueAt(int index, std::int32_t value) {
  // There is no photo() test here, so pictures without a photo can be given a value too.
  TSLPictureObject* picture = PictureAt(index);
  if (picture == nullptr) return kErrObject;
  picture->set_value(value);
  return kOk;
}

std::int32_t TSLLayoutDetail::GetPictureValueAt(int index, std::int32_t* value) const {
  const TSLPictureObject* picture = PictureAt(index);
  if (picture == nullptr) return kErrObject;
  if (value == nullptr) return kErrArgument;
  *value = picture->value();
  return kOk;
}

// Returns the codes in the picture's record, while GetCurrentPictureOptions returns the current
// ones, which SetPictureOptions sets.
std::int32_t TSLLayoutDetail::GetPictureOptions(std::int32_t number,
                                                LocationChange::Codes* codes) const {
  int index = 0;
  if (!FindPicture(number, &index)) return kErrNotFound;
  if (codes == nullptr) return kErrArgument;
  *codes = PictureAt(index)->record().codes;
  return kOk;
}

std::int32_t TSLLayoutDetail::GetCurrentPictureOptions(std::int32_t number,
                                                       LocationChange::Codes* codes) const {
  int index = 0;
  if (!FindPicture(number, &index)) return kErrNotFound;
  if (codes == nullptr) return kErrArgument;
  *codes = PictureAt(index)->current_codes();
  return kOk;
}

std::int32_t TSLLayoutDetail::SetPictureOptions(int scope, std::int32_t number,
                                                const LocationChange::Codes& codes) {
  // Takes in pictures with and without a photo, ignores `number`, and succeeds even when the
  // layout has no pictures.
  if (scope == kScopeAllPictures) {
    for (int i = 0; i < ObjectCount(); ++i) {
      if (TSLPictureObject* picture = PictureAt(i)) picture->set_current_codes(codes);
    }
    return kOk;
  }
  // Tested before the lookup, so a bad scope gives kErrArgument even for an unknown number.
  if (scope != kScopeOnePicture && scope != kScopeSameNumber) return kErrArgument;
  int first = 0;
  if (!FindPicture(number, &first)) return kErrNotFound;
  if (scope == kScopeOnePicture) {
    PictureAt(first)->set_current_codes(codes);
    return kOk;
  }
  // Starts at the first match, since no earlier picture can have the number.
  for (int i = first; i < ObjectCount(); ++i) {
    TSLPictureObject* picture = PictureAt(i);
    if (picture != nullptr && picture->photo() && picture->number() == number) {
      picture->set_current_codes(codes);
    }
  }
  return kOk;
}

std::int32_t TSLLayoutDetail::GetDocumentValue(const char* section, const char* key,
                                               int occurrence, char* out, std::size_t size) {
  return ReturnCode([&] {
    // The file is parsed on the first request and kept until Reset. document_ is set only after
    // Load succeeds, so a failed read is tried again on the next call.
    if (document_ == nullptr) {
      auto parser = std::make_unique<TSLParser>(path_.c_str());
      if (std::int32_t code = parser->Load()) Raise(code);
      document_ = std::move(parser);
    }
    // A null `key` asks for a command of the section, chosen by `occurrence`, instead of a key's
    // value. A miss of either kind returns kErrArgument.
    bool found = key != nullptr
                     ? document_->GetValue(section, key, out, size, occurrence, false)
                     : document_->GetCommand(section, occurrence, out, size, nullptr);
    if (!found) Raise(kErrArgument);
  });
}

}  // namespace tsl
