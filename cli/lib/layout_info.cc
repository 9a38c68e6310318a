// SPDX-License-Identifier: Apache-2.0
#include "cli/lib/layout_info.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/error_message.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/layout_header_json.h"
#include "cli/lib/text_builder.h"
#include "cli/lib/utf8_text.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/document/tsl_picture_object.h"
#include "sdk/library/tsl_error.h"

namespace cli {

namespace {

// Loads a layout file and describes it, either as one JSON object or as lines of text.
// DescribeLayout drives the work: it loads the file, takes the header, gathers one ObjectFacts per
// drawing object, and hands the same header and facts to one of two printers. Reading is finished
// before printing starts, so a load or header failure leaves no half-printed description. Both
// printers choose an object's form by its type together with the alternative its record holds, and
// convert texts only when writing them.
void RectJson(JsonWriter& json, const tsl::LocationChange::Rect& rect) {
  json.BeginArray().Int(rect.x1).Int(rect.y1).Int(rect.x2).Int(rect.y2).EndArray();
}

// Taking the array by reference keeps its length of three in the type, so an array of another
// length does not compile.
void ColourJson(JsonWriter& json, const std::uint8_t (&colour)[3]) {
  json.BeginArray().Int(colour[0]).Int(colour[1]).Int(colour[2]).EndArray();
}

// What one drawing object of a loaded layout holds, for either output form.
struct ObjectFacts {
  // Stands for "not read". A default-made record already holds the variant's first alternative, so
  // the record alone can't show whether reading worked; that is why the printers test the type as
  // well.
  int type = -1;
  tsl::TSLObjectRecord record;
  std::int32_t sequence = -1;  // pictures only
  std::string file;            // pictures only: the name as written
};

// A failed read costs only this object. The facts come back as they stand instead of the entry
// being dropped, so the list keeps one entry per index.
ObjectFacts ReadObject(const tsl::TSLLayoutDetail& detail, int index) {
  ObjectFacts facts;
  if (detail.GetObjectRecord(index, &facts.type, &facts.record) != tsl::kOk) return facts;
  if (facts.type == tsl::kObjectPicture) {
    // The sequence is taken from the object, not from its record. If the cast gives null, it stays
    // -1 and the rest of the picture is still reported.
    if (auto* picture = dynamic_cast<const tsl::TSLPictureObject*>(detail.ObjectAt(index))) {
      facts.sequence = picture->sequence();
    }
    // The buffer starts zeroed and its full size is passed along. If the call fails, the file name
    // stays empty: the text form then leaves it out, while the JSON form still writes its key.
    char name[tsl::kPictureFileNameSize] = {};
    if (detail.GetPictureFileName(index, name, sizeof name) == tsl::kOk) facts.file = name;
  }
  return facts;
}

void ObjectJson(JsonWriter& json, const ObjectFacts& object) {
  json.BeginObject();
  // get_if gives null when the record holds another alternative, so the pointer is tested before
  // any member is read. A record whose type and alternative disagree falls through to the last
  // branch.
  if (const auto* picture = std::get_if<tsl::TSLPictureRecord>(&object.record);
      picture != nullptr && object.type == tsl::kObjectPicture) {
    json.Key("type").String("picture").Key("number").Int(picture->number);
    // The chain ends on a key whose value is written by the next call, so nothing may be written
    // between the two. The same pattern recurs below for colours and paths.
    json.Key("sequence").Int(object.sequence).Key("rect");
    RectJson(json, picture->rect);
    json.Key("orientation").Int(picture->codes.orientation);
    json.Key("fit").Int(picture->codes.fit).Key("anchor").Int(picture->codes.anchor);
    json.Key("auto_height").Bool(picture->auto_height != 0);
    json.Key("file").String(CodePageToUtf8(object.file)).Key("path");
    WritePathOrNull(json, picture->path);
  } else if (const auto* line = std::get_if<tsl::TSLLineRecord>(&object.record);
             line != nullptr && object.type == tsl::kObjectLine) {
    json.Key("type").String("line").Key("rect");
    RectJson(json, line->rect);
    json.Key("width").Int(line->width).Key("color");
    ColourJson(json, line->colour);
  } else if (const auto* string = std::get_if<tsl::TSLStringRecord>(&object.record);
             string != nullptr && object.type == tsl::kObjectString) {
    json.Key("type").String("string").Key("photo_number").Int(string->photo_number);
    json.Key("text").String(CodePageToUtf8(string->text)).Key("rect");
    RectJson(json, string->rect);
    json.Key("orientation").Int(string->orientation);
    json.Key("font").String(CodePageToUtf8(string->font));
    json.Key("writing_mode").Int(string->writing_mode).Key("color");
    ColourJson(json, string->colour);
    json.Key("path");
    WritePathOrNull(json, string->path);
  } else {
    // An object that could not be read still takes its place in the array, as {"type": null}, so
    // array positions keep matching object indexes.
    json.Key("type").Null();
  }
  json.EndObject();
}

void PrintLayoutJson(Invocation& inv, const std::string& display_path,
                     const tsl::TSLLayoutHeader& h, const std::vector<ObjectFacts>& objects) {
  JsonWriter json;
  json.BeginObject().Key("kind").String("layout").Key("path").String(display_path);
  // The header's members land directly in the outer object, between "path" and "objects", not in
  // an object of their own.
  WriteLayoutHeaderMembers(json, h);
  json.Key("objects").BeginArray();
  for (const ObjectFacts& object : objects) ObjectJson(json, object);
  json.EndArray().EndObject();
  inv.PrintJson(json);
}

void AppendRect(TextBuilder& out, const tsl::LocationChange::Rect& r) {
  out << r.x1 << ',' << r.y1 << " - " << r.x2 << ',' << r.y2;
}

void AppendColour(TextBuilder& out, const std::uint8_t (&colour)[3]) {
  // A std::uint8_t is a character type, and writing it with << could give a character. Widened to
  // int, a value of 65 comes out as "65" and not as "A".
  out << int{colour[0]} << ',' << int{colour[1]} << ',' << int{colour[2]};
}

// DisplayPath yields UTF-8, hence the FromUtf8 conversion here, while texts from the layout's
// records go through TerminalText.
std::string PathText(const tsl::TSLPath& path) {
  return path.empty() ? "(none)" : TerminalTextFromUtf8(DisplayPath(path.view()));
}

void PrintObjectText(TextBuilder& out, int index, const ObjectFacts& object) {
  // People count from 1, so the object at index 0 is listed as "1.".
  out << "  " << index + 1 << ". ";
  if (const auto* picture = std::get_if<tsl::TSLPictureRecord>(&object.record);
      picture != nullptr && object.type == tsl::kObjectPicture) {
    // Number 0 marks a picture that belongs to no photo slot. A picture with number 3 and sequence
    // 1 prints as "photo slot 3 (sequence 1)".
    if (picture->number == 0) {
      out << "fixed picture";
    } else {
      out << "photo slot " << picture->number << " (sequence " << object.sequence << ")";
    }
    out << " at ";
    AppendRect(out, picture->rect);
    out << (picture->auto_height ? " (height automatic)" : "") << ", orientation "
        << int{picture->codes.orientation} << ", fit " << int{picture->codes.fit} << ", anchor "
        << int{picture->codes.anchor};
    // The name as written in the layout and the path are separate facts, and each is shown only
    // when it is not empty. With both present the line reads: file "name" -> path.
    if (!object.file.empty()) out << ", file \"" << TerminalText(object.file) << "\"";
    if (!picture->path.empty()) out << " -> " << PathText(picture->path);
  } else if (const auto* line = std::get_if<tsl::TSLLineRecord>(&object.record);
             line != nullptr && object.type == tsl::kObjectLine) {
    out << "line over ";
    AppendRect(out, line->rect);
    out << ", width " << line->width << ", colour ";
    AppendColour(out, line->colour);
  } else if (const auto* string = std::get_if<tsl::TSLStringRecord>(&object.record);
             string != nullptr && object.type == tsl::kObjectString) {
    out << "text \"" << TerminalText(string->text) << "\" at ";
    AppendRect(out, string->rect);
    // A photo number of 0 means the text is tied to no photo, so nothing is said about one.
    if (string->photo_number != 0) out << " of photo " << string->photo_number;
    out << ", orientation " << int{string->orientation} << ", font \"" << TerminalText(string->font)
        << "\", writing mode " << string->writing_mode << ", colour ";
    AppendColour(out, string->colour);
    if (!string->path.empty()) out << ", file " << PathText(string->path);
  } else {
    out << "unreadable object";
  }
  out << '\n';
}

const char* YesNo(std::uint8_t flag) { return flag ? "yes" : "no"; }

void PrintLayoutText(Invocation& inv, const std::string& display_path,
                     const tsl::TSLLayoutHeader& h, const std::vector<ObjectFacts>& objects) {
  // The whole description is built in memory and reaches the output in a single write at the end.
  TextBuilder out;
  // A layout's description takes a few hundred bytes and one line per object.
  out.Reserve(1024 + 256 * objects.size());
  char revision[16];
  // The minor number is padded to two digits: major 1 and minor 5 give "1.05", and minor 10 gives
  // "1.10". The JSON form keeps them as two plain numbers. A longer result would be cut to 15
  // characters and still be terminated.
  std::snprintf(revision, sizeof revision, "%d.%02d", h.revision_major, h.revision_minor);
  out << TerminalTextFromUtf8(display_path) << ": layout, revision " << revision << '\n'
      << "  title: \"" << TerminalText(h.title) << "\"\n"
      << "  author: \"" << TerminalText(h.author) << "\", copyright: \""
      << TerminalText(h.copyright) << "\"\n"
      << "  keyword: \"" << TerminalText(h.keyword) << "\", comment: \"" << TerminalText(h.comment)
      << "\"\n"
      << "  application: \"" << TerminalText(h.application) << "\"\n"
      << "  copying " << (h.copy_flag ? "allowed" : "not allowed") << ", changing "
      << (h.change_flag ? "allowed" : "not allowed") << '\n'
      << "  paper: " << TerminalText(h.paper_name) << ", " << h.paper_length << " x "
      << h.paper_width << " dots at " << h.resolution << " dpi";
  // A paper length of 0 marks roll paper, whose length is in a field of its own. The "0 x ..."
  // printed just before is therefore followed by the real length.
  if (h.paper_length == 0) out << " (roll paper, length " << h.roll_paper_length << ")";
  out << ", " << tsl::DirectionText(h.direction) << '\n'
      << "  margins: " << h.margins[0] << "," << h.margins[1] << "," << h.margins[2] << ","
      << h.margins[3] << "; capacity " << h.capacity << '\n'
      << "  thumbnail: " << PathText(h.thumbnail_path) << '\n'
      << "  sound: " << PathText(h.sound_path) << '\n'
      << "  objects: " << h.object_count << " (photo pictures " << h.photo_picture_count
      << " in slots " << h.photo_slot_count << ", fixed pictures " << h.fixed_picture_count
      << ", lines " << h.line_count << ", texts " << h.string_count << ")\n"
      << "  flags: effect " << YesNo(h.effect) << ", automatic height " << YesNo(h.auto_height)
      << ", repeated slot " << YesNo(h.repeated_slot) << '\n';
  for (std::size_t i = 0; i < objects.size(); ++i) {
    PrintObjectText(out, static_cast<int>(i), objects[i]);
  }
  inv.out() << out.str();
}

}  // namespace

void DescribeLayout(Invocation& inv, const std::string& system_path) {
  tsl::TSLLayoutDetail detail;
  // The load opens regular files only, so the look at the file that every
  // command takes first is needed only when the load fails: it then says
  // what the file is instead, as it would have before the load.
  if (std::int32_t code = detail.LoadFile(system_path.c_str()); code != tsl::kOk) {
    // The load's own code is reported only when this check passes. When it does not, the check has
    // already said what the file is, and a second message would report one failure twice.
    if (CheckInputFile(inv, system_path, tsl::kErrNoLayoutFile)) {
      inv.FileError(DisplayPath(system_path), code, DocumentErrorMessage(system_path, code));
    }
    return;
  }
  const std::string display_path = DisplayPath(system_path);
  tsl::TSLLayoutHeader header;
  // A header failure after a good load still ends here, before anything is printed, so a file
  // gives either an error or a description.
  if (std::int32_t code = detail.GetInfo(&header); code != tsl::kOk) {
    inv.FileError(display_path, code);
    return;
  }
  std::vector<ObjectFacts> objects;
  objects.reserve(static_cast<std::size_t>(detail.ObjectCount()));
  // ReadObject returns an entry even on failure, so position i in the list is object i of the
  // layout. The printers rely on this for their numbering and array order.
  for (int i = 0; i < detail.ObjectCount(); ++i) objects.push_back(ReadObject(detail, i));
  if (inv.json()) {
    PrintLayoutJson(inv, display_path, header, objects);
  } else {
    PrintLayoutText(inv, display_path, header, objects);
  }
}

}  // namespace cli
