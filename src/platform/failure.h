#pragma once
// How the platform reports a failure: a fixed kind, what the system or a library said in its own
// words, and the few values a message needs. The platform words nothing for the user: the layers
// above show a Failure in the program's words (pdf/platform_messages.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/image_format.h"

namespace platform {

enum class Fault : std::uint8_t {
    // Pictures: decoding, encoding and rasterising.
    EmptyImage,         // no bytes to decode, or no pixels to encode
    InconsistentImage,  // pixels that do not fill the stated size
    ImageTooHeavy,      // more bytes than the decoder can take
    ImageTooLarge,      // more pixels than a picture may have (`width` × `height` as the file claims)
    NotOfFormat,        // bytes not of the asked `format`
    NoSuchPicture,      // a `format` file without picture `picture` (0-based)
    NoPicture,          // a file that holds no picture at all
    NoPixels,           // a picture of no width or no height
    UnreadableImage,    // the decoder refused the bytes (of `format`, when known)
    UnsupportedImage,   // a kind of picture the decoder does not handle
    UnexpectedSize,     // a picture of another size than the one its container states
    DamagedImage,       // a picture that decodes only with parts made up
    EncodingFailed,     // the encoder refused the pixels
    UnreadableDrawing,  // a vector drawing the rasteriser cannot parse
    DrawingFailed,      // the rasteriser could not draw it
    SizeRefused,        // a raster size out of the rasteriser's range
    // The window's textures.
    TextureRefused,     // the graphics driver refused the pixels
    TextureUnavailable, // no texture could be made
    TextureMissing,     // an update of a texture that was moved from
    // Printing.
    PrinterNotFound,    // no such queue
    PrinterRefused,     // the queue or the print server refused the job
    PrintServer,        // the print server could not be asked or failed in a job
    WrongPageSize,      // a page of another size than the job's
    // Libraries, the toolkit and the window.
    LibraryNotLoaded,   // a shared library that cannot be loaded
    ToolkitUnavailable, // GTK cannot be started (no display?)
    ToolkitRefused,     // GTK or GDK refused to make what was asked
    WindowSystem,       // the window system cannot be started
    WindowCreation,     // the window cannot be made
};

struct Failure {
    Fault fault;
    std::string detail{};                  // the system's or a library's own words; empty without any
    std::optional<ImageFormat> format{};   // the picture format concerned, when one is
    std::uint64_t width = 0;               // ImageTooLarge: the size the file claims
    std::uint64_t height = 0;
    std::size_t picture = 0;               // NoSuchPicture: the 0-based index asked for
};

}  // namespace platform
