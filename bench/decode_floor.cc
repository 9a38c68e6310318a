// SPDX-License-Identifier: Apache-2.0
// The floor of what listing a folder of layouts must do: decode each
// thumbnail named on the command line at 1/8 scale with libjpeg, in one
// process, and keep nothing. list_compare times "layoutdesk-cli list"
// against this program on the same thumbnails.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

struct Failure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1); }

// Decodes `path` at 1/8 scale; false when it is no readable JPEG.
bool Decode(const char* path, std::vector<JSAMPLE>* row) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  jpeg_decompress_struct info{};
  Failure failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = Fail;
  bool ok = false;
  if (setjmp(failure.jump) == 0) {
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    row->resize(static_cast<std::size_t>(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row->data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    ok = true;
  }
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<JSAMPLE> row;
  for (int i = 1; i < argc; ++i) {
    if (!Decode(argv[i], &row)) {
      std::fprintf(stderr, "decode_floor: cannot decode %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
