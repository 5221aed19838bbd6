/*
 * Turns PDF bytes into an open Document by way of a real file, makes simple edits to it, and reads
 * a page's rotation back from saved bytes. Opening and reading throw on failure, since a test
 * cannot go on without them; the edits return a Status for the test to check.
 */
#include "support/document_fixture.h"

#include <fstream>
#include <stdexcept>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"

namespace test {

namespace {

void write(const std::filesystem::path& path, const pdf::Bytes& bytes) {
    // Binary mode keeps newlines unchanged; converting them would shift the offsets stored in the
    // PDF.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

Document open_document(const TempDir& dir, const pdf::Bytes& bytes, const std::string& name) {
    const std::filesystem::path path = dir / name;
    // A file of the same name in `dir` is overwritten, so documents open together need different
    // names.
    write(path, bytes);
    auto document = Document::open(path);
    if (!document) throw std::runtime_error("cannot open test document: " + document.error().full_message());
    // As the window's first frames would: the normalised bytes swapped in.
    document->settle_normalisation(true);
    return std::move(*document);
}

pdf::Status rotate_page(Document& document, std::size_t index, int degrees) {
    return document.edit(true, [&]() -> pdf::Status {
        auto page = document.edit_page(index);
        if (!page) return pdf::fail(page.error());
        const pdf::PdfiumApi& api = pdf::engine();
        // The engine counts quarter turns. Adding 360 before the second remainder keeps negative
        // results in range: 0 with -90 gives 270, so 3 turns; 270 with 180 gives 450, then 90, so
        // 1.
        const int turns = ((api.FPDFPage_GetRotation(page->get()) * 90 + degrees) % 360 + 360) % 360 / 90;
        api.FPDFPage_SetRotation(page->get(), turns);
        return {};
    });
}

pdf::Status set_title(Document& document, const std::string& title) {
    return pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle trailer = q.getTrailer();
        if (!trailer.getKey("/Info").isDictionary()) {
            // A trailer must refer to /Info indirectly. An existing dictionary is kept, with its
            // other entries.
            trailer.replaceKey("/Info", q.makeIndirectObject(QPDFObjectHandle::newDictionary()));
        }
        trailer.getKey("/Info").replaceKey("/Title", pdf::text_string(title));
        return {};
    });
}

int rotate_entry(const pdf::Bytes& file, std::size_t index) {
    int rotation = -1;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle page = QPDFPageDocumentHelper(q).getAllPages().at(index).getObjectHandle();
        QPDFObjectHandle rotate = page.getKey("/Rotate");
        // Without an integer /Rotate on the page itself the answer is 0; a value inherited from a
        // parent node is not looked up. The number is returned as written, and `index` counts from
        // 0.
        rotation = rotate.isInteger() ? rotate.getIntValueAsInt() : 0;
        return {};
    });
    if (!read) throw std::runtime_error("cannot read rotation: " + read.error().full_message());
    return rotation;
}

}  // namespace test
