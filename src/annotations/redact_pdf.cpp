#include "annotations/redaction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "pdf/mupdf_context.h"
#include "pdf/mupdf_steps.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

// pdf::redact_pdf: MuPDF applies the zones to the page content.
//
// MuPDF reports failures by longjmp (fz_try / fz_catch), which skips C++ destructors: the MuPDF
// sequence below lives in one function whose locals are C pointers and numbers only, and the C++
// side reads its outcome from a plain record afterwards.

namespace pdf {

namespace {

// What the MuPDF sequence is given and what it leaves: plain data only.
struct MupdfRun {
    // In
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    const PendingRedaction* zones = nullptr;  // normalised, finite
    std::size_t zone_count = 0;
    const std::uint64_t* pages = nullptr;     // ascending, no repeats
    std::size_t page_count = 0;
    // Out
    std::uint64_t total = 0;
    long long missing_page = -1;              // 0-based page of the first zone past the last page
    fz_buffer* written = nullptr;             // the rewritten file (caller drops it)
    int error_code = 0;
    char error_message[256] = {};
};

fz_rect zone_on_page(const Rect& zone, fz_matrix ctm) {
    const fz_point corners[4] = {{zone.left, zone.bottom}, {zone.right, zone.bottom}, {zone.left, zone.top}, {zone.right, zone.top}};
    fz_rect out = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const fz_point p = fz_transform_point(corners[i], ctm);
        if (i == 0) {
            out = {p.x, p.y, p.x, p.y};
        } else {
            out.x0 = std::min(out.x0, p.x);
            out.y0 = std::min(out.y0, p.y);
            out.x1 = std::max(out.x1, p.x);
            out.y1 = std::max(out.y1, p.y);
        }
    }
    return out;
}

// The MuPDF sequence. No C++ object with a destructor lives here, and nothing returns from
// inside fz_try or fz_always.
void run_mupdf(fz_context* ctx, MupdfRun* run) {
    pdf_document* doc = nullptr;
    pdf_page* page = nullptr;
    pdf_annot* annot = nullptr;
    fz_var(doc);
    fz_var(page);
    fz_var(annot);

    fz_try(ctx) {
        doc = mupdf_open_copy(ctx, run->data, run->size);
        const int document_pages = pdf_count_pages(ctx, doc);
        for (std::size_t z = 0; z < run->zone_count && run->missing_page < 0; ++z) {
            if (run->zones[z].page >= static_cast<std::uint64_t>(document_pages)) {
                run->missing_page = static_cast<long long>(run->zones[z].page);
            }
        }
        for (std::size_t p = 0; p < run->page_count && run->missing_page < 0; ++p) {
            const std::uint64_t index = run->pages[p];
            page = pdf_load_page(ctx, doc, static_cast<int>(index));
            fz_matrix ctm = fz_identity;
            pdf_page_transform(ctx, page, nullptr, &ctm);
            const fz_rect bounds = fz_bound_page(ctx, reinterpret_cast<fz_page*>(page));
            std::uint64_t on_page = 0;
            for (std::size_t z = 0; z < run->zone_count; ++z) {
                if (run->zones[z].page != index) continue;
                fz_rect box = zone_on_page(run->zones[z].rect, ctm);
                box.x0 = std::max(box.x0, bounds.x0);
                box.y0 = std::max(box.y0, bounds.y0);
                box.x1 = std::min(box.x1, bounds.x1);
                box.y1 = std::min(box.y1, bounds.y1);
                if (!(box.x0 < box.x1) || !(box.y0 < box.y1)) continue;  // outside the crop box
                annot = pdf_create_annot(ctx, page, PDF_ANNOT_REDACT);
                pdf_set_annot_rect(ctx, annot, box);  // stored back in the page's user space
                pdf_drop_annot(ctx, annot);
                annot = nullptr;
                ++on_page;
            }
            if (on_page > 0) {
                pdf_redact_options options = {};
                options.black_boxes = 1;
                options.image_method = PDF_REDACT_IMAGE_PIXELS;
                pdf_redact_page(ctx, doc, page, &options);
                run->total += on_page;
            }
            fz_drop_page(ctx, reinterpret_cast<fz_page*>(page));
            page = nullptr;
        }
        if (run->missing_page < 0 && run->total > 0) {
            pdf_write_options options = pdf_default_write_options;
            options.do_incremental = 0;
            options.do_compress = 1;
            options.do_garbage = 4;
            run->written = mupdf_write_to_buffer(ctx, doc, options, 8192);
        }
    }
    fz_always(ctx) {
        pdf_drop_annot(ctx, annot);
        fz_drop_page(ctx, reinterpret_cast<fz_page*>(page));
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        run->error_code = fz_caught(ctx);
        std::strncpy(run->error_message, fz_caught_message(ctx), sizeof(run->error_message) - 1);
        if (run->written) {
            fz_drop_buffer(ctx, run->written);
            run->written = nullptr;
        }
    }
}

}  // namespace

Result<RedactionOutcome> redact_pdf(const Bytes& file, const std::vector<PendingRedaction>& zones) {
    if (zones.empty()) return RedactionOutcome{file, 0};
    std::vector<PendingRedaction> normalised;
    for (const PendingRedaction& zone : zones) {
        const Rect& r = zone.rect;
        if (!std::isfinite(r.left) || !std::isfinite(r.bottom) || !std::isfinite(r.right) || !std::isfinite(r.top)) {
            return fail(pdf::AppError::message("zone de caviardage invalide (coordonnée non finie)"));
        }
        normalised.push_back(normalized_zone(zone));
    }
    std::vector<std::uint64_t> pages;
    for (const PendingRedaction& zone : normalised) pages.push_back(zone.page);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());

    auto prepared = prepare_for_redaction(file, normalised);
    if (!prepared) return fail(prepared.error());

    fz_context* ctx = mupdf_context();
    if (!ctx) return fail(pdf::AppError::from_mupdf(0, "création du contexte impossible"));
    MupdfRun run;
    run.data = prepared->data();
    run.size = prepared->size();
    run.zones = normalised.data();
    run.zone_count = normalised.size();
    run.pages = pages.data();
    run.page_count = pages.size();
    run_mupdf(ctx, &run);

    if (run.error_code != 0 || run.error_message[0] != '\0') {
        return fail(pdf::AppError::from_mupdf(run.error_code, run.error_message));
    }
    if (run.missing_page >= 0) {
        return fail(pdf::AppError::format("page {} inexistante pour le caviardage", run.missing_page + 1));
    }
    if (run.total == 0) return RedactionOutcome{file, 0};

    unsigned char* data = nullptr;
    const std::size_t size = fz_buffer_storage(ctx, run.written, &data);
    Bytes written(data, data + size);
    fz_drop_buffer(ctx, run.written);

    auto cleaned = remove_redacted_annotations(written, normalised);
    if (!cleaned) return fail(cleaned.error());
    return RedactionOutcome{std::move(*cleaned), run.total};
}

}  // namespace pdf
