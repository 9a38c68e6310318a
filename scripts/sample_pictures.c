// SPDX-License-Identifier: Apache-2.0
/* Draws the JPEG pictures of the sample layouts in resources/samples: the
 * layout thumbnails (small pictures of each page), the camera thumbnail and
 * the fixed pictures the layouts place, and a few photos to render them with
 * (PHOTOS). Run by scripts/make-sample-pictures.sh; the output is committed,
 * so this only runs again when a picture changes.
 * Each picture is a background and a few flat shapes, so the files stay a few
 * kilobytes, and the output is the same byte for byte on every run. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

enum ShapeKind { kEnd, kRect, kEllipse, kFrame };

/* Coordinates are thousandths of the picture's width and height. */
struct Shape {
  enum ShapeKind kind;
  int x0, y0, x1, y1;
  unsigned char r, g, b;
};

struct Picture {
  const char* path; /* below the samples folder */
  int width, height;
  unsigned char r, g, b; /* background */
  struct Shape shapes[12];
};

#define PHOTO 170, 178, 186 /* the grey of an empty photo slot */

static const struct Picture kPictures[] = {
    /* SPRING: 4x6 borderless, two photos, a blossom picture and a date. */
    {"SPRING/THUMB.JPG", 96, 148, 250, 228, 232,
     {{kRect, 50, 40, 950, 483, PHOTO},
      {kRect, 50, 515, 950, 845, PHOTO},
      {kEllipse, 50, 865, 435, 965, 236, 120, 150},
      {kRect, 560, 885, 950, 958, 60, 90, 40},
      {kEnd}}},
    {"SPRING/BLOSSOM.JPG", 124, 50, 250, 228, 232,
     {{kEllipse, 20, 80, 300, 900, 236, 120, 150},
      {kEllipse, 260, 150, 520, 850, 242, 160, 180},
      {kEllipse, 480, 60, 760, 920, 230, 100, 140},
      {kEllipse, 720, 200, 980, 800, 246, 190, 205},
      {kEllipse, 110, 400, 210, 600, 250, 220, 120},
      {kEllipse, 570, 400, 670, 600, 250, 220, 120},
      {kEnd}}},
    /* POSTCARD: postcard, standard margins, one photo, a stamp and a line. */
    {"POSTCARD/THUMB.JPG", 144, 98, 255, 255, 250,
     {{kRect, 60, 90, 560, 910, PHOTO},
      {kRect, 800, 90, 940, 330, 40, 90, 160},
      {kRect, 620, 600, 940, 615, 90, 90, 90},
      {kRect, 620, 750, 940, 765, 90, 90, 90},
      {kEnd}}},
    {"POSTCARD/STAMP.JPG", 56, 68, 255, 255, 255,
     {{kFrame, 0, 0, 1000, 1000, 200, 40, 40},
      {kRect, 120, 100, 880, 900, 40, 90, 160},
      {kEllipse, 300, 250, 700, 580, 250, 210, 60},
      {kRect, 120, 700, 880, 900, 30, 120, 60},
      {kEnd}}},
    /* ALBUM: A4 with wide margins, a grid of four photos (two share slot 3). */
    {"ALBUM/THUMB.JPG", 100, 142, 248, 246, 238,
     {{kRect, 60, 60, 940, 120, 90, 60, 40},
      {kRect, 60, 160, 485, 470, PHOTO},
      {kRect, 515, 160, 940, 470, PHOTO},
      {kRect, 60, 510, 485, 820, PHOTO},
      {kRect, 515, 510, 940, 820, PHOTO},
      {kRect, 60, 860, 940, 868, 90, 60, 40},
      {kRect, 300, 900, 700, 950, 140, 120, 100},
      {kEnd}}},
    {"ALBUM/CORNER.JPG", 64, 64, 248, 246, 238,
     {{kRect, 0, 0, 1000, 220, 90, 60, 40},
      {kRect, 0, 0, 220, 1000, 90, 60, 40},
      {kEllipse, 330, 330, 700, 700, 200, 150, 80},
      {kEnd}}},
    /* TRAVEL_1: camera layout set of two 4x6 layouts. */
    {"TRAVEL_1/DSCTHUMB.JPG", 160, 120, 30, 60, 110,
     {{kRect, 100, 150, 460, 850, 250, 250, 245},
      {kRect, 540, 150, 900, 850, 250, 250, 245},
      {kRect, 140, 200, 420, 620, PHOTO},
      {kRect, 580, 200, 860, 480, PHOTO},
      {kRect, 580, 520, 860, 800, PHOTO},
      {kEnd}}},
    {"TRAVEL_1/TRAVELA.JPG", 96, 148, 250, 250, 245,
     {{kRect, 60, 60, 940, 760, PHOTO},
      {kRect, 0, 800, 1000, 1000, 30, 60, 110},
      {kEllipse, 700, 830, 940, 970, 250, 200, 60},
      {kEnd}}},
    {"TRAVEL_1/TRAVELB.JPG", 148, 96, 250, 250, 245,
     {{kRect, 40, 60, 480, 800, PHOTO},
      {kRect, 520, 60, 960, 800, PHOTO},
      {kRect, 300, 860, 700, 940, 30, 60, 110},
      {kEnd}}},
    {"TRAVEL_1/HORIZON.JPG", 160, 40, 30, 60, 110,
     {{kRect, 0, 600, 1000, 1000, 20, 110, 150},
      {kEllipse, 760, 150, 900, 700, 250, 200, 60},
      {kRect, 80, 400, 300, 480, 250, 250, 245},
      {kEnd}}},
    /* PHOTOS: stand-in photos to fill the photo slots with (render): one
     * landscape, one portrait, one square, at sizes a small camera gives. */
    {"PHOTOS/LAKE.JPG", 640, 480, 150, 200, 235,
     {{kEllipse, 640, 120, 820, 360, 250, 235, 150},
      {kRect, 0, 520, 1000, 1000, 40, 100, 150},
      {kEllipse, -200, 380, 450, 700, 70, 120, 70},
      {kEllipse, 380, 420, 1200, 680, 90, 140, 80},
      {kRect, 180, 700, 420, 730, 230, 240, 245},
      {kEnd}}},
    {"PHOTOS/TREE.JPG", 480, 640, 200, 225, 245,
     {{kRect, 0, 800, 1000, 1000, 90, 150, 70},
      {kRect, 440, 500, 560, 860, 110, 75, 45},
      {kEllipse, 150, 120, 850, 640, 50, 130, 60},
      {kEllipse, 260, 60, 700, 400, 70, 150, 70},
      {kEnd}}},
    {"PHOTOS/SUNSET.JPG", 560, 560, 240, 150, 90,
     {{kRect, 0, 0, 1000, 300, 200, 110, 120},
      {kEllipse, 300, 380, 700, 780, 250, 220, 110},
      {kRect, 0, 620, 1000, 1000, 40, 50, 90},
      {kRect, 320, 680, 680, 700, 250, 200, 110},
      {kRect, 400, 760, 600, 775, 250, 200, 110},
      {kEnd}}},
};

static void Put(unsigned char* rgb, int width, int x, int y, const struct Shape* s) {
  unsigned char* p = rgb + 3 * (y * width + x);
  p[0] = s->r;
  p[1] = s->g;
  p[2] = s->b;
}

static void Draw(const struct Picture* picture, unsigned char* rgb) {
  const int w = picture->width, h = picture->height;
  for (int i = 0; i < w * h; ++i) {
    rgb[3 * i] = picture->r;
    rgb[3 * i + 1] = picture->g;
    rgb[3 * i + 2] = picture->b;
  }
  for (const struct Shape* s = picture->shapes; s->kind != kEnd; ++s) {
    const int x0 = s->x0 * w / 1000, x1 = s->x1 * w / 1000;
    const int y0 = s->y0 * h / 1000, y1 = s->y1 * h / 1000;
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    const double rx = (x1 - x0) / 2.0, ry = (y1 - y0) / 2.0;
    /* A shape may reach past the picture's edges; only its inside is drawn. */
    for (int y = y0 > 0 ? y0 : 0; y < y1 && y < h; ++y) {
      for (int x = x0 > 0 ? x0 : 0; x < x1 && x < w; ++x) {
        int inside = 1;
        if (s->kind == kEllipse) {
          const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
          inside = dx * dx + dy * dy <= 1.0;
        } else if (s->kind == kFrame) {
          inside = x < x0 + 3 || x >= x1 - 3 || y < y0 + 3 || y >= y1 - 3;
        }
        if (inside) Put(rgb, w, x, y, s);
      }
    }
  }
}

static int Write(const char* folder, const struct Picture* picture) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, picture->path);
  FILE* file = fopen(path, "wb");
  if (file == NULL) {
    perror(path);
    return 1;
  }
  unsigned char* rgb = malloc((size_t)picture->width * picture->height * 3);
  if (rgb == NULL) {
    fclose(file);
    return 1;
  }
  Draw(picture, rgb);

  struct jpeg_compress_struct cinfo;
  struct jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = picture->width;
  cinfo.image_height = picture->height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 80, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = rgb + 3 * cinfo.next_scanline * picture->width;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  free(rgb);
  if (fclose(file) != 0) {
    perror(path);
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s SAMPLES_FOLDER\n", argv[0]);
    return 2;
  }
  int status = 0;
  for (size_t i = 0; i < sizeof kPictures / sizeof kPictures[0]; ++i) {
    status |= Write(argv[1], &kPictures[i]);
  }
  return status;
}
