/*
 * Turns a typeset one-page PDF into a stamp annotation inside another document. The page's content
 * and resources become a form XObject, which a new annotation dictionary uses as its normal
 * appearance, beside the source text, size and colour needed to typeset it again. Callers first
 * obtain the PDF, either reused or compiled, then insert it, and finally rotate the returned
 * object and attach it to a page or put it in place of an older one.
 */
#include "inserts/formula_annotation.h"

#include <algorithm>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_markers.h"
#include "annotations/appearance_streams.h"
#include "annotations/pdf_numbers.h"
#include "pdf/object_copy.h"
#include "pdf/pdf_strings.h"

namespace formula {

namespace {

// The decoded, joined content streams of the page; empty when they cannot be read.
std::string page_content(QPDFPageObjectHelper& page) {
    try {
        Pl_Buffer buffer("formula content");
        // Joins the page's content streams and decodes their filters, so the text can go into a
        // new stream that declares no /Filter.
        page.pipeContents(&buffer);
        std::unique_ptr<Buffer> bytes(buffer.getBuffer());
        return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// A 40 by 20 formula at (100, 50) gives left 80, bottom 40, right 120, top 60. The min and max
// keep the corners ordered even for a negative size.
pdf::Rect centred_rect(float x, float y, float width, float height) {
    const float x0 = x - width / 2;
    const float x1 = x + width / 2;
    const float y0 = y - height / 2;
    const float y1 = y + height / 2;
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

pdf::Result<InsertedFormula> insert_formula(QPDF& target, float x, float y, const FormulaRequest& request,
                                            const FormulaPdf& typeset) {
    const pdf::Rect rect = centred_rect(x, y, typeset.width, typeset.height);

    QPDF source;
    source.setSuppressWarnings(true);
    // qpdf reads from this memory without copying it, so `typeset.bytes` must stay alive and
    // unchanged as long as `source` is used.
    source.processMemoryFile("formule", reinterpret_cast<const char*>(typeset.bytes.data()), typeset.bytes.size());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(source).getAllPages();
    if (pages.empty()) return pdf::fail(pdf::AppError::message("Rendu sans page."));
    QPDFPageObjectHelper& page = pages.front();
    const std::string content = page_content(page);
    QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
    if (!resources.isDictionary()) return pdf::fail(pdf::AppError::message("Rendu sans ressources."));

    auto bbox = pdf::real_array({0, 0, typeset.width, typeset.height});
    auto rect_entry = pdf::real_array({rect.left, rect.bottom, rect.right, rect.top});
    auto colour = pdf::colour_components(request.colour);
    auto size = pdf::real_object(request.size);
    // Checked before anything is created in `target`, so a number that cannot be written leaves no
    // stray objects there.
    if (!bbox || !rect_entry || !colour || !size) {
        return pdf::fail(pdf::AppError::message("Dimensions de formule invalides."));
    }

    QPDFObjectHandle form = target.newStream(content);
    QPDFObjectHandle form_dict = form.getDict();
    form_dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form_dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // The box has the same size as /Rect and there is no /Matrix, so viewers only shift the
    // formula, without scaling: for the 40 by 20 example, by (80, 40).
    form_dict.replaceKey("/BBox", *bbox);
    // Object handles belong to the QPDF that made them; the fonts and other resources must be
    // copied before `target` can refer to them.
    form_dict.replaceKey("/Resources", pdf::copy_object_deep(source, resources, target));

    QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
    annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Stamp"));
    annotation.replaceKey("/Rect", *rect_entry);
    annotation.replaceKey("/C", *colour);
    // 4 is the Print bit of the PDF annotation flags: the formula shows on paper as well as on
    // screen.
    annotation.replaceKey("/F", QPDFObjectHandle::newInteger(4));
    annotation.replaceKey("/NM", QPDFObjectHandle::newString(std::string(pdf::kFormulaMarker)));
    annotation.replaceKey("/Contents", pdf::text_string(request.latex));
    annotation.replaceKey("/ZXLatex", pdf::text_string(request.latex));
    annotation.replaceKey("/ZXSize", *size);
    QPDFObjectHandle appearance = QPDFObjectHandle::newDictionary();
    appearance.replaceKey("/N", form);
    annotation.replaceKey("/AP", appearance);
    // Being indirect gives the annotation an object number, by which callers rotate it, attach it
    // or move its dictionary onto an existing annotation's number.
    QPDFObjectHandle added = target.makeIndirectObject(annotation);
    return InsertedFormula{added.getObjGen(), rect};
}

std::expected<FormulaPdf, std::string> typeset_for(const FormulaRequest& request, const TypesetFormula* typeset,
                                                   const TypesetterOptions* options) {
    // The whole request must match, so a change of size or colour alone compiles again. A null
    // `typeset` forces a new compilation.
    if (typeset != nullptr && typeset->request == request) return typeset->pdf;
    return compile_to_pdf(request, options != nullptr ? *options : TypesetterOptions{});
}

}  // namespace formula
