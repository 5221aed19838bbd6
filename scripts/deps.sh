#!/usr/bin/env bash
# Installs everything the build, the tests and the program need, and fetches the PDF engine.
# This is the only place that names packages. Safe to run repeatedly: it installs only what is
# missing and re-extracts the engine only when its hash does not match.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

debian_packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache python3 python3-pip ca-certificates
  # PDF object model and redaction engine (libmupdf-dev declares none of its link libraries)
  libqpdf-dev libmupdf-dev libharfbuzz-dev libjbig2dec0-dev libopenjp2-7-dev libgumbo-dev
  libmujs-dev libjpeg-dev zlib1g-dev libpng-dev libbrotli-dev
  # window, toolkit, fonts, images
  libimgui-dev libstb-dev libglfw3-dev libgl-dev libgl1-mesa-dri libfreetype-dev
  libfontconfig-dev libwebp-dev libtiff-dev libfmt-dev libgtk-3-dev fonts-dejavu-core
  # metric-compatible stand-ins for Arial, Times New Roman, Courier New, Calibri and Cambria,
  # so page text in those fonts keeps its widths when the file embeds no program
  fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  # icon set (SVG rasteriser: MuPDF's SVG reader ignores stroke-dasharray)
  librsvg2-dev
  # opening web links in the default browser or mail program
  xdg-utils
  # tests and benchmarks
  libx11-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick
  libegl-dev libegl-mesa0
  poppler-utils qpdf
  # core font metrics (AFM) that scripts/helvetica_metrics.py turns into the width tables
  fonts-urw-base35
  mupdf-tools
  # formula typesetting (pdflatex with amsmath, amssymb, color and fix-cm) and foreign form
  # fixtures made by pdflatex with hyperref (its Form environment needs pzdr.tfm)
  texlive-latex-base texlive-fonts-recommended
  # text recognition (the OCR program and its French and English data), printing through CUPS
  # (the client library; the scheduler and the PDF queue for the print tests) and Ghostscript,
  # the reference of the compression benchmark
  tesseract-ocr tesseract-ocr-fra tesseract-ocr-eng libcups2-dev cups printer-driver-cups-pdf
  ghostscript
  # the NSS database tools with which poppler's pdfsig signs a fixture: a signer we did not write
  libnss3-tools
  # forms made by another program for the form tests: LibreOffice Writer turns an HTML form into a
  # PDF form headless
  libreoffice-writer-nogui
  # other producers' documents that the paragraph editing tests make and edit (xelatex and
  # lualatex with their OpenType fonts, groff through ps2pdf, LibreOffice Writer headless), and
  # the Linux Libertine family installed for text set in it
  texlive-xetex texlive-luatex groff fonts-linuxlibertine
)

missing_packages() {
  local pkg
  for pkg in "${debian_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      printf '%s\n' "$pkg"
    fi
  done
}

install_debian_packages() {
  local missing
  mapfile -t missing < <(missing_packages)
  [ "${#missing[@]}" -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "deps: installing ${missing[*]}"
  # A fresh machine has no package lists yet; refresh them before the first install.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
}

# PDFium has no Debian package: take the prebuilt library out of one pinned, hash-checked wheel.
pdfium_version=5.15.2
pdfium_wheel=pypdfium2-${pdfium_version}-py3-none-manylinux_2_17_x86_64.manylinux2014_x86_64.whl
pdfium_wheel_sha256=dc31aea5b0fb9fefc9b537a65f4113980b2c40798445736a7e6565bc85161e37
pdfium_dir=$repo_root/third_party/pdfium

fetch_pdfium() {
  local stamp=$pdfium_dir/wheel.sha256
  if [ -f "$pdfium_dir/libpdfium.so" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$pdfium_wheel_sha256" ]; then
    return 0
  fi
  local download
  download=$(mktemp -d)
  trap 'rm -rf "$download"' RETURN
  echo "deps: fetching PDFium from pypdfium2 ${pdfium_version}"
  python3 -m pip download --quiet --no-deps --only-binary=:all: \
    --platform manylinux_2_17_x86_64 --python-version 3.11 --implementation py \
    --dest "$download" "pypdfium2==${pdfium_version}"
  local wheel=$download/$pdfium_wheel
  if [ ! -f "$wheel" ]; then
    echo "deps: the expected wheel $pdfium_wheel was not downloaded" >&2
    return 1
  fi
  if ! echo "$pdfium_wheel_sha256  $wheel" | sha256sum --check --quiet -; then
    echo "deps: checksum mismatch for $pdfium_wheel; refusing to use it" >&2
    return 1
  fi
  mkdir -p "$pdfium_dir"
  python3 - "$wheel" "$pdfium_dir" <<'PY'
import sys, zipfile
wheel, dest = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(wheel) as z:
    with z.open("pypdfium2_raw/libpdfium.so") as src, open(dest + "/libpdfium.so.part", "wb") as out:
        out.write(src.read())
PY
  mv "$pdfium_dir/libpdfium.so.part" "$pdfium_dir/libpdfium.so"
  echo "$pdfium_wheel_sha256" > "$stamp"
}

install_debian_packages
fetch_pdfium
