// Document::insert_signature: the remembered signature placed on a page as an image object.
#include "objects/image_operations.h"
#include "pdf/document.h"
#include "platform/image_codec.h"

namespace inserts {

pdf::Status insert_signature(Document& document, std::size_t page, const pdf::Bytes& image_bytes,
                             const pdf::Rect& box) {
    auto image = platform::decode_image(image_bytes);
    if (!image) {
        return pdf::fail(AppError::context("Impossible de lire l'image", AppError::message(image.error())));
    }
    return objects::insert_image(document, page, std::move(*image), box);
}

}  // namespace inserts
