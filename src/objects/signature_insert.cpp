// Document::insert_signature: the remembered signature placed on a page as an image object.
#include "pdf/document.h"
#include "pdf/platform_messages.h"
#include "platform/image_codec.h"

pdf::Status Document::insert_signature(std::size_t page, const pdf::Bytes& image_bytes, const pdf::Rect& box) {
    auto image = platform::decode_image(image_bytes);
    if (!image) {
        return pdf::fail(AppError::context("Impossible de lire l'image", pdf::platform_error(image.error())));
    }
    return insert_image(page, std::move(*image), box);
}
