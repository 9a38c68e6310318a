// SPDX-License-Identifier: Apache-2.0
#include "cli/draw/render_drawing.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/error_message.h"
#include "cli/lib/json_writer.h"
#include "draw/layout_painter.h"
#include "draw/layout_preview.h"
#include "platform/code_page.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
#include "platform/host_path.h"
#include "sdk/document/layout_values.h"
#include "sdk/document/photo_record.h"
#include "sdk/document/print_settings.h"
#include "sdk/image/jpeg_decoder.h"
#include "sdk/library/tsl_error.h"
#include "sdk/package/tsl_sdk.h"

namespace cli {
namespace {

constexpr std::int32_t kDefaultDpi = 100;
constexpr std::int32_t kMaxDpi = 1440;
// Larger pictures than this are refused rather than attempted.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// zlib level 2 in Qt's PNG writer: pictures with photos in them hardly
// compress further, and the default level took as long as the drawing.
constexpr int kPngQuality = 80;
constexpr int kJpegQuality = 92;

enum class PictureFormat { kPng, kJpeg };

// What the command line asks for, checked.
struct RenderRequest {
  std::string out;  // host path, absolute, as the tool prints it
  std::string out_system;
  PictureFormat format = PictureFormat::kPng;
  bool print = false;
  std::int32_t dpi = kDefaultDpi;
  tsl::PrintSettings settings;
  std::string layout;  // system path
  std::vector<std::string> photo_paths;  // system paths
};

// A picture file being written: under a temporary name in its folder until
// every picture of the command is complete.
struct PictureFile {
  std::string name;       // final name in the folder, code page
  std::string temp_name;  // the temporary's name there
  std::string display;    // what the report prints
  std::int32_t page = 0;  // 0 for a preview
  QSize size;
};

// The value of option `name` as an int within [low, high]; `fallback` when
// it is not given. False after a usage error.
bool IntOption(Invocation& inv, const char* name, std::int32_t low, std::int32_t high,
               std::int32_t fallback, std::int32_t* value, int* status) {
  std::optional<std::string> text = inv.Value(name);
  *value = fallback;
  if (!text) return true;
  if (!ParseInt32(*text, value) || *value < low || *value > high) {
    *status = inv.UsageError(std::string(name) + " wants a number from " + std::to_string(low) +
                             " to " + std::to_string(high));
    return false;
  }
  return true;
}

// The format the extension of `path` names; false for any other.
bool FormatOf(const std::string& path, PictureFormat* format) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == "png") {
    *format = PictureFormat::kPng;
  } else if (extension == "jpg" || extension == "jpeg") {
    *format = PictureFormat::kJpeg;
  } else {
    return false;
  }
  return true;
}

// OUT.png -> OUT-3.png
std::string PagePath(const std::string& out, std::int32_t number) {
  const std::size_t dot = out.find_last_of('.');
  return out.substr(0, dot) + "-" + std::to_string(number) + out.substr(dot);
}

// Checks the command line. False after a usage error (`*status` set) or a
// file error (reported on `inv`).
bool ReadRequest(Invocation& inv, RenderRequest* request, int* status) {
  const std::optional<std::string> out_operand = inv.Value("-o");
  if (!out_operand || out_operand->empty()) {
    *status = inv.UsageError("missing -o OUT.png");
    return false;
  }
  if (!FormatOf(*out_operand, &request->format)) {
    *status = inv.UsageError("-o names the format by its extension: .png, .jpg or .jpeg");
    return false;
  }
  request->print = inv.Flag("--print");
  std::int32_t band = 0, max_page = 0, min_page = 0;
  const std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
  if (!IntOption(inv, "--dpi", 1, kMaxDpi, kDefaultDpi, &request->dpi, status) ||
      !IntOption(inv, "--band", 0, int_max, 0, &band, status) ||
      !IntOption(inv, "--max-page", 0, int_max, 0, &max_page, status) ||
      !IntOption(inv, "--min-page", 0, int_max, band, &min_page, status)) {
    return false;
  }
  if (!request->print &&
      (inv.Value("--band") || inv.Value("--max-page") || inv.Value("--min-page"))) {
    *status = inv.UsageError("--band, --max-page and --min-page need --print");
    return false;
  }
  // Without a maximum the layout prints as one page, which still gets its
  // page record and so its own picture.
  request->settings.band_height = band;
  request->settings.max_page_length = max_page > 0 ? max_page : int_max;
  request->settings.min_page_length = min_page;
  if (request->print && !tsl::ArePrintSettingsValid(request->settings)) {
    *status =
        inv.UsageError("--band, --min-page and --max-page need band <= min-page <= max-page");
    return false;
  }
  // Through the system path, as every other file the tool names: folders
  // are found without regard to case, and the path printed is absolute.
  if (!OperandToSystemPath(inv, *out_operand, &request->out_system)) return false;
  request->out = DisplayPath(request->out_system);
  if (!OperandToSystemPath(inv, inv.operands()[0], &request->layout)) return false;
  for (std::size_t i = 1; i < inv.operands().size(); ++i) {
    std::string photo;
    if (!OperandToSystemPath(inv, inv.operands()[i], &photo)) return false;
    request->photo_paths.push_back(std::move(photo));
  }
  return true;
}

// The photos as photo records, their headers read once and handed to the
// painter: the size as stored, the Exif orientation as the photo's own
// rotation, mirrored photos flipped when decoded.
bool ReadPhotos(Invocation& inv, const RenderRequest& request, draw::LayoutPainter* painter,
                std::vector<tsl::PhotoRecord>* photos) {
  for (const std::string& system_path : request.photo_paths) {
    // The host file the system path finds, names compared without regard to
    // case; only a regular file opens.
    if (!CheckInputFile(inv, system_path, tsl::kErrFile)) return false;
    tsl::PhotoRecord photo;
    if (!painter->AddPhoto(system_path, &photo)) {
      inv.FileError(DisplayPath(system_path), tsl::kErrFile, "cannot read the photo as a JPEG");
      return false;
    }
    photos->push_back(photo);
  }
  return true;
}

// Which files the layout and the photos are, so that no picture is written
// over one of them whatever name it is given.
std::vector<platform::FileIdentity> InputIdentities(const RenderRequest& request) {
  std::vector<platform::FileIdentity> inputs;
  platform::FileIdentity identity;
  if (platform::IdentifyPath(request.layout, &identity).ok()) inputs.push_back(identity);
  for (const std::string& photo : request.photo_paths) {
    if (platform::IdentifyPath(photo, &identity).ok()) inputs.push_back(identity);
  }
  return inputs;
}

// True when `system_path` names one of `inputs`.
bool IsInput(const std::vector<platform::FileIdentity>& inputs, const std::string& system_path) {
  platform::FileIdentity identity;
  if (!platform::IdentifyPath(system_path, &identity).ok()) return false;
  for (const platform::FileIdentity& input : inputs) {
    if (input.SameFile(identity)) return true;
  }
  return false;
}

// Why the folder the pictures go to cannot be opened.
std::string FolderProblem(std::error_code error) {
  if (error == std::errc::no_such_file_or_directory) {
    return "the folder to write into does not exist";
  }
  if (error == std::errc::not_a_directory) return "the folder to write into is not a folder";
  return "cannot open the folder to write into (" + error.message() + ")";
}

// Encodes `image` in `format`; empty when it cannot.
QByteArray Encode(const QImage& image, PictureFormat format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const bool png = format == PictureFormat::kPng;
  if (!image.save(&buffer, png ? "PNG" : "JPEG", png ? kPngQuality : kJpegQuality)) return {};
  return bytes;
}

// The pictures of one command, each written under a temporary name in the
// folder of OUT and put in place by Commit. What was not committed is
// removed when the set goes, and only that: an older picture of the same
// name is never touched by a render that fails. A render killed part-way
// leaves its temporaries behind; the next one into that folder removes
// them.
class PictureSet {
 public:
  PictureSet(const RenderRequest& request, std::vector<platform::FileIdentity> inputs)
      : request_(request), inputs_(std::move(inputs)) {}
  ~PictureSet() {
    for (const PictureFile& file : files_) folder_.RemoveFile(file.temp_name).IgnoreError();
  }
  PictureSet(const PictureSet&) = delete;
  PictureSet& operator=(const PictureSet&) = delete;

  // Opens the folder of OUT and removes the temporaries there whose writers
  // have gone. Returns errno values.
  std::error_code Open() {
    const std::size_t slash = platform::FindLastSingleByte(request_.out_system, '\\');
    std::string folder = request_.out_system.substr(0, slash);
    if (folder.size() == 2) folder += '\\';  // a drive's root
    if (std::error_code error = folder_.Open(folder).code()) return error;
    std::vector<platform::FolderHandle::Entry> entries;
    if (!folder_.List(&entries).ok()) return {};  // nothing to tidy that can be seen
    for (const platform::FolderHandle::Entry& entry : entries) {
      if (entry.kind == platform::FolderHandle::Kind::kFile &&
          platform::FolderHandle::IsTemporaryName(entry.name)) {
        folder_.RemoveStaleTemporary(entry.name);
      }
    }
    return {};
  }

  // Writes `image` as the picture for `page` (0: the preview). Returns an
  // SDK code; `*error_path` then names the picture that failed and
  // `*message` says why.
  std::int32_t Write(const QImage& image, std::int32_t page, std::string* error_path,
                     std::string* message) {
    PictureFile file;
    file.display = page == 0 ? request_.out : PagePath(request_.out, page);
    file.page = page;
    file.size = image.size();
    *error_path = file.display;
    std::string final_path;
    if (!platform::ToSystemPath(file.display, &final_path)) {
      *message = "no drive maps this path";
      return tsl::kErrArgument;
    }
    file.name = final_path.substr(platform::FindLastSingleByte(final_path, '\\') + 1);
    if (IsInput(inputs_, final_path)) {
      *message = "the picture to write is one of the files the command reads";
      return tsl::kErrArgument;
    }
    // Found now rather than when the pictures are put in place, which would
    // be after some of them had replaced their older namesakes.
    if (platform::IsFolder(final_path)) {
      *message = "a folder has the name of the picture to write";
      return tsl::kErrFile;
    }
    if (std::int64_t{image.width()} * image.height() > kMaxPixels) {
      *message = "the picture is too large to write";
      return tsl::kErrArgument;
    }
    const QByteArray bytes = Encode(image, request_.format);
    *message = "cannot write the picture";
    if (bytes.isEmpty()) return tsl::kErrFile;
    platform::File out;
    std::uint32_t number = 0;
    if (std::error_code error = folder_.CreateTemporary(&out, &number).code()) {
      *message += " (" + error.message() + ")";
      return tsl::kErrFile;
    }
    file.temp_name = platform::FolderHandle::TemporaryName(number);
    files_.push_back(file);
    std::size_t done = 0;
    std::error_code error =
        out.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()), &done);
    if (!error) error = out.Close();
    if (error) {
      *message += " (" + error.message() + ")";
      return tsl::kErrFile;
    }
    return tsl::kOk;
  }

  // Puts every picture in place. False, with the picture that failed in
  // `*error_path`, when one cannot be.
  bool Commit(std::string* error_path) {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (!folder_.Replace(files_[i].temp_name, files_[i].name).ok()) {
        *error_path = files_[i].display;
        files_.erase(files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(i));
        return false;
      }
      committed_.push_back(files_[i]);
    }
    files_.clear();
    return true;
  }

  const std::vector<PictureFile>& committed() const { return committed_; }

 private:
  const RenderRequest& request_;
  const std::vector<platform::FileIdentity> inputs_;
  platform::FolderHandle folder_;
  std::vector<PictureFile> files_;  // written, not yet in place
  std::vector<PictureFile> committed_;
};

void Report(Invocation& inv, const PictureFile& file) {
  if (inv.json()) {
    JsonWriter json;
    json.BeginObject().Key("path").String(file.display);
    if (file.page > 0) json.Key("page").Int(file.page);
    json.Key("width").Int(file.size.width()).Key("height").Int(file.size.height()).EndObject();
    inv.PrintJson(json);
    return;
  }
  inv.out() << file.display << ": ";
  if (file.page > 0) inv.out() << "page " << file.page << ", ";
  inv.out() << file.size.width() << " x " << file.size.height() << '\n';
}

// Reports a failed drawing step with `code`, naming the picture the painter
// could not handle, if any, else the layout.
int DrawingFailed(Invocation& inv, const RenderRequest& request, const draw::LayoutPainter& painter,
                  std::int32_t code) {
  const std::string layout = DisplayPath(request.layout);
  const std::string& path = painter.error_path();
  if (path.empty()) {
    inv.FileError(layout, code, DocumentErrorMessage(request.layout, code));
  } else if (code == tsl::kErrArgument) {
    // The painter refuses a picture only for the size of the frame the
    // layout gives it: the picture itself may be fine.
    inv.FileError(DisplayPath(path), code,
                  "the layout draws this picture in a frame too large to draw (" + layout + ")");
  } else if (code == tsl::kErrFile && !painter.error_detail().empty()) {
    inv.FileError(DisplayPath(path), code, painter.error_detail());
  } else if (code == tsl::kErrFile) {
    // The painter could not read a photo or one of the layout's own pictures.
    platform::FileInfo info;
    inv.FileError(DisplayPath(path), code,
                  !platform::GetFileInfo(path, &info).ok()
                      ? "the picture does not exist (named by " + layout + ")"
                  : !info.is_regular
                      ? std::string(kNotRegularFile)
                      : "cannot read the picture (not a JPEG or picture format this tool reads?)");
  } else {
    inv.FileError(DisplayPath(path), code);
  }
  return inv.ExitStatus();
}

// The photos the layout has no slot for: a note, since they are not drawn.
void NoteUnusedPhotos(Invocation& inv, tsl::TSL_SDK* sdk, std::size_t photos) {
  tsl::TSLLayoutHeader header;
  if (sdk->GetHeader(&header) != tsl::kOk) return;
  const auto slot_count = static_cast<std::size_t>(std::max(header.photo_slot_count, 0));
  if (photos <= slot_count) return;
  inv.err() << "layoutdesk-cli render: " << photos - slot_count << " of " << photos
            << " photos not used: the layout has " << slot_count << " photo slot"
            << (slot_count == 1 ? "" : "s") << '\n';
}

int DrawPreview(Invocation& inv, const RenderRequest& request, tsl::TSL_SDK* sdk,
                draw::LayoutPainter* painter, std::vector<tsl::PhotoRecord>* photos, bool turns,
                PictureSet& pictures) {
  const auto count = static_cast<std::int32_t>(photos->size());
  std::int32_t size[2] = {};
  if (std::int32_t code = sdk->GetOutputSize(size, 1, count, photos->data()); code != tsl::kOk) {
    return DrawingFailed(inv, request, *painter, code);
  }
  // The size comes along the paper first; a turned preview lies across it.
  const std::int32_t width = turns ? size[0] : size[1];
  const std::int32_t height = turns ? size[1] : size[0];
  if (width < 1 || height < 1 || std::int64_t{width} * height > kMaxPixels) {
    inv.FileError(DisplayPath(request.layout), tsl::kErrArgument,
                  "the layout's drawing is " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels, which cannot be drawn");
    return inv.ExitStatus();
  }
  QImage canvas(width, height, QImage::Format_RGB32);
  if (canvas.isNull()) return DrawingFailed(inv, request, *painter, tsl::kErrUnexpected);
  canvas.fill(Qt::white);
  painter->SetCanvas(&canvas);
  const std::int32_t code = sdk->DrawAll(count, photos->data(), nullptr);
  painter->SetCanvas(nullptr);
  if (code != tsl::kOk) return DrawingFailed(inv, request, *painter, code);
  std::string error_path, message;
  if (std::int32_t written = pictures.Write(canvas, 0, &error_path, &message);
      written != tsl::kOk) {
    inv.FileError(error_path, written, message);
    return inv.ExitStatus();
  }
  if (!pictures.Commit(&error_path)) {
    inv.FileError(error_path, tsl::kErrFile, "cannot put the picture in place");
    return inv.ExitStatus();
  }
  for (const PictureFile& file : pictures.committed()) Report(inv, file);
  return inv.ExitStatus();
}

int DrawPrint(Invocation& inv, const RenderRequest& request, tsl::TSL_SDK* sdk,
              draw::LayoutPainter* painter, std::vector<tsl::PhotoRecord>* photos,
              PictureSet& pictures) {
  const auto count = static_cast<std::int32_t>(photos->size());
  std::string error_path, message;
  std::int32_t write_code = tsl::kOk;
  painter->SetPageSink([&](std::int32_t number, const QImage& page) {
    write_code = pictures.Write(page, number, &error_path, &message);
    return write_code == tsl::kOk;
  });
  tsl::PrintSettings settings = request.settings;
  const std::int32_t code = sdk->Print(count, photos->data(), nullptr, &settings);
  if (code != tsl::kOk) {
    // The pages written so far go with `pictures`; none is reported.
    if (write_code != tsl::kOk) {
      inv.FileError(error_path, write_code, message);
      return inv.ExitStatus();
    }
    if (code == tsl::kErrArgument && painter->error_path().empty()) {
      inv.FileError(DisplayPath(request.layout), code,
                    "the layout cannot be cut into pages of --min-page to --max-page dots "
                    "(or has no length to print)");
      return inv.ExitStatus();
    }
    return DrawingFailed(inv, request, *painter, code);
  }
  if (!pictures.Commit(&error_path)) {
    inv.FileError(error_path, tsl::kErrFile, "cannot put the page in place");
    return inv.ExitStatus();
  }
  for (const PictureFile& file : pictures.committed()) Report(inv, file);
  return inv.ExitStatus();
}

}  // namespace

int DrawRender(Invocation& inv) {
  RenderRequest request;
  int status = kExitOk;
  if (!ReadRequest(inv, &request, &status)) return status == kExitOk ? inv.ExitStatus() : status;
  if (!CheckInputFile(inv, request.layout, tsl::kErrNoLayoutFile)) return inv.ExitStatus();
  std::vector<platform::FileIdentity> inputs = InputIdentities(request);
  // Pages get names of their own, checked as they are written.
  if (!request.print && IsInput(inputs, request.out_system)) {
    inv.FileError(request.out, tsl::kErrArgument,
                  "the picture to write is one of the files the command reads");
    return inv.ExitStatus();
  }
  PictureSet pictures(request, std::move(inputs));
  if (std::error_code error = pictures.Open()) {
    inv.FileError(request.out, tsl::kErrFile, FolderProblem(error));
    return inv.ExitStatus();
  }
  tsl::TSL_SDK sdk;
  draw::LayoutPainter painter(&sdk);
  std::vector<tsl::PhotoRecord> photos;
  if (!ReadPhotos(inv, request, &painter, &photos)) return inv.ExitStatus();

  draw::EnsureGuiApplication();
  bool preview_turns = false;
  if (std::int32_t code =
          draw::OpenForDrawing(request.layout, request.dpi, &sdk, &painter, &preview_turns);
      code != tsl::kOk) {
    return DrawingFailed(inv, request, painter, code);
  }
  NoteUnusedPhotos(inv, &sdk, photos.size());
  return request.print
             ? DrawPrint(inv, request, &sdk, &painter, &photos, pictures)
             : DrawPreview(inv, request, &sdk, &painter, &photos, preview_turns, pictures);
}

}  // namespace cli
