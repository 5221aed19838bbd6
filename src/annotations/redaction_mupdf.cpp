#include "annotations/redaction_mupdf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/mupdf_context.h"
#include "pdf/mupdf_steps.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

// MuPDF reports failures by longjmp (fz_try / fz_catch), which skips C++ destructors: the MuPDF
// sequences below live in functions whose locals are C pointers and numbers only (MuPDF's own
// allocations, dropped in fz_always), and the C++ side reads their outcome from a plain record.
//
// Everything is measured in the page's user space (PDF points, y upwards, before the page's
// rotation and crop box): the zones are given there, the content filter works there, and the ink
// device is run there.

namespace pdf {

namespace {

// A glyph as the ink device saw it: where its origin lies, and whether its ink meets a zone.
struct InkedGlyph {
    float x, y;
    int meets;
};

// What the callbacks of one page share.
struct PageRedaction {
    const fz_rect* zones = nullptr;  // clipped to the crop box, none empty
    int zone_count = 0;
    InkedGlyph* glyphs = nullptr;    // fz_malloc'ed, grown by the ink device
    int glyph_count = 0;
    int glyph_capacity = 0;
};

// Two glyphs drawn from the same origin, give or take the rounding of two runs of one content.
constexpr float kSameOrigin = 0.01f;

int meets_zones(const PageRedaction* page, fz_rect box) {
    for (int z = 0; z < page->zone_count; ++z) {
        const fz_rect& zone = page->zones[z];
        if (box.x0 < zone.x1 && box.x1 > zone.x0 && box.y0 < zone.y1 && box.y1 > zone.y0) return 1;
    }
    return 0;
}

int point_in_zones(const PageRedaction* page, fz_point p) {
    for (int z = 0; z < page->zone_count; ++z) {
        const fz_rect& zone = page->zones[z];
        if (p.x > zone.x0 && p.x < zone.x1 && p.y > zone.y0 && p.y < zone.y1) return 1;
    }
    return 0;
}

// --- The ink device: records every glyph of the page with the ink it draws --------------------

struct InkDevice {
    fz_device super;
    PageRedaction* page;
};

void record_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    PageRedaction* page = reinterpret_cast<InkDevice*>(dev)->page;
    for (const fz_text_span* span = text->head; span; span = span->next) {
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item& item = span->items[i];
            if (item.gid < 0) continue;  // the later characters of a ligature: no glyph of their own
            fz_matrix trm = span->trm;
            trm.e = item.x;
            trm.f = item.y;
            const fz_point origin = fz_transform_point(fz_make_point(item.x, item.y), ctm);
            const fz_rect ink = fz_transform_rect(fz_bound_glyph(ctx, span->font, item.gid, trm), ctm);
            // A glyph without ink (a space) goes when it stands inside a zone.
            const int meets = fz_is_empty_rect(ink) ? point_in_zones(page, origin) : meets_zones(page, ink);
            if (page->glyph_count == page->glyph_capacity) {
                const int capacity = std::max(256, page->glyph_capacity * 2);
                page->glyphs = static_cast<InkedGlyph*>(fz_realloc(ctx, page->glyphs, sizeof(InkedGlyph) * capacity));
                page->glyph_capacity = capacity;
            }
            page->glyphs[page->glyph_count++] = {origin.x, origin.y, meets};
        }
    }
}

void ink_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace*, const float*,
                   float, fz_color_params) {
    record_text(ctx, dev, text, ctm);
}
void ink_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                     fz_colorspace*, const float*, float, fz_color_params) {
    record_text(ctx, dev, text, ctm);
}
void ink_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect) {
    record_text(ctx, dev, text, ctm);
}
void ink_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                          fz_rect) {
    record_text(ctx, dev, text, ctm);
}
void ink_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    record_text(ctx, dev, text, ctm);
}

void measure_ink(fz_context* ctx, pdf_page* page, fz_matrix to_user_space, PageRedaction* redaction) {
    InkDevice* dev = fz_new_derived_device(ctx, InkDevice);
    dev->page = redaction;
    dev->super.fill_text = ink_fill_text;
    dev->super.stroke_text = ink_stroke_text;
    dev->super.clip_text = ink_clip_text;
    dev->super.clip_stroke_text = ink_clip_stroke_text;
    dev->super.ignore_text = ink_ignore_text;
    fz_try(ctx) {
        fz_run_page_contents(ctx, reinterpret_cast<fz_page*>(page), &dev->super, to_user_space, nullptr);
        fz_close_device(ctx, &dev->super);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, &dev->super);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// --- The content filter's callbacks -----------------------------------------------------------

// A glyph goes when a glyph the ink device measured at its origin meets a zone; one it did not
// see (content the device does not draw) goes by its font box, as MuPDF would decide.
int filter_text(fz_context*, void* opaque, int*, int, fz_matrix trm, fz_matrix ctm, fz_rect bbox) {
    const PageRedaction* page = static_cast<const PageRedaction*>(opaque);
    const fz_point origin = fz_transform_point(fz_make_point(trm.e, trm.f), ctm);
    int seen = 0;
    for (int i = 0; i < page->glyph_count; ++i) {
        const InkedGlyph& glyph = page->glyphs[i];
        if (std::fabs(glyph.x - origin.x) > kSameOrigin || std::fabs(glyph.y - origin.y) > kSameOrigin) continue;
        if (glyph.meets) return 1;
        seen = 1;
    }
    if (seen) return 0;
    return meets_zones(page, fz_transform_rect(bbox, fz_concat(trm, ctm)));
}

// The image drawn under `ctm` (its unit square on the page) with the pixels under the zones
// cleared; the image itself when no zone meets it; nothing (the image goes) for an inline image
// or a stencil mask that a zone meets, which cannot be rewritten in part.
fz_image* filter_image(fz_context* ctx, void* opaque, fz_matrix ctm, const char* name, fz_image* image) {
    const PageRedaction* page = static_cast<const PageRedaction*>(opaque);
    if (!meets_zones(page, fz_transform_rect(fz_unit_rect, ctm))) return fz_keep_image(ctx, image);
    if (!name || image->imagemask) return nullptr;

    fz_pixmap* decoded = nullptr;
    fz_pixmap* pixels = nullptr;
    fz_image* redacted = nullptr;
    fz_var(decoded);
    fz_var(pixels);
    fz_try(ctx) {
        decoded = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
        pixels = fz_clone_pixmap(ctx, decoded);
        const int w = fz_pixmap_width(ctx, pixels), h = fz_pixmap_height(ctx, pixels);
        const int n = fz_pixmap_components(ctx, pixels), alpha = fz_pixmap_alpha(ctx, pixels);
        const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pixels);
        unsigned char* samples = fz_pixmap_samples(ctx, pixels);
        // Pixel (column, row), row 0 at the top, covers the unit square's (column / w, 1 − row / h).
        const fz_matrix pixel_to_page = fz_concat(fz_make_matrix(1.0f / w, 0, 0, -1.0f / h, 0, 1), ctm);
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                const fz_point centre = fz_transform_point(fz_make_point(column + 0.5f, row + 0.5f), pixel_to_page);
                if (!point_in_zones(page, centre)) continue;
                unsigned char* p = samples + row * stride + static_cast<std::ptrdiff_t>(column) * n;
                std::memset(p, 0, static_cast<std::size_t>(n - alpha));  // colour gone, opacity kept
            }
        }
        redacted = fz_new_image_from_pixmap(ctx, pixels, image->mask);
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, pixels);
        fz_drop_pixmap(ctx, decoded);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return redacted;
}

// A black box over each zone, after everything else the page draws.
void paint_black_boxes(fz_context* ctx, fz_buffer* buffer, void* opaque) {
    const PageRedaction* page = static_cast<const PageRedaction*>(opaque);
    for (int z = 0; z < page->zone_count; ++z) {
        const fz_rect& zone = page->zones[z];
        fz_append_printf(ctx, buffer, "q 0 g %g %g m %g %g l %g %g l %g %g l h f Q\n", zone.x0, zone.y0, zone.x1,
                         zone.y0, zone.x1, zone.y1, zone.x0, zone.y1);
    }
}

// --- The sequence -------------------------------------------------------------------------------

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
    fz_buffer* written = nullptr;             // the rewritten file (caller drops it)
    int error_code = 0;
    char error_message[256] = {};
};

// Redacts one page: its zones (in user space) clipped to its crop box, the glyphs' ink measured,
// the content filtered. Returns how many zones met the crop box.
std::uint64_t redact_page(fz_context* ctx, pdf_document* doc, pdf_page* page, const MupdfRun* run, std::uint64_t index,
                          fz_rect* zones) {
    PageRedaction redaction;
    fz_var(redaction.glyphs);
    fz_matrix page_ctm = fz_identity;
    pdf_page_transform(ctx, page, nullptr, &page_ctm);
    const fz_matrix to_user_space = fz_invert_matrix(page_ctm);
    const fz_rect crop = fz_transform_rect(fz_bound_page(ctx, reinterpret_cast<fz_page*>(page)), to_user_space);
    for (std::size_t z = 0; z < run->zone_count; ++z) {
        if (run->zones[z].page != index) continue;
        const Rect& r = run->zones[z].rect;
        const fz_rect clipped = fz_intersect_rect(fz_make_rect(r.left, r.bottom, r.right, r.top), crop);
        if (!(clipped.x0 < clipped.x1) || !(clipped.y0 < clipped.y1)) continue;  // outside the crop box
        zones[redaction.zone_count++] = clipped;
    }
    if (redaction.zone_count == 0) return 0;
    redaction.zones = zones;
    fz_try(ctx) {
        measure_ink(ctx, page, to_user_space, &redaction);
        pdf_filter_options options = {};
        options.opaque = &redaction;
        options.text_filter = filter_text;
        options.image_filter = filter_image;
        options.end_page = paint_black_boxes;
        options.recurse = 1;
        options.instance_forms = 1;  // a form drawn twice is filtered for each place it is drawn
        options.sanitize = 1;
        pdf_filter_page_contents(ctx, doc, page, &options);
    }
    fz_always(ctx) {
        fz_free(ctx, redaction.glyphs);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return static_cast<std::uint64_t>(redaction.zone_count);
}

// The MuPDF sequence. No C++ object with a destructor lives here, and nothing returns from
// inside fz_try or fz_always.
void run_mupdf(fz_context* ctx, MupdfRun* run) {
    pdf_document* doc = nullptr;
    pdf_page* page = nullptr;
    fz_rect* zones = nullptr;
    fz_var(doc);
    fz_var(page);
    fz_var(zones);

    fz_try(ctx) {
        zones = static_cast<fz_rect*>(fz_malloc(ctx, sizeof(fz_rect) * std::max<std::size_t>(run->zone_count, 1)));
        doc = mupdf_open_copy(ctx, run->data, run->size);
        for (std::size_t p = 0; p < run->page_count; ++p) {
            page = pdf_load_page(ctx, doc, static_cast<int>(run->pages[p]));
            run->total += redact_page(ctx, doc, page, run, run->pages[p], zones);
            fz_drop_page(ctx, reinterpret_cast<fz_page*>(page));
            page = nullptr;
        }
        if (run->total > 0) {
            pdf_write_options options = pdf_default_write_options;
            options.do_incremental = 0;
            options.do_compress = 1;
            options.do_garbage = 4;
            run->written = mupdf_write_to_buffer(ctx, doc, options, 8192);
        }
    }
    fz_always(ctx) {
        fz_drop_page(ctx, reinterpret_cast<fz_page*>(page));
        pdf_drop_document(ctx, doc);
        fz_free(ctx, zones);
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

Result<RedactionOutcome> mupdf_redact(const Bytes& file, const std::vector<PendingRedaction>& zones,
                                      const std::vector<std::uint64_t>& pages) {
    fz_context* ctx = mupdf_context();
    if (!ctx) return fail(pdf::AppError::from_mupdf(0, "création du contexte impossible"));
    MupdfRun run;
    run.data = file.data();
    run.size = file.size();
    run.zones = zones.data();
    run.zone_count = zones.size();
    run.pages = pages.data();
    run.page_count = pages.size();
    run_mupdf(ctx, &run);
    if (run.error_code != 0 || run.error_message[0] != '\0') {
        return fail(pdf::AppError::from_mupdf(run.error_code, run.error_message));
    }
    if (run.total == 0) return RedactionOutcome{{}, 0};
    unsigned char* data = nullptr;
    const std::size_t size = fz_buffer_storage(ctx, run.written, &data);
    Bytes written(data, data + size);
    fz_drop_buffer(ctx, run.written);
    return RedactionOutcome{std::move(written), run.total};
}

}  // namespace pdf
