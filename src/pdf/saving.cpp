#include "pdf/document.h"

#include <fmt/format.h>

#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "pdf/signed_update.h"

// Saving: the whole file goes to a temporary file beside the target, is flushed to disk, and then
// takes the target's name in one rename. The old file stays untouched until that rename replaces
// it, so a failure at any step leaves the user's file as it was. A file with several hard links
// has the new bytes copied into it once they are safe beside it, so that every name sees them.

pdf::Result<std::filesystem::path> Document::save() {
    if (!path_) return pdf::fail(pdf::AppError::message("Aucun chemin de destination."));
    std::filesystem::path target = *path_;
    if (auto saved = save_to(target); !saved) return pdf::fail(saved.error());
    return target;
}

pdf::Status Document::save_to(const std::filesystem::path& target) {
    // What its owner protected against writing is never replaced, whatever its folder allows.
    if (pdf::is_read_only(target)) return pdf::fail(pdf::AppError::message("Le fichier est en lecture seule."));
    // A save writes the normalised bytes, as a save after any change does.
    settle_normalisation(true);
    auto written = engine_.save_as_update();
    if (!written) return pdf::fail(written.error());
    pdf::SharedBytes bytes = pdf::share(std::move(*written));
    // A signed file keeps its bytes, followed by the engine's update: the signatures still cover
    // their revisions. Any other file is written whole: the engine's update of what it read,
    // gathered with the rest into object streams, keeps the size the file had and drops what
    // nothing uses any more. Should the object model fail on that, the engine's output is saved.
    // The object model's parse is freed while the file is written and after.
    if (signed_save() != SignedSave::KeepsSignatures) {
        auto compact = pdf::compact_pdf(bytes, parse_release_);
        if (compact && compact->size() < bytes->size()) bytes = pdf::share(std::move(*compact));
    } else if (auto trimmed = pdf::trim_signed_update(*signed_original_, *bytes)) {
        // The engine's update repeats every object it read: only the changed ones are appended.
        bytes = pdf::share(std::move(*trimmed));
    }

    // A missing folder is created; any real problem shows in the write below.
    if (const std::filesystem::path folder = target.parent_path(); !folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }

    if (auto replaced = pdf::replace_file_contents(target, *bytes); !replaced) {
        const pdf::ReplaceError& error = replaced.error();
        std::string step = error.step == pdf::ReplaceError::Step::Write ? "écriture du PDF" : "remplacement du PDF";
        if (error.step == pdf::ReplaceError::Step::CopyIntoLinkedFile) {
            step = fmt::format("copie dans le PDF (le fichier complet est conservé sous {})", error.kept.string());
        }
        return pdf::fail(pdf::AppError::context(step, pdf::AppError::from_file_system(error.code)));
    }

    path_ = pdf::canonical_or_same(target);
    // The file now holds what is shown: the pages its former version had beyond those are gone
    // from it, or it is another file.
    declared_pages_at_open_.reset();
    saved_position_ = undo_stack_.size();
    modified_ = false;
    return {};
}
