/*
 * Decodes the signature's bytes before touching the document, so a picture that cannot be decoded
 * returns an error and changes nothing; placement is left to the general image insertion.
 */
#include "objects/signature_insert.h"

#include "objects/image_operations.h"
#include "pdf/document.h"
#include "pdf/platform_messages.h"
#include "platform/image_codec.h"

namespace objects {

pdf::Status insert_signature(Document& document, std::size_t page, const pdf::Bytes& image_bytes,
                             const pdf::Rect& box) {
    auto image = platform::decode_image(image_bytes);
    if (!image) {
        return pdf::fail(pdf::AppError::context("Impossible de lire l'image", pdf::platform_error(image.error())));
    }
    return objects::insert_image(document, page, std::move(*image), box);
}

}  // namespace objects
