#include "services/ocr_layer.h"

#include <algorithm>

#include <fmt/format.h>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/text_encoding.h"
#include "platform/utf8.h"
#include "services/ocr_job.h"
#include "text/standard_metrics.h"

// The invisible text layer, written on the object-model road: per page one appended content
// stream of text objects in render mode 3 (invisible) with the standard Helvetica font, the
// existing content wrapped in q … Q so that a graphics state it leaves changed cannot move them.

namespace pdf {

ViewPoint view_point_to_page(ViewPoint p, const PageGeometry& g) {
    ViewPoint out;
    switch (g.rotation) {
        case 90: out = {p.y, p.x}; break;
        case 180: out = {g.width - p.x, p.y}; break;
        case 270: out = {g.width - p.y, g.height - p.x}; break;
        default: out = {p.x, g.height - p.y}; break;
    }
    return {out.x + g.origin_x, out.y + g.origin_y};
}

Quad view_quad_to_page(const Quad& quad, const PageGeometry& geometry) {
    Quad out;
    for (std::size_t i = 0; i < quad.size(); ++i) out[i] = view_point_to_page(quad[i], geometry);
    return out;
}

std::string win_ansi_sanitize(std::string_view utf8) {
    std::string out;
    for (char32_t c : platform::utf8_to_utf32(utf8)) {
        if (c != U'?' && win_ansi_code(c) == '?') c = U'?';
        platform::append_utf8(out, c);
    }
    return out;
}

}  // namespace pdf

namespace {

// One word's text object: its matrix carries the page's rotation, so the invisible text runs
// along the displayed word whatever the page's /Rotate, and it is stretched to the box's width.
std::string word_operators(const ocr::OcrWord& word, const pdf::PageGeometry& geometry, const std::string& font) {
    const float size = std::clamp(word.height * 0.8f, 2.0f, 40.0f);
    const std::string text = pdf::win_ansi_sanitize(word.text);
    pdf::CharStyle style;
    style.size = size;
    float natural = 0;
    for (char32_t c : platform::utf8_to_utf32(text)) natural += richtext::helvetica_advance(c, style);
    float stretch = 1;
    if (natural > 0.5f && word.width > 1) stretch = std::clamp(word.width / natural, 0.2f, 5.0f);

    // Along the baseline and upwards, in the displayed page, mapped to page space.
    const pdf::ViewPoint origin{word.x, word.y + word.height - std::min(0.18f * size, 2.0f)};
    const pdf::ViewPoint o = pdf::view_point_to_page(origin, geometry);
    const pdf::ViewPoint along = pdf::view_point_to_page({origin.x + 1, origin.y}, geometry);
    const pdf::ViewPoint up = pdf::view_point_to_page({origin.x, origin.y - 1}, geometry);
    const float a = (along.x - o.x) * size * stretch;
    const float b = (along.y - o.y) * size * stretch;
    const float c = (up.x - o.x) * size;
    const float d = (up.y - o.y) * size;
    const std::string literal = QPDFObjectHandle::newString(pdf::encode_win_ansi(text)).unparse();
    return fmt::format("BT /{} 1 Tf 3 Tr {:.4f} {:.4f} {:.4f} {:.4f} {:.3f} {:.3f} Tm {} Tj ET\n", font, a, b, c, d,
                       o.x, o.y, literal);
}

// A font resource name the page does not use yet.
std::string free_font_name(QPDFObjectHandle fonts) {
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? "ZxOcr" : fmt::format("ZxOcr{}", n);
        if (!fonts.hasKey("/" + name)) return name;
    }
}

// Registers a Helvetica resource on the page (its own resources, inherited ones copied); its name.
std::string add_helvetica(QPDFObjectHandle page, QPDFObjectHandle helvetica) {
    QPDFObjectHandle resources = QPDFPageObjectHelper(page).getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Resources", resources);
    }
    QPDFObjectHandle fonts = resources.getKey("/Font");
    fonts = fonts.isDictionary() ? fonts.shallowCopy() : QPDFObjectHandle::newDictionary();
    const std::string name = free_font_name(fonts);
    fonts.replaceKey("/" + name, helvetica);
    resources.replaceKey("/Font", fonts);
    return name;
}

}  // namespace

namespace services {

pdf::Result<std::uint64_t> add_ocr_text_layer(Document& document, const std::vector<ocr::OcrPageWords>& pages) {
    std::vector<pdf::PageGeometry> geometries;
    geometries.reserve(pages.size());
    for (const ocr::OcrPageWords& entry : pages) {
        auto geometry = document.page_size(entry.page);
        if (!geometry) return pdf::fail(geometry.error());
        geometries.push_back(*geometry);
    }
    std::uint64_t written = 0;
    auto edited = pdf::edit_object_model(document, [&](QPDF& q) -> pdf::Status {
        written = 0;
        QPDFObjectHandle helvetica = q.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i].words.empty()) continue;
            auto page = pdf::find_page(q, pages[i].page);
            if (!page) return pdf::fail(page.error());
            const std::string font = add_helvetica(*page, helvetica);
            std::string content = "\nQ\n";
            for (const ocr::OcrWord& word : pages[i].words) {
                content += word_operators(word, geometries[i], font);
                ++written;
            }
            QPDFPageObjectHelper helper(*page);
            helper.addPageContents(QPDFObjectHandle::newStream(&q, "q\n"), true);
            helper.addPageContents(QPDFObjectHandle::newStream(&q, content), false);
        }
        return {};
    });
    if (!edited) return pdf::fail(edited.error());
    return written;
}

}  // namespace services
