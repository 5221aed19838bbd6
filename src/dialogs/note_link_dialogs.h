#pragma once
// The bodies of the note dialog ("Nouvelle note") and the link dialog ("Lien hypertexte"). Each
// draws inside the dialog's window, edits its draft, clears `keep` on "Annuler" and returns true
// on the frame "Ajouter" is clicked; the dispatcher then makes the annotation.

#include <cstdint>

#include "dialogs/dialog.h"

namespace app {

// "Contenu de la note :", a five-row text field, then "Ajouter" (disabled while the text is blank:
// a blank note would not be added) and "Annuler".
bool dialog_note(NoteDraft& draft, bool& keep);

// "Adresse web" or "Page du document", the address or the target page (1 … `page_count`), then
// "Ajouter" (disabled while a web address is blank) and "Annuler".
bool dialog_link(LinkDraft& draft, std::uint64_t page_count, bool& keep);

// "Ajouter un signet": the parent's title for a sub-bookmark, the target page, the title field,
// "Ajouter" (disabled while the title is blank) and "Annuler". Returns true when confirmed: by
// "Ajouter", or by Enter leaving the title field (`enter_pressed`: Enter was pressed this frame),
// whatever the title; the dispatcher then adds the bookmark.
bool dialog_bookmark(BookmarkDraft& draft, bool enter_pressed, bool& keep);

}  // namespace app
