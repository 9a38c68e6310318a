// layoutdesk-cli info: describes layout documents and layout set documents.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/cli_text.h"
#include "cli/lib/command.h"
#include "cli/lib/error_message.h"
#include "cli/lib/json_writer.h"
#include "cli/lib/layout_header_json.h"
#include "cli/lib/package_info.h"
#include "cli/lib/text_builder.h"
#include "cli/lib/utf8_text.h"
#include "platform/lookup_scope.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/tsl_layout_detail.h"
#include "sdk/document/tsl_picture_object.h"
#include "sdk/document/usm_parser.h"
#include "sdk/library/tsl_error.h"
#include "sdk/library/tsl_path.h"
#include "sdk/library/tsl_path_util.h"

namespace cli {

namespace {

// A layout set document's fields; each is empty when its getter fails.
struct SetFacts {
  std::optional<int> revision_major, revision_minor;
  std::optional<std::string> title, comment;
  std::optional<int> class_major, class_minor;
  std::optional<std::int32_t> count, capability;
  std::optional<std::string> camera_thumbnail;  // display path
  std::vector<std::string> filenames;           // code page, as written
};

std::optional<std::string> HeaderText(const tsl::TSLParser& parser, const char* key,
                                      std::size_t size, bool remove_quotes) {
  std::string value(size, '\0');
  if (!parser.GetValue("HEADER", key, value.data(), value.size(), -1, remove_quotes)) {
    return std::nullopt;
  }
  value.resize(value.find('\0'));
  return value;
}

SetFacts ReadSet(const tsl::USMParser& set, const std::string& system_path) {
  SetFacts facts;
  std::uint8_t byte = 0;
  if (set.GetRevision(&byte) == tsl::kOk) facts.revision_major = byte;
  if (set.GetRevisionMinor(&byte) == tsl::kOk) facts.revision_minor = byte;
  facts.title = HeaderText(set, "HdTitle", 129, true);
  facts.comment = HeaderText(set, "HdComment", 129, true);
  if (set.GetClassification(&byte) == tsl::kOk) facts.class_major = byte;
  if (set.GetClassificationMinor(&byte) == tsl::kOk) facts.class_minor = byte;
  std::int32_t number = 0;
  if (set.GetCount(&number) == tsl::kOk) facts.count = number;
  if (set.GetCapability(&number) == tsl::kOk) facts.capability = number;
  if (auto name = HeaderText(set, "HdDSCThumbnail", 256, true); name && !name->empty()) {
    // Resolved against the set's own folder, as packing resolves it.
    tsl::TSLPath folder, resolved;
    folder.Assign(system_path);
    if (tsl::FolderOf(&folder) == tsl::kOk &&
        tsl::ResolvePath(name->c_str(), folder.c_str(), &resolved) == tsl::kOk) {
      facts.camera_thumbnail = DisplayPath(resolved.view());
    }
  }
  // Every listed layout, also beyond a wrong HdCount; the section's key count
  // bounds the occurrences.
  const int keys = set.GetKeyCount("HEADER");
  char name[256];
  for (int i = 0; i < keys && set.GetFilename(i, name, sizeof name) == tsl::kOk; ++i) {
    facts.filenames.emplace_back(name);
  }
  return facts;
}

template <typename T>
void IntOrNull(JsonWriter& json, const std::optional<T>& value) {
  if (value) {
    json.Int(*value);
  } else {
    json.Null();
  }
}

void TextOrNull(JsonWriter& json, const std::optional<std::string>& code_page_text) {
  if (code_page_text) {
    json.String(CodePageToUtf8(*code_page_text));
  } else {
    json.Null();
  }
}

void PrintSetJson(Invocation& inv, const std::string& display_path, const SetFacts& set) {
  JsonWriter json;
  json.BeginObject().Key("kind").String("layout_set").Key("path").String(display_path);
  json.Key("revision").BeginObject().Key("major");
  IntOrNull(json, set.revision_major);
  json.Key("minor");
  IntOrNull(json, set.revision_minor);
  json.EndObject().Key("title");
  TextOrNull(json, set.title);
  json.Key("comment");
  TextOrNull(json, set.comment);
  json.Key("classification").BeginObject().Key("major");
  IntOrNull(json, set.class_major);
  json.Key("minor");
  IntOrNull(json, set.class_minor);
  json.EndObject().Key("count");
  IntOrNull(json, set.count);
  json.Key("capability");
  IntOrNull(json, set.capability);
  json.Key("camera_thumbnail");
  if (set.camera_thumbnail) {
    json.String(*set.camera_thumbnail);
  } else {
    json.Null();
  }
  json.Key("filenames").BeginArray();
  for (const std::string& name : set.filenames) json.String(CodePageToUtf8(name));
  json.EndArray().EndObject();
  inv.PrintJson(json);
}

// "2.01" (major at least `major_digits` wide), with "?" for a part whose
// getter failed.
std::string VersionText(const std::optional<int>& major, const std::optional<int>& minor,
                        int major_digits = 1) {
  std::string text = "?";
  if (major) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%0*d", major_digits, *major);
    text = digits;
  }
  text += '.';
  if (minor) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", *minor);
    text += digits;
  } else {
    text += '?';
  }
  return text;
}

std::string TextOrMissing(const std::optional<std::string>& code_page_text) {
  return code_page_text ? "\"" + TerminalText(*code_page_text) + "\"" : "(missing)";
}

template <typename T>
std::string NumberOrMissing(const std::optional<T>& value) {
  return value ? std::to_string(*value) : "(missing)";
}

void PrintSetText(Invocation& inv, const std::string& display_path, const SetFacts& set) {
  std::ostream& out = inv.out();
  const bool camera = set.class_major && *set.class_major == 0;
  out << TerminalTextFromUtf8(display_path) << ": " << (camera ? "camera layout set" : "layout set")
      << ", revision " << VersionText(set.revision_major, set.revision_minor) << '\n'
      << "  title: " << TextOrMissing(set.title) << '\n'
      << "  comment: " << TextOrMissing(set.comment) << '\n'
      << "  classification: " << VersionText(set.class_major, set.class_minor, 2)
      << ", capability " << NumberOrMissing(set.capability) << '\n'
      << "  camera thumbnail: "
      << (set.camera_thumbnail ? TerminalTextFromUtf8(*set.camera_thumbnail) : "(none)") << '\n'
      << "  layouts: " << NumberOrMissing(set.count) << '\n';
  for (const std::string& name : set.filenames) out << "    " << TerminalText(name) << '\n';
}

void RectJson(JsonWriter& json, const tsl::LocationChange::Rect& rect) {
  json.BeginArray().Int(rect.x1).Int(rect.y1).Int(rect.x2).Int(rect.y2).EndArray();
}

void ColourJson(JsonWriter& json, const std::uint8_t (&colour)[3]) {
  json.BeginArray().Int(colour[0]).Int(colour[1]).Int(colour[2]).EndArray();
}

// What one drawing object of a loaded layout holds, for either output form.
struct ObjectFacts {
  int type = -1;
  tsl::TSLObjectRecord record;
  std::int32_t sequence = -1;  // pictures only
  std::string file;            // pictures only: the name as written
};

ObjectFacts ReadObject(const tsl::TSLLayoutDetail& detail, int index) {
  ObjectFacts facts;
  if (detail.GetObjectRecord(index, &facts.type, &facts.record) != tsl::kOk) return facts;
  if (facts.type == tsl::kObjectPicture) {
    if (auto* picture = dynamic_cast<const tsl::TSLPictureObject*>(detail.ObjectAt(index))) {
      facts.sequence = picture->sequence();
    }
    char name[tsl::kPictureFileNameSize] = {};
    if (detail.GetPictureFileName(index, name, sizeof name) == tsl::kOk) facts.file = name;
  }
  return facts;
}

void ObjectJson(JsonWriter& json, const ObjectFacts& object) {
  json.BeginObject();
  if (const auto* picture = std::get_if<tsl::TSLPictureRecord>(&object.record);
      picture != nullptr && object.type == tsl::kObjectPicture) {
    json.Key("type").String("picture").Key("number").Int(picture->number);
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
    json.Key("type").Null();
  }
  json.EndObject();
}

void PrintLayoutJson(Invocation& inv, const std::string& display_path,
                     const tsl::TSLLayoutHeader& h, const std::vector<ObjectFacts>& objects) {
  JsonWriter json;
  json.BeginObject().Key("kind").String("layout").Key("path").String(display_path);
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
  out << int{colour[0]} << ',' << int{colour[1]} << ',' << int{colour[2]};
}

std::string PathText(const tsl::TSLPath& path) {
  return path.empty() ? "(none)" : TerminalTextFromUtf8(DisplayPath(path.view()));
}

void PrintObjectText(TextBuilder& out, int index, const ObjectFacts& object) {
  out << "  " << index + 1 << ". ";
  if (const auto* picture = std::get_if<tsl::TSLPictureRecord>(&object.record);
      picture != nullptr && object.type == tsl::kObjectPicture) {
    if (picture->number == 0) {
      out << "fixed picture";
    } else {
      out << "photo slot " << picture->number << " (sequence " << object.sequence << ")";
    }
    out << " at ";
    AppendRect(out, picture->rect);
    out << (picture->auto_height ? " (height automatic)" : "") << ", orientation " << int{picture->codes.orientation} << ", fit "
        << int{picture->codes.fit} << ", anchor " << int{picture->codes.anchor};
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
    if (string->photo_number != 0) out << " of photo " << string->photo_number;
    out << ", orientation " << int{string->orientation} << ", font \""
        << TerminalText(string->font) << "\", writing mode " << string->writing_mode
        << ", colour ";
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
  TextBuilder out;
  // A layout's description takes a few hundred bytes and one line per object.
  out.Reserve(1024 + 256 * objects.size());
  char revision[16];
  std::snprintf(revision, sizeof revision, "%d.%02d", h.revision_major, h.revision_minor);
  out << TerminalTextFromUtf8(display_path) << ": layout, revision " << revision << '\n'
      << "  title: \"" << TerminalText(h.title) << "\"\n"
      << "  author: \"" << TerminalText(h.author) << "\", copyright: \""
      << TerminalText(h.copyright) << "\"\n"
      << "  keyword: \"" << TerminalText(h.keyword) << "\", comment: \""
      << TerminalText(h.comment) << "\"\n"
      << "  application: \"" << TerminalText(h.application) << "\"\n"
      << "  copying " << (h.copy_flag ? "allowed" : "not allowed") << ", changing "
      << (h.change_flag ? "allowed" : "not allowed") << '\n'
      << "  paper: " << TerminalText(h.paper_name) << ", " << h.paper_length << " x "
      << h.paper_width << " dots at " << h.resolution << " dpi";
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

void DescribeLayout(Invocation& inv, const std::string& system_path) {
  tsl::TSLLayoutDetail detail;
  // The load opens regular files only, so the look at the file that every
  // command takes first is needed only when the load fails: it then says
  // what the file is instead, as it would have before the load.
  if (std::int32_t code = detail.LoadFile(system_path.c_str()); code != tsl::kOk) {
    if (CheckInputFile(inv, system_path, tsl::kErrNoLayoutFile)) {
      inv.FileError(DisplayPath(system_path), code, DocumentErrorMessage(system_path, code));
    }
    return;
  }
  const std::string display_path = DisplayPath(system_path);
  tsl::TSLLayoutHeader header;
  if (std::int32_t code = detail.GetInfo(&header); code != tsl::kOk) {
    inv.FileError(display_path, code);
    return;
  }
  std::vector<ObjectFacts> objects;
  objects.reserve(static_cast<std::size_t>(detail.ObjectCount()));
  for (int i = 0; i < detail.ObjectCount(); ++i) objects.push_back(ReadObject(detail, i));
  if (inv.json()) {
    PrintLayoutJson(inv, display_path, header, objects);
  } else {
    PrintLayoutText(inv, display_path, header, objects);
  }
}

void DescribeSet(Invocation& inv, const std::string& system_path) {
  tsl::USMParser set(system_path.c_str());
  const std::string display_path = DisplayPath(system_path);
  if (std::int32_t code = set.Load(); code != tsl::kOk) {
    inv.FileError(display_path, code, DocumentErrorMessage(system_path, code));
    return;
  }
  SetFacts facts = ReadSet(set, system_path);
  if (inv.json()) {
    PrintSetJson(inv, display_path, facts);
  } else {
    PrintSetText(inv, display_path, facts);
  }
}

// Describes the file `system_path` when it is a package or a layout set.
void DescribeOther(Invocation& inv, const std::string& system_path, bool package) {
  if (!CheckInputFile(inv, system_path, package ? tsl::kErrNoPackageFile : tsl::kErrNoLayoutFile)) {
    return;
  }
  if (package) {
    DescribePackage(inv, system_path);
  } else {
    DescribeSet(inv, system_path);
  }
}

// What became of one operand described on a helper thread: the text it
// printed, or the package or layout set left for the main thread.
struct Described {
  std::string out, err;
  bool failed = false;
  std::string other_path;  // a package or layout set, described when printed
  bool package = false;
  std::exception_ptr failure;
  std::atomic<bool> done{false};  // the fields above are then the helper's no more
};

// Layouts are read and described on helper threads, each into text of its
// own, and printed here in the order given, a bounded number ahead of the
// printing. A helper's path lookups go through a scope of its own (a scope
// belongs to its thread); nothing info does changes the files, so their
// answers agree. Packages and layout sets are described on this thread.
//
// The threads meet through counters and flags; the lock is taken only to
// sleep and to wake a sleeper: a helper that got too far ahead, or this
// thread waiting for a few operands at once.
void DescribeOnThreads(Invocation& inv, unsigned threads) {
  // Operands described ahead of the one printed: bounds the text held.
  constexpr std::size_t kAhead = 512;
  // Helpers are let on every few operands printed, and this thread waits
  // for as many at a time, so that neither is woken for each.
  constexpr std::size_t kBatch = 32;
  // Results are written a block at a time, not a system call each; what
  // is ready is written before waiting for more, and before any error.
  constexpr std::size_t kWriteBlock = std::size_t{64} << 10;
  const std::vector<std::string>& operands = inv.operands();
  const std::size_t count = operands.size();
  std::vector<Described> described(count);
  std::atomic<std::size_t> next{0};     // the next operand to describe
  std::atomic<std::size_t> printed{0};  // operands printed so far
  std::atomic<bool> stop{false};
  std::atomic<bool> printer_waits{false};
  std::atomic<bool> helper_waits{false};
  std::mutex mutex;
  std::condition_variable work_wanted, work_done;
  std::size_t awaited_last = 0;  // while this thread waits, for up to this operand
  auto describe = [&] {
    platform::LookupScope lookups;
    std::ostringstream out, err;
    for (std::size_t i; !stop && (i = next.fetch_add(1)) < count;) {
      if (i >= printed + kAhead) {
        std::unique_lock lock(mutex);
        while (!stop && i >= printed + kAhead) {
          helper_waits = true;  // before each sleep: the printer clears it as it wakes them
          work_wanted.wait(lock);
        }
        if (stop) return;
      }
      Described& item = described[i];
      try {
        Invocation stand_in(inv, out, err);
        std::string system_path;
        if (OperandToSystemPath(stand_in, operands[i], &system_path)) {
          const bool package = tsl::HasExtension(".fdp", system_path.c_str());
          if (package || tsl::HasExtension(".usm", system_path.c_str())) {
            item.other_path = std::move(system_path);
            item.package = package;
          } else {
            DescribeLayout(stand_in, system_path);
          }
        }
        item.out = std::move(out).str();
        item.err = std::move(err).str();
        item.failed = stand_in.ExitStatus() != kExitOk;
      } catch (...) {
        item.failure = std::current_exception();
      }
      out.str({});
      err.str({});
      item.done = true;
      // Seen after `done` is set: a printer about to sleep either finds
      // `done` set or is woken here.
      if (printer_waits) {
        std::lock_guard lock(mutex);
        if (described[awaited_last].done) work_done.notify_one();
      }
    }
  };
  std::vector<std::thread> helpers;
  // Helpers must not outlive what they work on, whatever is raised here.
  struct Joiner {
    std::vector<std::thread>& helpers;
    std::mutex& mutex;
    std::condition_variable& work_wanted;
    std::atomic<bool>& stop;
    ~Joiner() {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      work_wanted.notify_all();
      for (std::thread& helper : helpers) helper.join();
    }
  } joiner{helpers, mutex, work_wanted, stop};
  for (unsigned t = 0; t < threads; ++t) helpers.emplace_back(describe);
  std::string ready;
  auto write_ready = [&] {
    inv.out() << ready;
    ready.clear();
  };
  for (std::size_t i = 0; i < count; ++i) {
    Described& item = described[i];
    if (!item.done) {
      write_ready();
      std::unique_lock lock(mutex);
      awaited_last = std::min(i + kBatch, count) - 1;
      printer_waits = true;
      work_done.wait(lock, [&] { return item.done && described[awaited_last].done; });
      printer_waits = false;
    }
    if (item.failure) std::rethrow_exception(item.failure);
    if (item.failed || !item.err.empty() || !item.other_path.empty()) {
      write_ready();
      // As the stand-in printed it: an error flushes both streams after it.
      inv.out() << item.out;
      inv.err() << item.err;
      if (item.failed) {
        inv.NoteFileError();
        inv.out().flush();
        inv.err().flush();
      }
      if (!item.other_path.empty()) DescribeOther(inv, item.other_path, item.package);
    } else {
      ready += item.out;
      if (ready.size() >= kWriteBlock) write_ready();
    }
    // Printed: the text is not needed again (assigning an empty string
    // would keep its room).
    std::string().swap(item.out);
    std::string().swap(item.err);
    if ((i + 1) % kBatch == 0 || i + 1 == count) {
      printed = i + 1;
      if (helper_waits) {
        {
          std::lock_guard lock(mutex);
          helper_waits = false;
        }
        work_wanted.notify_all();
      }
    }
  }
  write_ready();
}

int RunInfo(Invocation& inv) {
  // Below this many files starting threads costs more than it saves.
  constexpr std::size_t kOnThreadsFrom = 64;
  // As many helpers as cores, up to this: this thread mostly waits and
  // writes, and more helpers measured no faster.
  constexpr unsigned kMostThreads = 3;
  const unsigned cores = std::thread::hardware_concurrency();
  // One command is one operation: every path it looks up resolves through
  // one memory of the folders it has read (one per thread).
  platform::LookupScope lookups;
  if (inv.operands().size() >= kOnThreadsFrom && cores > 1) {
    DescribeOnThreads(inv, std::min(cores, kMostThreads));
    return inv.ExitStatus();
  }
  for (const std::string& operand : inv.operands()) {
    std::string system_path;
    if (!OperandToSystemPath(inv, operand, &system_path)) continue;
    const bool package = tsl::HasExtension(".fdp", system_path.c_str());
    if (package || tsl::HasExtension(".usm", system_path.c_str())) {
      DescribeOther(inv, system_path, package);
    } else {
      DescribeLayout(inv, system_path);  // looks at the file itself
    }
  }
  return inv.ExitStatus();
}

}  // namespace
extern const Command kInfoCommand;
const Command kInfoCommand = {
    .name = "info",
    .operands = "FILE...",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = {},
    .summary = "describes layout documents (.usd), layout set documents (.usm) and packages (.fdp)",
    .help =
        "Reads each FILE (by its extension, .usm for a layout set, .fdp for a package,\n"
        "anything else as a layout) and prints its header and drawing objects: in\n"
        "words, or with --json one object per file on its own line.\n"
        "\n"
        "A layout document gives\n"
        "  {\"kind\":\"layout\", \"path\", \"revision\":{\"major\",\"minor\"}, \"title\",\n"
        "   \"author\", \"copyright\", \"keyword\", \"comment\", \"application\",\n"
        "   \"copy_flag\", \"change_flag\", \"direction\", \"paper\":{\"name\",\"length\",\n"
        "   \"width\"}, \"resolution\", \"margins\":[4 numbers], \"roll_paper_length\",\n"
        "   \"capacity\", \"thumbnail_path\", \"sound_path\", \"counts\":{\"photo_slots\",\n"
        "   \"photo_pictures\",\"fixed_pictures\",\"lines\",\"strings\",\"objects\"},\n"
        "   \"flags\":{\"effect\",\"auto_height\",\"repeated_slot\"}, \"objects\":[...]}\n"
        "where each object is one of\n"
        "  {\"type\":\"picture\", \"number\", \"sequence\", \"rect\":[x1,y1,x2,y2],\n"
        "   \"orientation\", \"fit\", \"anchor\", \"auto_height\", \"file\", \"path\"}\n"
        "  {\"type\":\"line\", \"rect\", \"width\", \"color\":[3 numbers]}\n"
        "  {\"type\":\"string\", \"photo_number\", \"text\", \"rect\", \"orientation\",\n"
        "   \"font\", \"writing_mode\", \"color\":[3 numbers], \"path\"}\n"
        "Sizes, margins and coordinates are dots at \"resolution\" (360) dots per inch;\n"
        "\"direction\" is \"Vertical\" or \"Horizontal\"; flags are true or false;\n"
        "\"file\" is the picture's name as written, \"path\" the file it resolves to;\n"
        "a path the layout does not name, or that does not resolve, is null.\n"
        "\n"
        "A layout set document gives\n"
        "  {\"kind\":\"layout_set\", \"path\", \"revision\":{\"major\",\"minor\"}, \"title\",\n"
        "   \"comment\", \"classification\":{\"major\",\"minor\"}, \"count\",\n"
        "   \"capability\", \"camera_thumbnail\", \"filenames\":[...]}\n"
        "where a field whose key is missing or invalid is null; \"camera_thumbnail\"\n"
        "is the path of the camera thumbnail, \"filenames\" every listed layout as\n"
        "written. Paths are host paths where a drive maps them.\n"
        "\n"
        "A package (.fdp) gives\n"
        "  {\"kind\":\"package\", \"path\", \"package_kind\" (0 layouts, 1 layout set,\n"
        "   2 camera layout set), \"set\":{\"name\", \"title\", \"comment\",\n"
        "   \"classification\":{\"major\",\"minor\"}, \"capability\", \"count\",\n"
        "   \"camera_thumbnail\"} or null, \"layouts\":[{\"name\", \"header\":{the fields\n"
        "   of a layout document above, without \"objects\"}, \"counts\":{\"attachments\",\n"
        "   \"thumbnails\",\"pictures\"}, \"files\":[{\"type\", \"sub\", \"folder\",\n"
        "   \"name\", \"offset\", \"size\"}]}]}\n"
        "where \"files\" lists the layout document (type 1), attachments (2: set\n"
        "document, camera thumbnail, sound), thumbnail (3) and pictures (4), and on\n"
        "the first layout of a set the camera thumbnail (6) and set document (7).\n"
        "\n"
        "A file that cannot be read (missing, malformed, an unsupported revision)\n"
        "gives the error object or line with its code, e.g. 6105 missing (7001 for\n"
        "a package), 6001 malformed, 6000 revision; the other files are still\n"
        "described.\n",
    .run = RunInfo,
};

}  // namespace cli
