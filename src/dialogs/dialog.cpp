/*
 * Chooses the window title of a dialog by visiting the variant that holds its payload. A title
 * depends on the kind alone, except for the formula, which looks at its draft, the save-elsewhere
 * question, which looks at its flag, and the about box, which adds the caption. The visit has no
 * catch-all, so a kind added to the variant does not compile until it has a title here.
 */
#include "dialogs/dialog.h"

namespace {

// Merges several lambdas into one callable: it inherits from each, and the using declaration
// brings their call operators into a single overload set, from which std::visit picks by payload
// type.
template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

}  // namespace

namespace app {

std::string Dialog::title(std::string_view caption) const {
    // std::visit needs one return type for all the visitors, hence the explicit std::string on
    // each lambda.
    return std::visit(
        Overloaded{
            [](const Print&) -> std::string { return "Imprimer"; },
            [](const Compress&) -> std::string { return "Compresser le PDF"; },
            [](const Ocr&) -> std::string { return "Reconnaissance de texte (OCR)"; },
            [](const Signature&) -> std::string { return "Créer une signature"; },
            [](const Stamp&) -> std::string { return "Insérer un tampon"; },
            [](const Formula& f) -> std::string {
                // Tests whether an index is present, not its value, so editing annotation 0 still
                // counts as editing.
                return f.draft.editing ? "Modifier la formule" : "Formule LaTeX";
            },
            [](const Note&) -> std::string { return "Nouvelle note"; },
            [](const Link&) -> std::string { return "Lien hypertexte"; },
            [](const NewField&) -> std::string { return "Nouveau champ de formulaire"; },
            [](const Bookmark&) -> std::string { return "Ajouter un signet"; },
            [](const ExtractPages&) -> std::string { return "Extraire des pages"; },
            [](const Paragraph&) -> std::string { return "Éditer le paragraphe"; },
            [](const FillField&) -> std::string { return "Remplir un champ de formulaire"; },
            [](const DocumentProperties&) -> std::string { return "Propriétés du document"; },
            [](const Crop&) -> std::string { return "Recadrer la page"; },
            [](const ExtractImages&) -> std::string { return "Extraire les images intégrées"; },
            [](const Preferences&) -> std::string { return "Préférences"; },
            [](const Error&) -> std::string { return "Erreur"; },
            [caption](const About&) -> std::string { return "À propos de " + std::string(caption); },
            [](const Shortcuts&) -> std::string { return "Raccourcis"; },
            [](const QuitConfirm&) -> std::string { return "Modifications non enregistrées"; },
            [](const CloseTabConfirm&) -> std::string { return "Modifications non enregistrées"; },
            [](const SignedSaveConfirm&) -> std::string { return "Document signé"; },
            [](const SaveElsewhereConfirm& d) -> std::string {
                return d.read_only ? "Fichier en lecture seule" : "Document réparé";
            },
        },
        kind);
}

}  // namespace app
