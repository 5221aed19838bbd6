#pragma once
// Fixtures of the organisation tests: documents whose pages are told apart by their text, a
// catalog with the document-level entries page operations must keep, and qpdf's reading of a file.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "pdf/document.h"
#include "pdf/object_model.h"
#include "support/pdf_builder.h"

namespace organise_test {

// One A4 page per name, each showing "Page {name}".
inline pdf::Bytes named_pages(const std::vector<std::string>& names) {
    test::PdfBuilder builder;
    for (const std::string& name : names) builder.page(595, 842).text("Page " + name, 72, 720);
    return builder.bytes();
}

// What qpdf reads of a file: each page's name (the text after "Page "), the catalog entries and
// the information title. Fails the test when qpdf cannot read it.
struct QpdfView {
    std::vector<std::string> names;
    std::vector<std::vector<double>> media_boxes;
    std::vector<std::optional<std::vector<double>>> crop_boxes;
    bool has_outline = false;
    std::string outline_title;
    bool has_page_labels = false;
    bool has_acro_form = false;
    std::string info_title;
};

inline std::vector<double> numbers(QPDFObjectHandle array) {
    std::vector<double> out;
    for (int i = 0; array.isArray() && i < array.getArrayNItems(); ++i) out.push_back(array.getArrayItem(i).getNumericValue());
    return out;
}

inline QpdfView read_with_qpdf(const pdf::Bytes& file) {
    QpdfView view;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages()) {
            Pl_Buffer buffer("contents");
            page.pipeContents(&buffer);
            std::unique_ptr<Buffer> data(buffer.getBuffer());
            const std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            const std::size_t at = content.find("(Page ");
            view.names.push_back(at == std::string::npos ? "" : content.substr(at + 6, content.find(')', at) - at - 6));
            view.media_boxes.push_back(numbers(page.getObjectHandle().getKey("/MediaBox")));
            QPDFObjectHandle crop = page.getObjectHandle().getKey("/CropBox");
            view.crop_boxes.push_back(crop.isArray() ? std::optional(numbers(crop)) : std::nullopt);
        }
        QPDFObjectHandle root = q.getRoot();
        QPDFObjectHandle outlines = root.getKey("/Outlines");
        view.has_outline = outlines.isDictionary() && outlines.getKey("/First").isDictionary();
        if (view.has_outline) view.outline_title = outlines.getKey("/First").getKey("/Title").getUTF8Value();
        view.has_page_labels = root.getKey("/PageLabels").isDictionary();
        view.has_acro_form = root.getKey("/AcroForm").isDictionary();
        QPDFObjectHandle info = q.getTrailer().getKey("/Info");
        if (info.isDictionary() && info.getKey("/Title").isString()) view.info_title = info.getKey("/Title").getUTF8Value();
        return {};
    });
    if (!read) ADD_FAILURE() << "qpdf cannot read the file: " << read.error().full_message();
    return view;
}

inline QpdfView read_with_qpdf(const Document& document) {
    auto bytes = document.snapshot();
    if (!bytes) {
        ADD_FAILURE() << bytes.error().full_message();
        return {};
    }
    return read_with_qpdf(**bytes);
}

// `file` with a one-entry outline pointing at the first page, page labels, an (empty) form
// definition and the information title "Rapport annuel".
inline pdf::Bytes with_catalog_entries(const pdf::Bytes& file) {
    auto rewritten = pdf::rewrite_pdf(file, [](QPDF& q) -> pdf::Status {
        QPDFObjectHandle root = q.getRoot();
        QPDFObjectHandle first_page = QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle();
        QPDFObjectHandle outlines = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 1 >>"));
        QPDFObjectHandle item = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Chapitre 1) >>"));
        item.replaceKey("/Parent", outlines);
        QPDFObjectHandle dest = QPDFObjectHandle::parse("[null /Fit]");
        dest.setArrayItem(0, first_page);
        item.replaceKey("/Dest", dest);
        outlines.replaceKey("/First", item);
        outlines.replaceKey("/Last", item);
        root.replaceKey("/Outlines", outlines);
        root.replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [0 << /S /r >>] >>"));
        root.replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] >>"));
        q.getTrailer().replaceKey("/Info", q.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Rapport annuel) >>")));
        return {};
    });
    if (!rewritten) throw std::runtime_error(rewritten.error().full_message());
    return *rewritten;
}

}  // namespace organise_test
