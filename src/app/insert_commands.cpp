// The handwritten signature and the formula: preparing them from their dialogs and placing them
// on a page with their tools.
#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "app/element_placement.h"
#include "inserts/formula_document.h"
#include "inserts/signature_image.h"
#include "inserts/signature_store.h"
#include "objects/image_operations.h"
#include "organise/output_files.h"
#include "pdf/file_io.h"
#include "platform/image_codec.h"

namespace app {

namespace {

constexpr float kSignaturePenWidth = 2.5f;
constexpr float kSignatureScale = 3.0f;    // pixels of the signature image per point of the pad
constexpr float kSignatureWidthLimit = 240.0f;

void delete_file_quietly(const std::optional<std::filesystem::path>& path) {
    if (!path) return;
    std::error_code ignored;  // forgetting must work even when the file is already gone
    std::filesystem::remove(*path, ignored);
}

}  // namespace

// --- Signature ---

// "Importer une image…" of the signature dialog: a chosen picture that decodes becomes the
// draft's picture; "Impossible de lire cette image." otherwise.
void AppState::import_signature_picture(SignatureDraft& draft) {
    auto path = ask_open_file("Importer une signature", {{"Images", {"png", "jpg", "jpeg", "webp", "bmp"}}});
    if (!path) return;
    auto bytes = pdf::read_whole_file(*path);
    if (!bytes || !platform::decode_image(*bytes)) {
        set_status("Impossible de lire cette image.");
        return;
    }
    draft.imported = std::move(*bytes);
}

// "Utiliser cette signature": the strokes (over the picture) become the current signature,
// written to signature.png through a temporary file, and Signature the active tool. False,
// with the reason in the status line, when there is nothing to use.
bool AppState::use_signature(const SignatureDraft& draft) {
    std::optional<pdf::Bytes> ink = signature::rasterize_strokes(draft.strokes, kSignaturePenWidth, kSignatureScale);
    std::optional<pdf::Bytes> result;
    if (draft.imported) {
        result = signature::compose_image(*draft.imported, ink);
        if (!result) {
            set_status("Impossible de lire cette image.");
            return false;
        }
    } else {
        if (!ink) {
            set_status("Dessinez ou importez une signature.");
            return false;
        }
        result = std::move(ink);
    }

    bool written = true;
    if (config.signature_path) {
        // Through a temporary file and a rename: a failed write never leaves half a signature.
        std::error_code error;
        std::filesystem::create_directories(config.signature_path->parent_path(), error);
        pdf::Status saved = error ? pdf::fail(pdf::AppError::from_file_system(error))
                                  : pdf::write_new_file(*config.signature_path, *result);
        if (!saved) {
            written = false;
            set_status("Signature non mémorisée sur disque : " + saved.error().full_message());
        }
    }
    tools.saved_signature = std::move(result);
    tools.tool = Tool::Signature;
    if (written) set_status("Signature prête : cliquez sur la page.");
    return true;
}

// The tool Signature on `page`: the current signature scaled into the dragged rectangle, or
// from the click at its size (at most half the page's width, at most 240 points wide).
void AppState::place_signature(std::uint64_t page, ViewPoint at, std::optional<pdf::Rect> drag) {
    if (!tools.saved_signature) {
        open_dialog(Dialog(Dialog::Signature{}));
        return;
    }
    auto image = platform::decode_image(*tools.saved_signature);
    if (!image) {
        show_error("La signature mémorisée est illisible.");
        delete_file_quietly(config.signature_path);
        tools.saved_signature.reset();
        return;
    }
    const float w = static_cast<float>(std::max(image->width, 1));
    const float h = static_cast<float>(std::max(image->height, 1));
    pdf::Rect box;
    if (is_placement_zone(drag)) {
        box = fitted_in(*drag, w, h);
    } else {
        auto geometry = doc.page_size(page);
        const float limit = geometry ? std::min(geometry->width / 2, kSignatureWidthLimit) : kSignatureWidthLimit;
        const float scale = std::min(limit / w, 1.0f);
        box = kept_on_page(doc, page, {at.x, at.y, at.x + w * scale, at.y + h * scale});
    }
    auto inserted = objects::insert_image(doc, page, std::move(*image), box);
    if (!inserted) {
        show_error("Signature impossible : " + inserted.error().message());
        return;
    }
    view.page_textures.clear();
    set_status("Signature insérée dans la page.");
}

// Drops the current signature and deletes signature.png; the status line says which, or why
// the file stays (it would bring the signature back at the next start).
void AppState::forget_signature() {
    tools.saved_signature.reset();
    if (config.signature_path) {
        // A file already gone is no error; one left behind would bring the signature back at the
        // next start, so the user must hear of it.
        std::error_code error;
        std::filesystem::remove(*config.signature_path, error);
        if (error) {
            set_status_string("Signature non supprimée du disque : " + pdf::describe_file_system_error(error));
            return;
        }
    }
    set_status("Signature mémorisée effacée.");
}

// --- Formula ---

// The formula dialog for a new formula centred on (x, y) of `page`.
void AppState::open_formula_dialog(std::uint64_t page, float x, float y) {
    FormulaDraft draft;
    draft.page = page;
    draft.x = x;
    draft.y = y;
    draft.colour = tools.tool_colour.rgb();
    open_dialog(Dialog(Dialog::Formula{std::move(draft)}));
}

// The formula dialog for editing the listed formula `record` of `page` (nothing when it is not
// a formula): its text, size (18 when none is recorded), colour, and the centre of its box.
void AppState::open_formula_editor(std::uint64_t page, const pdf::AnnotationInfo& record) {
    if (!record.formula) return;
    FormulaDraft draft;
    draft.editing = record.index;
    draft.page = page;
    draft.x = (record.rect.left + record.rect.right) / 2;
    draft.y = (record.rect.bottom + record.rect.top) / 2;
    draft.latex = *record.formula;
    draft.size = std::clamp(record.formula_size.value_or(18.0f), 6.0f, 200.0f);
    draft.colour = record.color;
    open_dialog(Dialog(Dialog::Formula{std::move(draft)}));
}

// The formula dialog's confirmation: inserts or edits the formula.
void AppState::apply_formula(const FormulaDraft& draft) {
    const formula::TypesetFormula* typeset = draft.typeset ? &*draft.typeset : nullptr;
    if (draft.editing) {
        auto edited = inserts::edit_formula(doc, draft.page, *draft.editing, draft.latex, draft.size, typeset, &tools.typesetter);
        if (!edited) {
            show_error("Formule impossible : " + edited.error().message());
            return;
        }
        view.page_textures.clear();
        set_status("Formule modifiée.");
        return;
    }
    auto inserted = inserts::insert_formula(doc, draft.page, draft.x, draft.y, {draft.latex, draft.size, draft.colour}, typeset,
                                       &tools.typesetter);
    if (!inserted) {
        show_error("Formule impossible : " + inserted.error().message());
        return;
    }
    view.page_textures.clear();
    go_to_page(draft.page);
    select_last_annotation(draft.page);
    set_status("Formule insérée.");
}

}  // namespace app
