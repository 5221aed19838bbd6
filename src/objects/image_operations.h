#pragma once
// Operations on the images of a document's pages: placing a picture, changing one image object
// (moving, resizing, turning, deleting it), reading its pixels, and writing every image to files.
// Each change is one undo step, made through the engine with the page's content protected around
// it; a refusal of the arguments happens before anything is recorded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/engine_handles.h"
#include "pdf/page_elements.h"
#include "platform/image_codec.h"

class Document;

namespace objects {

// Places the picture as a new image object filling `box` (page space, points), drawn on top,
// one undo step. "Dimensions d'image invalides." when a side of the box is under 1 point.
pdf::Status insert_image(Document& document, std::size_t page, platform::RgbaImage image, const pdf::Rect& box);
// The picture of an image file (format chosen by the extension) placed as insert_image does;
// "Impossible de lire l'image {path}" over the reason when it cannot be read or decoded.
pdf::Status insert_image_file(Document& document, std::size_t page, const std::filesystem::path& path,
                              const pdf::Rect& box);

// Changes of one image object: "Cet objet n'est pas une image." for another kind of object, the
// engine's error past the page's list. Non-finite values are refused before anything changes.

// Moves the image by (dx, dy) points.
pdf::Status move_image(Document& document, std::size_t page, std::uint64_t object, float dx, float dy);
// Maps the image's box onto `target` (each side at least 2 points, else "Dimensions d'image
// invalides."); an image turned by an odd angle keeps its proportions, centred on the target.
pdf::Status resize_image(Document& document, std::size_t page, std::uint64_t object, const pdf::Rect& target);
// Turns the image about its box's centre to the absolute angle `degrees` (the shorter way);
// returns its new box. A turn under 0.05° changes nothing but is still one undo step.
pdf::Result<pdf::Rect> rotate_image(Document& document, std::size_t page, std::uint64_t object, float degrees);
pdf::Status delete_image(Document& document, std::size_t page, std::uint64_t object);

// An image object's pixels as the page shows them (mask and colour space applied), one pixel
// per image pixel. Reads only: the document's bytes, generation and modified flag stay as they
// were.
pdf::Result<platform::RgbaImage> image_bitmap(const Document& document, std::size_t page, std::uint64_t object);
// The same for an image object of a page loaded from this document.
pdf::Result<platform::RgbaImage> image_object_bitmap(const Document& document, FPDF_PAGE page,
                                                     FPDF_PAGEOBJECT object);

// Writes every image of the document's pages as "page-{:03}-image-{:03}.png" files into
// `folder` (created with its parents), leaving out images narrower than `min_width` or lower
// than `min_height` pixels and, with `dedupe`, repeats of an image already written; a name
// already taken gets " (2)", " (3)" … Returns the paths written, in order. Reads only.
// "Écriture de {} impossible : {}" when a file cannot be written.
pdf::Result<std::vector<std::filesystem::path>> extract_images(const Document& document,
                                                               const std::filesystem::path& folder,
                                                               std::uint32_t min_width, std::uint32_t min_height,
                                                               bool dedupe);

}  // namespace objects
