// layoutdesk-cli render: a layout filled with photos, drawn into PNG
// pictures through the SDK's drawing callbacks.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cli/lib/cli_paths.h"
#include "cli/lib/command.h"
#include "cli/lib/json_writer.h"
#include "sdk/library/tsl_error.h"

#if LAYOUTDESK_HAVE_QTGUI
#include <QImage>
#include <QSaveFile>
#include <QSize>
#include <QString>

#include <cstdio>
#include <cstring>

#include "cli/lib/layout_painter.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "sdk/document/photo_record.h"
#include "sdk/document/print_settings.h"
#include "sdk/image/jpeg_decoder.h"
#include "sdk/package/tsl_sdk.h"
#endif

namespace cli {

namespace {

constexpr Option kRenderOptions[] = {
    {"-o", "OUT.png", "the picture to write; printing writes OUT-1.png, OUT-2.png, ...", true},
    {"--dpi", "N", "dots per inch of the drawing (1-1440, default 100)"},
    {"--print", nullptr, "print on output channel 0 in pages and bands instead of previewing"},
    {"--band", "H", "printing: band height in device dots (default 0: no bands)"},
    {"--max-page", "L", "printing: longest page in device dots (default: one page)"},
    {"--min-page", "M", "printing: shortest page in device dots (default: the band height)"},
};

#if LAYOUTDESK_HAVE_QTGUI

constexpr std::int32_t kDefaultDpi = 100;
constexpr std::int32_t kMaxDpi = 1440;
// Larger pictures than this are refused rather than attempted.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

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

// OUT.png -> OUT-3.png
std::string PagePath(const std::string& out, std::int32_t number) {
  const std::size_t slash = out.find_last_of('/');
  const std::size_t dot = out.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = has_extension ? out.substr(0, dot) : out;
  const std::string extension = has_extension ? out.substr(dot) : ".png";
  return stem + "-" + std::to_string(number) + extension;
}

// zlib level 2 in Qt's PNG writer: pictures with photos in them hardly
// compress further, and the default level took as long as the drawing.
constexpr int kPngQuality = 80;

// Writes `image` as a PNG through a temporary file, so that a failed write
// leaves no partial picture.
bool SavePng(const QImage& image, const std::string& host_path) {
  QSaveFile file(QString::fromStdString(host_path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&file, "PNG", kPngQuality)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void Report(Invocation& inv, const std::string& path, std::int32_t page, QSize size) {
  if (inv.json()) {
    JsonWriter json;
    json.BeginObject().Key("path").String(path);
    if (page > 0) json.Key("page").Int(page);
    json.Key("width").Int(size.width()).Key("height").Int(size.height()).EndObject();
    inv.PrintJson(json);
    return;
  }
  inv.out() << path << ": ";
  if (page > 0) inv.out() << "page " << page << ", ";
  inv.out() << size.width() << " x " << size.height() << '\n';
}

// A page picture written by a print that has not ended yet.
struct WrittenPage {
  std::string path;
  std::int32_t number;
  QSize size;
};

// The photo operands as photo records, their sizes read from their headers.
bool ReadPhotos(Invocation& inv, std::vector<tsl::PhotoRecord>* photos) {
  const std::vector<std::string>& operands = inv.operands();
  for (std::size_t i = 1; i < operands.size(); ++i) {
    std::string system_path;
    if (!OperandToSystemPath(inv, operands[i], &system_path) ||
        !CheckInputFile(inv, system_path, tsl::kErrFile)) {
      return false;
    }
    tsl::PhotoRecord photo;
    std::memcpy(photo.path, system_path.data(), system_path.size());
    // The host file the system path finds, names compared without regard to
    // case; only a regular file opens.
    platform::File file;
    tsl::JpegHeader header;
    if (file.Open(system_path, platform::File::Mode::kRead) ||
        tsl::ReadJpegHeader(file, &header) != tsl::JpegStatus::kOk) {
      inv.FileError(DisplayPath(system_path), tsl::kErrFile, "cannot read the photo as a JPEG");
      return false;
    }
    photo.width = header.width;
    photo.height = header.height;
    photos->push_back(photo);
  }
  return true;
}

int RunRender(Invocation& inv) {
  const std::optional<std::string> out_operand = inv.Value("-o");
  if (!out_operand || out_operand->empty()) return inv.UsageError("missing -o OUT.png");
  // Through the system path, as every other file the tool names: folders
  // are found without regard to case, and the path printed is absolute.
  std::string out_system;
  if (!OperandToSystemPath(inv, *out_operand, &out_system)) return inv.ExitStatus();
  const std::string out = DisplayPath(out_system);
  const bool print = inv.Flag("--print");
  int status = kExitOk;
  std::int32_t dpi = 0, band = 0, max_page = 0, min_page = 0;
  if (!IntOption(inv, "--dpi", 1, kMaxDpi, kDefaultDpi, &dpi, &status)) return status;
  const std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
  if (!IntOption(inv, "--band", 0, int_max, 0, &band, &status) ||
      !IntOption(inv, "--max-page", 0, int_max, 0, &max_page, &status) ||
      !IntOption(inv, "--min-page", 0, int_max, band, &min_page, &status)) {
    return status;
  }
  if (!print && (inv.Value("--band") || inv.Value("--max-page") || inv.Value("--min-page"))) {
    return inv.UsageError("--band, --max-page and --min-page need --print");
  }
  // Without a maximum the layout prints as one page, which still gets its
  // page record and so its own picture.
  tsl::PrintSettings settings;
  settings.band_height = band;
  settings.max_page_length = max_page > 0 ? max_page : int_max;
  settings.min_page_length = min_page;
  if (print && !tsl::ArePrintSettingsValid(settings)) {
    return inv.UsageError("--band, --min-page and --max-page need band <= min-page <= max-page");
  }

  std::string layout;
  if (!OperandToSystemPath(inv, inv.operands()[0], &layout)) return inv.ExitStatus();
  const std::string layout_display = DisplayPath(layout);
  std::vector<tsl::PhotoRecord> photos;
  if (!ReadPhotos(inv, &photos)) return inv.ExitStatus();
  const auto count = static_cast<std::int32_t>(photos.size());

  EnsureGuiApplication();
  tsl::TSL_SDK sdk;
  LayoutPainter painter(&sdk);
  auto fail = [&](std::int32_t code) {
    const std::string& path = painter.error_path();
    if (path.empty()) {
      inv.FileError(layout_display, code);
    } else if (code == tsl::kErrArgument) {
      // The painter refuses a picture only for the size of the frame the
      // layout gives it: the picture itself may be fine.
      inv.FileError(DisplayPath(path), code,
                    "the layout draws this picture in a frame too large to draw (" +
                        layout_display + ")");
    } else if (code == tsl::kErrFile) {
      // The painter could not read a photo or one of the layout's own pictures.
      inv.FileError(DisplayPath(path), code,
                    platform::PathExists(path)
                        ? "cannot read the picture (not a JPEG or picture format this tool reads?)"
                        : "the picture does not exist (named by " + layout_display + ")");
    } else {
      inv.FileError(DisplayPath(path), code);
    }
    return inv.ExitStatus();
  };
  if (std::int32_t code = sdk.OpenLayout(layout.c_str()); code != tsl::kOk) return fail(code);
  tsl::ChannelRecord channel;
  channel.mode = tsl::kModeDeviceResolution;
  channel.device_resolution = dpi;
  for (std::int32_t selector : {0, 1}) {
    if (std::int32_t code = sdk.SetConversion(selector, &channel); code != tsl::kOk) {
      return fail(code);
    }
  }
  if (std::int32_t code = sdk.SetCallbacks(&painter); code != tsl::kOk) return fail(code);

  if (!print) {
    std::int32_t size[2] = {};
    if (std::int32_t code = sdk.GetOutputSize(size, 1, count, photos.data()); code != tsl::kOk) {
      return fail(code);
    }
    if (size[0] < 1 || size[1] < 1 || std::int64_t{size[0]} * size[1] > kMaxPixels) {
      inv.FileError(layout_display, tsl::kErrArgument,
                    "the layout's drawing is " + std::to_string(size[1]) + " x " +
                        std::to_string(size[0]) + " pixels, which cannot be drawn");
      return inv.ExitStatus();
    }
    QImage canvas(size[1], size[0], QImage::Format_RGB32);
    if (canvas.isNull()) return fail(tsl::kErrUnexpected);
    canvas.fill(Qt::white);
    painter.SetCanvas(&canvas);
    const std::int32_t code = sdk.DrawAll(count, photos.data(), nullptr);
    painter.SetCanvas(nullptr);
    if (code != tsl::kOk) return fail(code);
    if (!SavePng(canvas, out)) {
      inv.FileError(out, tsl::kErrFile, "cannot write the picture");
      return inv.ExitStatus();
    }
    Report(inv, out, 0, canvas.size());
    return inv.ExitStatus();
  }

  std::vector<WrittenPage> written;
  painter.SetPageSink([&](std::int32_t number, const QImage& page) {
    const std::string path = PagePath(out, number);
    if (std::int64_t{page.width()} * page.height() > kMaxPixels || !SavePng(page, path)) {
      return false;
    }
    written.push_back({path, number, page.size()});
    return true;
  });
  const std::int32_t code = sdk.Print(count, photos.data(), nullptr, &settings);
  if (code != tsl::kOk) {
    // The pages of a failed print are no print: take them away again, and
    // report none of them as written.
    for (const WrittenPage& page : written) std::remove(page.path.c_str());
    if (code == tsl::kErrFile && painter.error_path().empty()) {
      inv.FileError(PagePath(out, static_cast<std::int32_t>(written.size()) + 1), code,
                    "cannot write the page");
      return inv.ExitStatus();
    }
    if (code == tsl::kErrArgument && painter.error_path().empty()) {
      inv.FileError(layout_display, code,
                    "the layout cannot be cut into pages of --min-page to --max-page dots "
                    "(or has no length to print)");
      return inv.ExitStatus();
    }
    return fail(code);
  }
  for (const WrittenPage& page : written) Report(inv, page.path, page.number, page.size);
  return inv.ExitStatus();
}

#else

int RunRender(Invocation& inv) {
  inv.FileError(inv.operands()[0], tsl::kErrUnexpected, "this build of the tool cannot draw");
  return inv.ExitStatus();
}

#endif  // LAYOUTDESK_HAVE_QTGUI

}  // namespace

extern const Command kRenderCommand;
const Command kRenderCommand = {
    .name = "render",
    .operands = "LAYOUT.usd [PHOTO...]",
    .min_operands = 1,
    .max_operands = kUnlimited,
    .options = kRenderOptions,
    .summary = "draws a layout filled with photos into PNG pictures",
    .help =
        "Opens LAYOUT.usd, puts PHOTO 1, 2, ... (JPEG) into its photo slots 1, 2, ... and\n"
        "draws it through the SDK's drawing callbacks: photos placed in their frames\n"
        "(fit, crop, anchor, rotation; turned to suit their slot where the layout asks),\n"
        "the layout's own pictures, lines and texts with their fonts, colours and\n"
        "text stamps. Photos are decoded at about the size they are drawn.\n"
        "Without --print it writes the preview (output channel 1) to OUT.png. With\n"
        "--print it prints on output channel 0 and writes one PNG a page, OUT-1.png,\n"
        "OUT-2.png, ...: a long roll is cut into pages of at most --max-page and at\n"
        "least --min-page device dots, each page drawn in bands of --band dots (band\n"
        "<= min-page <= max-page). Slots without a photo stay empty; texts that refer\n"
        "to them are left out. Prints one line per picture written:\n"
        "  PATH: [page N, ]WIDTH x HEIGHT\n"
        "or with --json {\"path\", [\"page\",] \"width\", \"height\"}. A layout or photo\n"
        "that cannot be read, a print that cannot be cut into pages (6100), a\n"
        "picture the layout puts in a frame too large to draw (6100) or a picture\n"
        "that cannot be written is an error; a failed print leaves none of its pages\n"
        "behind.\n",
    .run = RunRender,
};

}  // namespace cli
