#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpora of the photo-metadata and text-stamp fuzz targets.

Usage: make-fuzz-seeds.py [repository root]. Rewrites fuzz/corpus/exif_fuzz
and fuzz/corpus/stamp_fuzz with small JPEG and TIFF files built entry by
entry and with texts that use every stamp code.
"""
import os
import struct
import sys


class Tiff:
    """A TIFF structure: IFD0 (+ Exif pointer), IFD1, Exif IFD, then values."""

    def __init__(self, little=True):
        self.e = '<' if little else '>'
        self.dirs = ([], [], [])

    def add(self, d, tag, typ, count, value):
        self.dirs[d].append((tag, typ, count, value))
        return self

    def ascii(self, d, tag, text):
        b = text.encode() + b'\0'
        return self.add(d, tag, 2, len(b), b)

    def short(self, d, tag, v):
        return self.add(d, tag, 3, 1, struct.pack(self.e + 'H', v))

    def rational(self, d, tag, n, den, typ=5):
        fmt = 'ii' if typ == 10 else 'II'
        return self.add(d, tag, typ, 1, struct.pack(self.e + fmt, n, den))

    def undefined(self, d, tag, b):
        return self.add(d, tag, 7, len(b), b)

    def build(self):
        e = self.e
        ifd0 = list(self.dirs[0])
        size = lambda n: 2 + 12 * n + 4
        has_exif = bool(self.dirs[2])
        ifd1_at = 8 + size(len(ifd0) + (1 if has_exif else 0))
        exif_at = ifd1_at + (size(len(self.dirs[1])) if self.dirs[1] else 0)
        data_at = exif_at + (size(len(self.dirs[2])) if has_exif else 0)
        if has_exif:
            ifd0.append((34665, 4, 1, struct.pack(e + 'I', exif_at)))
        out = bytearray((b'II' if e == '<' else b'MM') + struct.pack(e + 'HI', 42, 8))
        data = bytearray()

        def write(entries, nxt):
            out.extend(struct.pack(e + 'H', len(entries)))
            for tag, typ, count, value in entries:
                out.extend(struct.pack(e + 'HHI', tag, typ, count))
                if len(value) <= 4:
                    out.extend(value.ljust(4, b'\0'))
                else:
                    out.extend(struct.pack(e + 'I', data_at + len(data)))
                    data.extend(value + (b'\0' if len(value) % 2 else b''))
            out.extend(struct.pack(e + 'I', nxt))

        write(ifd0, ifd1_at if self.dirs[1] else 0)
        if self.dirs[1]:
            write(self.dirs[1], 0)
        if has_exif:
            write(self.dirs[2], 0)
        return bytes(out + data)


def segment(marker, data):
    return bytes([0xFF, marker]) + struct.pack('>H', len(data) + 2) + data


def jpeg(*segments):
    return b'\xFF\xD8' + b''.join(segments) + segment(0xDB, bytes(65)) + b'\xFF\xD9'


def camera(little=True):
    t = Tiff(little)
    t.short(0, 262, 2).ascii(0, 272, 'Seed Camera').ascii(0, 306, '2004:01:02 03:04:05')
    t.short(1, 259, 6)
    t.rational(2, 33434, 1, 250).rational(2, 33437, 28, 10).short(2, 34855, 200)
    t.undefined(2, 36864, b'0220').ascii(2, 36867, '2003:05:07 12:00:00')
    t.ascii(2, 36868, '2003:05:07 12:00:01').rational(2, 37377, 7, 1, typ=10)
    t.rational(2, 37378, 5, 1).short(2, 37385, 1)
    return t


def block(little=True):
    e = '<' if little else '>'
    entries = [(257, b'\xFF\0\0\0'), (258, b'\x81\0\0\0'), (263, b'\x80\x81\x82\0')]
    out = b'QuilTag\0' + b'0250' + struct.pack(e + 'HH', 0, len(entries))
    return out + b''.join(struct.pack(e + 'H', t) + v for t, v in entries)


def maker_note(little=True):
    e = '<' if little else '>'
    head = b'SEED\0' + struct.pack(e + 'HH', 0, 1)
    entry = struct.pack(e + 'HHII', 0x0E00, 7, 30, 12)
    return head + entry + block(little)


def exif_seg(tiff):
    return segment(0xE1, b'Exif\0\0' + tiff)


JFIF = segment(0xE0, b'JFIF\0\1\2\0\0\1\0\1\0\0')
ICC = segment(0xE2, b'ICC_PROFILE\0\1\1' + bytes(16))


def exif_seeds():
    with_note = camera().undefined(2, 37500, maker_note())
    grey = camera(False).short(0, 262, 1)
    tagged = camera().undefined(0, 50341, block())
    return {
        'exif_le.jpg': jpeg(exif_seg(camera().build())),
        'exif_be.jpg': jpeg(exif_seg(camera(False).build())),
        'jfif_exif.jpg': jpeg(JFIF, exif_seg(camera().build())),
        'icc_exif.jpg': jpeg(exif_seg(camera().build()), ICC),
        'maker_note.jpg': jpeg(exif_seg(with_note.build())),
        'tag_50341.jpg': jpeg(exif_seg(tagged.build())),
        'kdqtg.jpg': jpeg(exif_seg(camera().build()), segment(0xE6, b'KDQTG\0' + with_note.build())),
        'picture_info.jpg': jpeg(JFIF, segment(0xEC, b'[picture info]\r\nType=ZM40\r\nShutter=8000\r\n'
                                               b'Flash=1\r\nAperture=2\r\nFNumber=2.8\r\n[end]\r\n')),
        'rgb.tif': camera().build(),
        'grey.tif': grey.build(),
        'maker_note.tif': with_note.build(),
    }


def stamp_seeds():
    return {
        'dates.txt': b'%Y.%L.%D %y/%l/%d %G %g %W %w',
        'times.txt': b'%H:%M:%S %h:%m:%s %T %t',
        'photo.txt': b'No.%N (%n) %f %F',
        'shooting.txt': b'%E %U %I %C flash %A',
        'escapes.txt': b'100%% %" %Q end %',
        'long.txt': b'%F%F%F%F %C%C%C%C',
    }


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    write(os.path.join(root, 'fuzz', 'corpus', 'exif_fuzz'), exif_seeds())
    write(os.path.join(root, 'fuzz', 'corpus', 'stamp_fuzz'), stamp_seeds())


if __name__ == '__main__':
    main()
