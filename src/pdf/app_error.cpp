/*
 * Builds errors as immutable records, each holding a kind, a text and, for a context, the error
 * that caused it. The factories make the records; chain follows the causes from the outermost
 * phrase to the root, and full_message joins what it finds. File system codes are turned into
 * French text when the error is made.
 */
#include "pdf/app_error.h"

#include <cerrno>
#include <optional>

#include "pdf/file_io.h"

namespace pdf {

// Can hold an AppError by value because an AppError reaches its own record through a pointer. Only
// context fills in the cause; elsewhere it is empty and ends the chain.
struct AppError::Record {
    Kind kind;
    std::string text;
    std::optional<AppError> cause;
};

AppError AppError::message(std::string text) {
    return AppError(std::make_shared<const Record>(Record{Kind::Message, std::move(text), std::nullopt}));
}

AppError AppError::context(std::string phrase, AppError cause) {
    return AppError(
        std::make_shared<const Record>(Record{Kind::Context, std::move(phrase), std::move(cause)}));
}

// Only the description is kept: the code itself cannot be recovered from the error later.
AppError AppError::from_file_system(std::error_code code) {
    return AppError(std::make_shared<const Record>(
        Record{Kind::FileSystem, pdf::describe_file_system_error(code), std::nullopt}));
}

AppError AppError::from_engine(std::string description) {
    return AppError(
        std::make_shared<const Record>(Record{Kind::Engine, std::move(description), std::nullopt}));
}

AppError AppError::from_object_model(std::string description) {
    return AppError(std::make_shared<const Record>(
        Record{Kind::ObjectModel, std::move(description), std::nullopt}));
}

AppError AppError::from_mupdf(int code, std::string_view message) {
    return AppError::format("MuPDF error, code: {}, message: {}", code, message);
}

AppError::Kind AppError::kind() const noexcept { return record_->kind; }

const std::string& AppError::message() const noexcept { return record_->text; }

// Points into this error's record, so it is valid only while that record lives.
const AppError* AppError::cause() const noexcept {
    return record_->cause ? &*record_->cause : nullptr;
}

// The views refer to texts inside the records and must not outlive the error they came from.
std::vector<std::string_view> AppError::chain() const {
    std::vector<std::string_view> messages;
    for (const AppError* e = this; e != nullptr; e = e->cause()) messages.emplace_back(e->message());
    return messages;
}

// A context "A" around a message "B" reads "A: B".
std::string AppError::full_message() const {
    std::string text;
    for (std::string_view part : chain()) {
        if (!text.empty()) text += ": ";
        text += part;
    }
    return text;
}

std::string describe_file_system_error(std::error_code code) {
    if (code == not_a_regular_file()) return "n'est pas un fichier";
    // An errno value has its meaning only in these two categories; another category may use the
    // same number for something else. Such codes, and values not listed here, get their category's
    // own wording.
    if (code.category() == std::generic_category() || code.category() == std::system_category()) {
        switch (code.value()) {
            case ENOENT: return "fichier ou dossier introuvable";
            case EACCES:
            case EPERM: return "permission refusée";
            case EROFS: return "système de fichiers en lecture seule";
            case ENOSPC: return "plus de place sur le disque";
            case EDQUOT: return "quota de disque dépassé";
            case EISDIR: return "c'est un dossier";
            case ENOTDIR: return "un élément du chemin n'est pas un dossier";
            case EEXIST: return "le fichier existe déjà";
            case ENAMETOOLONG: return "nom de fichier trop long";
            case EXDEV: return "déplacement impossible entre deux systèmes de fichiers";
            case EIO: return "erreur d'entrée-sortie";
            case EBUSY: return "fichier ou périphérique occupé";
            case ENOMEM: return "mémoire insuffisante";
            case EFBIG: return "fichier trop grand";
            default: break;
        }
    }
    return code.message();
}

}  // namespace pdf
