# Every library comes from Debian's packages (scripts/deps.sh installs them); PDFium is loaded at
# run time and needs nothing at link time.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Cups REQUIRED)
find_package(JPEG REQUIRED)

pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
pkg_check_modules(FMT REQUIRED IMPORTED_TARGET fmt)
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)

# MuPDF ships static archives whose link libraries its pkg-config file does not fully list.
add_library(zoxa_mupdf INTERFACE)
target_include_directories(zoxa_mupdf INTERFACE /usr/include)
target_link_libraries(zoxa_mupdf INTERFACE
  /usr/lib/libmupdf.a /usr/lib/libmupdf-third.a
  PkgConfig::HARFBUZZ PkgConfig::FREETYPE PkgConfig::OPENJP2
  jbig2dec gumbo mujs jpeg z brotlidec brotlienc m)

# stb is header-only; the implementation is compiled once in src/platform.
set(ZOXA_STB_INCLUDE /usr/include/stb)

# Where scripts/deps.sh puts the engine library; the loader looks here after PDFIUM_LIB_PATH.
set(ZOXA_PDFIUM_DIR "${CMAKE_SOURCE_DIR}/third_party/pdfium")
