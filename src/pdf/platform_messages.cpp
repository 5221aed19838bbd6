/*
 * Words a platform failure for the reader: a switch on the fault picks the text and fills in the
 * failure's format, size, picture number or detail. Small helpers settle how the library's own
 * words are used: in place of the program's, after them in brackets, or left out. The resulting
 * string also serves as the message of the application error. Nothing is kept between calls.
 */
#include "pdf/platform_messages.h"

#include <fmt/format.h>

namespace pdf {

namespace {

// A failure without a format, or with a value outside the enumeration, gives "?", so the result
// can go into a message without a null check.
const char* format_name(std::optional<platform::ImageFormat> format) {
    if (!format) return "?";
    switch (*format) {
        case platform::ImageFormat::Png: return "PNG";
        case platform::ImageFormat::Jpeg: return "JPEG";
        case platform::ImageFormat::Bmp: return "BMP";
        case platform::ImageFormat::WebP: return "WebP";
        case platform::ImageFormat::Tiff: return "TIFF";
    }
    return "?";
}

// The library's own words, or `fallback` when it gave none.
std::string detail_or(const platform::Failure& failure, const char* fallback) {
    return failure.detail.empty() ? std::string(fallback) : failure.detail;
}

// A reason followed by the library's words in brackets, when it gave any.
std::string with_detail(std::string reason, const std::string& detail) {
    return detail.empty() ? reason : fmt::format("{} ({})", reason, detail);
}

// TIFF and WebP pictures have decoders of their own, whose refusals name the format; the others'
// decoder words its refusals itself.
std::string unreadable_image(const platform::Failure& failure) {
    // A TIFF refusal keeps the program's words in front, so the detail "x" gives "image TIFF
    // illisible (x)". A WebP refusal with a detail goes on to the last line and is shown as that
    // detail alone.
    if (failure.format == platform::ImageFormat::Tiff) return with_detail("image TIFF illisible", failure.detail);
    if (failure.format == platform::ImageFormat::WebP && failure.detail.empty()) return "image WebP illisible";
    return detail_or(failure, "image illisible");
}

}  // namespace

std::string describe_platform_failure(const platform::Failure& failure) {
    using platform::Fault;
    // Worked out before the switch because many of the cases need it; the faults that have no
    // format simply ignore it.
    const char* format = format_name(failure.format);
    switch (failure.fault) {
        case Fault::EmptyImage: return "image vide";
        case Fault::InconsistentImage: return "image incohérente";
        case Fault::ImageTooHeavy: return "image trop volumineuse";
        case Fault::ImageTooLarge: return fmt::format("image trop grande ({} × {} pixels)", failure.width, failure.height);
        case Fault::NotOfFormat: return fmt::format("pas une image {}", format);
        // Pictures are counted from 0 in the failure and from 1 in the message: picture 0 is
        // reported as "n° 1".
        case Fault::NoSuchPicture: return fmt::format("image {} sans image n° {}", format, failure.picture + 1);
        case Fault::NoPicture: return fmt::format("image {} sans image", format);
        case Fault::NoPixels: return fmt::format("image {} sans pixels", format);
        case Fault::UnreadableImage: return unreadable_image(failure);
        case Fault::UnsupportedImage: return with_detail(fmt::format("image {} non prise en charge", format), failure.detail);
        case Fault::UnexpectedSize: return fmt::format("taille de l'image {} différente de celle annoncée", format);
        case Fault::DamagedImage: return fmt::format("image {} endommagée", format);
        case Fault::EncodingFailed: return with_detail(fmt::format("encodage {} impossible", format), failure.detail);
        case Fault::UnreadableDrawing: return detail_or(failure, "SVG illisible");
        case Fault::DrawingFailed: return detail_or(failure, "rendu SVG impossible");
        case Fault::SizeRefused: return "taille d'image refusée";
        case Fault::TextureRefused: return "texture OpenGL refusée";
        case Fault::TextureUnavailable: return "texture OpenGL indisponible";
        case Fault::TextureMissing: return "texture absente";
        case Fault::PrinterNotFound: return detail_or(failure, "imprimante introuvable");
        case Fault::PrinterRefused:
        case Fault::PrintServer: return detail_or(failure, "erreur inconnue");
        case Fault::WrongPageSize: return "taille de page";
        // The detail is the whole message here, with no fallback wording in front of it or in its
        // place.
        case Fault::LibraryNotLoaded: return failure.detail;
        case Fault::ToolkitUnavailable: return "GTK cannot be initialised (no display?)";
        case Fault::ToolkitRefused: return failure.detail;
        case Fault::WindowSystem: return "initialisation de GLFW : " + failure.detail;
        case Fault::WindowCreation: return "création de la fenêtre : " + failure.detail;
    }
    // Reached for a fault value that none of the cases names.
    return failure.detail;
}

pdf::AppError platform_error(const platform::Failure& failure) {
    return pdf::AppError::message(describe_platform_failure(failure));
}

}  // namespace pdf
