#pragma once
// Shared steps of the annotation tests: opening a fixture, and reading an annotation dictionary
// back from the document's current bytes with qpdf (values, not key order).

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "pdf/document.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace test {

// Runs `check` on the dictionary at `index` of the page's /Annots in `file`.
inline void with_saved_annotation(const pdf::Bytes& file, std::size_t page, int index,
                                  const std::function<void(QPDFObjectHandle)>& check) {
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle annots = QPDFPageDocumentHelper(q).getAllPages().at(page).getObjectHandle().getKey("/Annots");
        if (!annots.isArray()) throw std::runtime_error("no /Annots array");
        if (index < 0) index = annots.getArrayNItems() - 1;
        check(annots.getArrayItem(index));
        return {};
    });
    ASSERT_TRUE(read) << read.error().full_message();
}

// The same on the document's current state.
inline void with_annotation(const Document& doc, std::size_t page, int index,
                            const std::function<void(QPDFObjectHandle)>& check) {
    auto bytes = doc.snapshot();
    ASSERT_TRUE(bytes);
    with_saved_annotation(**bytes, page, index, check);
}

// The numbers of an array object.
inline std::vector<double> numbers(QPDFObjectHandle array) {
    std::vector<double> out;
    for (auto item : array.getArrayAsVector()) out.push_back(item.getNumericValue());
    return out;
}

// The characters of the page as the engine's text page reads them.
inline std::u16string page_chars(const Document& doc, std::size_t page_index) {
    const pdf::PdfiumApi& api = pdf::engine();
    auto page = doc.page(page_index);
    EXPECT_TRUE(page);
    if (!page) return {};
    pdf::TextPageHandle text(api.FPDFText_LoadPage(page->get()));
    std::u16string all;
    const int count = api.FPDFText_CountChars(text.get());
    for (int i = 0; i < count; ++i) all += static_cast<char16_t>(api.FPDFText_GetUnicode(text.get(), i));
    return all;
}

// The union of the boxes of `count` characters from `first` on the page.
inline pdf::Rect char_box_union(const Document& doc, std::size_t page_index, std::size_t first, std::size_t count) {
    const pdf::PdfiumApi& api = pdf::engine();
    auto page = doc.page(page_index);
    pdf::TextPageHandle text(api.FPDFText_LoadPage(page->get()));
    pdf::Rect u{1e9f, 1e9f, -1e9f, -1e9f};
    for (std::size_t i = first; i < first + count; ++i) {
        double left = 0, right = 0, bottom = 0, top = 0;
        if (!api.FPDFText_GetCharBox(text.get(), static_cast<int>(i), &left, &right, &bottom, &top)) continue;
        u = {std::min(u.left, float(left)), std::min(u.bottom, float(bottom)), std::max(u.right, float(right)),
             std::max(u.top, float(top))};
    }
    return u;
}

inline int annots_count(const Document& doc, std::size_t page) {
    int count = -1;
    auto bytes = doc.snapshot();
    EXPECT_TRUE(bytes);
    auto read = pdf::read_pdf(**bytes, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle annots = QPDFPageDocumentHelper(q).getAllPages().at(page).getObjectHandle().getKey("/Annots");
        count = annots.isArray() ? annots.getArrayNItems() : 0;
        return {};
    });
    EXPECT_TRUE(read);
    return count;
}

}  // namespace test
