#pragma once
// Reading images and page objects for the selection: which image lies under a point, and how far
// an object is turned. Nothing is changed.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pdf/app_error.h"
#include "pdf/page_elements.h"

class Document;

namespace objects {

// The image drawn last under a page point; images covering more than 0.8 of the page are
// passed over unless `allow_large_images` (the window's selection filter is "Images").
pdf::Result<std::optional<pdf::ObjectHit>> image_at(const Document& document, std::size_t page, float x, float y,
                                                    bool allow_large_images);
// The rotation of an image object in degrees, in (−180, 180], below 0.05 read as 0; "Cet objet
// n'est pas une image." for another kind of object.
pdf::Result<float> image_angle(const Document& document, std::size_t page, std::uint64_t object);
// The rotation of any page object, read from its matrix as image_angle reads it.
pdf::Result<float> object_angle(const Document& document, std::size_t page, std::uint64_t object);

}  // namespace objects
