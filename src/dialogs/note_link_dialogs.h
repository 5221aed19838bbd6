#pragma once
// The bodies of the note dialog ("Nouvelle note") and the link dialog ("Lien hypertexte"). Each
// draws inside the dialog's window, edits its draft, clears `keep` on "Annuler" and returns true
// on the frame "Ajouter" is clicked; the dispatcher then makes the annotation.

#include <cstdint>

#include "dialogs/dialog.h"

namespace app {

// "Contenu de la note :", a five-row text field, then "Ajouter" and "Annuler".
bool dialog_note(NoteDraft& draft, bool& keep);

// "Adresse web" or "Page du document", the address or the target page (1 … `page_count`), then
// "Ajouter" and "Annuler".
bool dialog_link(LinkDraft& draft, std::uint64_t page_count, bool& keep);

}  // namespace app
