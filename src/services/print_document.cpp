/*
 * Builds a new PDF whose pages are sheet faces, with the selected pages scaled into their cells,
 * and either saves it for printing or draws one face as a preview. Both ways go through the same
 * imposition, so they share its plan, cells and placement. It works on an engine copy loaded from
 * a snapshot, so flattening annotations leaves the open document as it was. The order matters:
 * page numbers are checked first, annotations flattened next, and the pages imported last.
 */
#include "services/print_document.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/page_object_insert.h"
#include "pdf/page_render.h"
#include "services/imposition.h"

// The print-ready PDF: the selected pages placed as form objects on the faces of the sheets.

namespace {

// Checks made before any engine work.
pdf::Status check_pages(const printing::ImpositionRequest& request, std::size_t page_count) {
    if (request.pages.empty()) return pdf::fail(pdf::AppError::message("Aucune page à imprimer."));
    // Page numbers count from 0 here and from 1 in the message: index 4 is reported as page 5.
    for (std::size_t page : request.pages) {
        if (page >= page_count) return pdf::fail(pdf::AppError::format("La page {} n'existe pas.", page + 1));
    }
    return {};
}

// Flattens the annotations of every page the plan shows, once each, so that they print.
pdf::Status flatten_for_print(FPDF_DOCUMENT copy, const printing::SheetPlan& plan) {
    const pdf::PdfiumApi& api = pdf::engine();
    // A set, because the same page may fill several cells and must be flattened a single time.
    std::set<std::size_t> shown;
    for (const printing::SheetFace& face : plan) {
        for (const auto& cell : face) {
            if (cell) shown.insert(*cell);
        }
    }
    for (std::size_t index : shown) {
        pdf::PageHandle page(api.FPDF_LoadPage(copy, static_cast<int>(index)));
        if (!page) return pdf::fail(pdf::engine_error("chargement d'une page"));
        const int flattened = api.FPDFPage_Flatten(page.get(), pdf::pdfium::kFlattenPrint);
        if (flattened == pdf::pdfium::kFlattenFail) return pdf::fail(pdf::engine_error("aplatissement des annotations"));
        // Content is regenerated just for pages that flattening changed; a page with nothing to
        // flatten passes through untouched.
        if (flattened == pdf::pdfium::kFlattenSuccess && !api.FPDFPage_GenerateContent(page.get())) {
            return pdf::fail(pdf::engine_error("génération du contenu"));
        }
    }
    return {};
}

// Where a page landed on the face, in points: x and y are the lower-left corner, y running
// upwards.
struct PlacedBox {
    float x = 0, y = 0, width = 0, height = 0;
};

// Strokes a thin grey rectangle, without fill, around the placed page.
pdf::Status draw_frame(FPDF_PAGE face, const PlacedBox& box) {
    const pdf::PdfiumApi& api = pdf::engine();
    // Sorting the edges accepts a negative width or height too: x = 10 with width -4 gives edges 6
    // and 10.
    const float x0 = std::min(box.x, box.x + box.width);
    const float y0 = std::min(box.y, box.y + box.height);
    const float x1 = std::max(box.x, box.x + box.width);
    const float y1 = std::max(box.y, box.y + box.height);
    // The handle owns the path until give_to_page takes it over, so an early return frees it.
    pdf::FreePageObjectHandle path(api.FPDFPageObj_CreateNewPath(x0, y0));
    if (!path) return pdf::fail(pdf::engine_error("création du cadre"));
    // The chain stops at the first call that fails, and a half-built path never reaches the page.
    const bool drawn = api.FPDFPath_MoveTo(path.get(), x0, y0) &&
                       api.FPDFPageObj_SetStrokeColor(path.get(), 120, 120, 120, 255) &&
                       api.FPDFPageObj_SetStrokeWidth(path.get(), 0.5f) &&
                       api.FPDFPath_SetDrawMode(path.get(), pdf::pdfium::kFillModeNone, 1) &&
                       api.FPDFPath_LineTo(path.get(), x0, y1) && api.FPDFPath_LineTo(path.get(), x1, y1) &&
                       api.FPDFPath_LineTo(path.get(), x1, y0) && api.FPDFPath_Close(path.get()) &&
                       api.FPDFPageObj_SetFillColor(path.get(), 0, 0, 0, 0);
    if (!drawn) return pdf::fail(pdf::engine_error("tracé du cadre"));
    if (auto given = pdf::give_to_page(face, std::move(path), "insertion du cadre"); !given) {
        return pdf::fail(given.error());
    }
    if (!api.FPDFPage_GenerateContent(face)) return pdf::fail(pdf::engine_error("génération du contenu"));
    return {};
}

// Places page `index` of `copy` in `cell` of the face page.
pdf::Status place_page(FPDF_DOCUMENT output, FPDF_PAGE face, FPDF_DOCUMENT copy, std::size_t index,
                       const printing::CellRect& cell, const printing::ImpositionRequest& request) {
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::PageHandle source(api.FPDF_LoadPage(copy, static_cast<int>(index)));
    if (!source) return pdf::fail(pdf::engine_error("chargement d'une page"));
    // The size is that of the page as displayed, with its own /Rotate already counted; the fit and
    // the centring below rest on it.
    const float w = api.FPDF_GetPageWidthF(source.get());
    const float h = api.FPDF_GetPageHeightF(source.get());
    const printing::CellFit fit = printing::fit_in_cell(cell, w, h, request.auto_rotate);
    const float k = fit.scale;
    // A quarter turn swaps the sides: a 595 x 842 page at scale 0.5 takes 421 x 297.5 when turned,
    // 297.5 x 421 when not.
    const float placed_width = fit.turned ? h * k : w * k;
    const float placed_height = fit.turned ? w * k : h * k;

    pdf::FreePageObjectHandle form;
    {
        // The form object keeps what it needs of the XObject, whose handle is released at once.
        pdf::XObjectHandle xobject(api.FPDF_NewXObjectFromPage(output, copy, static_cast<int>(index)));
        if (!xobject) return pdf::fail(pdf::engine_error("import d'une page"));
        form.reset(api.FPDF_NewFormObjectFromXObject(xobject.get()));
    }
    if (!form) return pdf::fail(pdf::engine_error("création d'un objet de page"));

    // A cell whose edges are inverted counts as having no extent.
    const float cw = std::max(cell.x1 - cell.x0, 0.0f);
    const float ch = std::max(cell.y1 - cell.y0, 0.0f);
    // Half the spare room goes on either side: a 421-point page in a cell from 0 to 500 starts at
    // 39.5.
    const float x = cell.x0 + (cw - placed_width) / 2;
    const float y = cell.y0 + (ch - placed_height) / 2;
    // The shift by w * k is needed because turning clockwise about the origin sends the page below
    // it. For the 595 x 842 page at scale 0.5, corner (0, 0) lands at (x, y + 297.5) and corner
    // (595, 842) at (x + 421, y), which fills the box exactly.
    if (fit.turned) {
        // A quarter turn clockwise: the page's left edge becomes the top of the placed box.
        api.FPDFPageObj_Transform(form.get(), 0, -k, k, 0, x, y + w * k);
    } else {
        api.FPDFPageObj_Transform(form.get(), k, 0, 0, k, x, y);
    }
    if (auto given = pdf::give_to_page(face, std::move(form), "insertion d'une page"); !given) {
        return pdf::fail(given.error());
    }
    // Inserted objects reach the saved page only once its content stream is regenerated. The frame
    // is added after the page, so it lies on top, and draw_frame regenerates again for itself.
    if (!api.FPDFPage_GenerateContent(face)) return pdf::fail(pdf::engine_error("génération du contenu"));
    if (request.border) return draw_frame(face, {x, y, placed_width, placed_height});
    return {};
}

// The first selected page alone supplies the measurements for the sheet, and the faces all share
// that size. The selection must not be empty, which check_pages ensures beforehand.
pdf::Result<printing::SheetSize> first_page_sheet(FPDF_DOCUMENT copy, const printing::ImpositionRequest& request) {
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::PageHandle first(api.FPDF_LoadPage(copy, static_cast<int>(request.pages.front())));
    if (!first) return pdf::fail(pdf::engine_error("chargement d'une page"));
    return printing::sheet_size(request, api.FPDF_GetPageWidthF(first.get()), api.FPDF_GetPageHeightF(first.get()));
}

}  // namespace

namespace services {

pdf::Result<pdf::DocumentHandle> impose_for_print(const Document& document, const printing::ImpositionRequest& request,
                                                  bool one_face, std::size_t face) {
    // Has to come first: later steps take the front of the selection and load pages by these
    // numbers.
    if (auto checked = check_pages(request, document.page_count()); !checked) return pdf::fail(checked.error());
    auto bytes = document.snapshot();
    if (!bytes) return pdf::fail(bytes.error());
    auto copy = pdf::EngineDocument::load(*bytes);
    if (!copy) return pdf::fail(copy.error());

    printing::SheetPlan plan = printing::plan_sheets(request);
    if (one_face && !plan.empty()) {
        // A face past the end becomes the last one: 7 in a plan of 3 gives index 2. Cutting the
        // plan here also limits flattening and importing to the pages of that face.
        printing::SheetFace kept = std::move(plan[std::min(face, plan.size() - 1)]);
        plan.assign(1, std::move(kept));
    }
    if (request.annotations) {
        // Done before any page is imported, because the import takes a page's content, and
        // flattening is what moves the annotations into it.
        if (auto flattened = flatten_for_print(copy->handle(), plan); !flattened) return pdf::fail(flattened.error());
    }
    auto sheet = first_page_sheet(copy->handle(), request);
    if (!sheet) return pdf::fail(sheet.error());
    const std::vector<printing::CellRect> cells = printing::layout_sheet(request, *sheet);

    const pdf::PdfiumApi& api = pdf::engine();
    pdf::DocumentHandle output(api.FPDF_CreateNewDocument());
    if (!output) return pdf::fail(pdf::engine_error("création d'un document"));
    for (std::size_t k = 0; k < plan.size(); ++k) {
        pdf::PageHandle page(api.FPDFPage_New(output.get(), static_cast<int>(k), sheet->width, sheet->height));
        if (!page) return pdf::fail(pdf::engine_error("création d'une page"));
        // The plan and the layout are computed separately, so the shorter of the two sets the
        // bound for indexing both.
        const std::size_t used = std::min(plan[k].size(), cells.size());
        for (std::size_t i = 0; i < used; ++i) {
            // An empty cell keeps its position, so the pages after it do not move up.
            if (!plan[k][i]) continue;
            if (auto placed = place_page(output.get(), page.get(), copy->handle(), *plan[k][i], cells[i], request); !placed) {
                return pdf::fail(placed.error());
            }
        }
    }
    return output;
}

pdf::Result<pdf::Bytes> print_pdf_bytes(const Document& document, const printing::ImpositionRequest& request) {
    auto output = impose_for_print(document, request, false, 0);
    if (!output) return pdf::fail(output.error());
    auto bytes = pdf::save_created_document(output->get());
    // The bytes are already saved, so the engine document is closed before the file is possibly
    // rewritten, and the two need not be in memory together.
    output->reset();
    if (!bytes) return pdf::fail(bytes.error());
    // For 0 or 1 copies the file is returned as saved, without a copy count in it.
    if (request.copies < 2) return bytes;
    return printing::set_pdf_num_copies(*bytes, request.copies);
}

pdf::Result<printing::PrintPreviewImage> render_print_preview(const Document& document,
                                                              const printing::ImpositionRequest& request,
                                                              std::size_t face, float width) {
    // Counted from the whole plan, since the document made below holds just the one face; the
    // caller gets this total along with the image.
    const std::size_t faces = printing::plan_sheets(request).size();
    const std::size_t shown = faces == 0 ? 0 : std::min(face, faces - 1);
    auto output = impose_for_print(document, request, true, shown);
    if (!output) return pdf::fail(output.error());
    const pdf::PdfiumApi& api = pdf::engine();
    // Index 0 whatever face was asked for, as it is the sole page of the output. Declared after
    // `output`, the page is closed before its document.
    pdf::PageHandle page(api.FPDF_LoadPage(output->get(), 0));
    if (!page) return pdf::fail(pdf::engine_error("chargement d'une page"));
    pdf::PageGeometry geometry;
    // A newly made sheet carries no rotation, so the displayed size equals the page size.
    geometry.width = geometry.display_width = api.FPDF_GetPageWidthF(page.get());
    geometry.height = geometry.display_height = api.FPDF_GetPageHeightF(page.get());
    // Keeps the bitmap within 40 to 4000 pixels across: a request for 812.4 gives 812, one for
    // 10000 gives 4000.
    const float pixels = std::round(std::clamp(width, 40.0f, 4000.0f));
    auto rendered = pdf::render_loaded_page(page.get(), nullptr, geometry, pixels, pdf::PageBackground::White);
    if (!rendered) return pdf::fail(rendered.error());
    return printing::PrintPreviewImage{std::move(rendered->pixels), rendered->pixel_width, rendered->pixel_height,
                                       geometry.width, geometry.height, faces};
}

}  // namespace services

namespace printing {

pdf::Result<pdf::Bytes> set_pdf_num_copies(const pdf::Bytes& file, std::uint32_t copies) {
    // The count is written into the catalog's viewer preferences, where a viewer may use it to
    // preset its print dialog; the pages themselves are not repeated.
    return pdf::rewrite_pdf(file, [copies](QPDF& q) -> pdf::Status {
        QPDFObjectHandle root = q.getTrailer().getKey("/Root");
        if (!root.isIndirect()) return pdf::fail(pdf::AppError::from_object_model("le catalogue n'est pas une référence"));
        if (!root.isDictionary()) return pdf::fail(pdf::AppError::from_object_model("le catalogue n'est pas un dictionnaire"));
        QPDFObjectHandle existing = root.getKey("/ViewerPreferences");
        // Only a dictionary written in the catalog itself is kept; a shared one is left alone.
        QPDFObjectHandle preferences = existing.isDictionary() && !existing.isIndirect()
                                           ? existing.shallowCopy()
                                           : QPDFObjectHandle::newDictionary();
        // Replaces a count already there, while the other entries of a copied dictionary stay.
        preferences.replaceKey("/NumCopies", QPDFObjectHandle::newInteger(copies));
        root.replaceKey("/ViewerPreferences", preferences);
        return {};
    });
}

}  // namespace printing
