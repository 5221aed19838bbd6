#!/usr/bin/env python3
"""Writes a one-page PDF showing one picture over the whole page, for the real-window tests.

  image_pdf.py <out.pdf> <width pt> <height pt> <picture.pnm> [raw|flate]
  image_pdf.py <out.pdf> <width pt> <height pt> --photo <pixels wide> <pixels high> [raw|flate]

The picture is a binary PGM or PPM (pdftoppm's output), or with --photo a generated photograph-like
RGB picture. The samples are stored raw (uncompressed) or Flate-compressed.
"""
import math
import sys
import zlib


def read_pnm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    magic, width, height = parts[0], int(parts[1]), int(parts[2])
    components = {b"P5": 1, b"P6": 3}[magic]
    return width, height, components, parts[4][: width * height * components]


def photo(width, height):
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            wave = math.sin(x / 23.0) * math.cos(y / 31.0)
            for c in range(3):
                rows.append(int(128 + 90 * wave + 30 * math.sin((x + y + 40 * c) / 17.0)) & 0xFF)
    return width, height, 3, bytes(rows)


def main():
    out, page_w, page_h = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    if sys.argv[4] == "--photo":
        width, height, components, samples = photo(int(sys.argv[5]), int(sys.argv[6]))
        rest = sys.argv[7:]
    else:
        width, height, components, samples = read_pnm(sys.argv[4])
        rest = sys.argv[5:]
    flate = rest and rest[0] == "flate"
    data = zlib.compress(samples) if flate else samples
    space = "/DeviceGray" if components == 1 else "/DeviceRGB"
    content = b"q %g 0 0 %g 0 0 cm /Im Do Q" % (page_w, page_h)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %g %g] /Resources << /XObject << /Im 4 0 R >> >> "
        b"/Contents 5 0 R >>" % (page_w, page_h),
        b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace %s /BitsPerComponent 8%s "
        b"/Length %d >>\nstream\n" % (width, height, space.encode(), b" /Filter /FlateDecode" if flate else b"", len(data))
        + data + b"\nendstream",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
    ]
    pdf = bytearray(b"%PDF-1.7\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        pdf += b"%010d 00000 n \n" % offset
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    open(out, "wb").write(pdf)


main()
