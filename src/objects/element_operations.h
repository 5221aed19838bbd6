#pragma once
// Changes to several elements of one page at once (annotations and page objects): deleting them,
// putting them through a matrix, copying them to a clipboard and pasting them back. Each change
// is one undo step, however many elements it touches; a failure anywhere leaves the document as
// it was. Annotations are handled before page objects.

#include <cstddef>
#include <utility>
#include <vector>

#include "objects/element_clipboard.h"
#include "pdf/app_error.h"
#include "pdf/page_elements.h"

class Document;

namespace objects {

// Deletes the listed annotations (with their pop-ups) and page objects; an empty list changes nothing.
pdf::Status delete_elements(Document& document, std::size_t page, const std::vector<pdf::ElementRef>& elements);
// Puts the elements through `matrix`: page objects take it; annotations keep upright rectangles
// whose centres follow it, scaled when `angle` (the degrees the matrix turns) is 0, else turned
// by `angle` when the program made them. Returns the list, whose indices stay valid.
// "Valeur numérique invalide." for a number that is not finite, before any change.
pdf::Result<std::vector<pdf::ElementRef>> transform_elements(Document& document, std::size_t page,
                                                             const std::vector<pdf::ElementRef>& elements,
                                                             const pdf::Matrix& matrix, float angle);
// Copies the elements into a clipboard of their own (the document does not change) and says
// how many elements the list named. "Aucun élément sélectionné.", "Éléments introuvables.".
pdf::Result<std::pair<pdf::ElementClipboard, std::size_t>> copy_elements(const Document& document, std::size_t page,
                                                                         const std::vector<pdf::ElementRef>& elements);
// Adds the clipboard's annotations and, as one form object drawn on top, its page objects to
// the page, moved by (dx, dy). Returns the new elements: the annotations, then the form object.
pdf::Result<std::vector<pdf::ElementRef>> paste_elements(Document& document, pdf::ElementClipboard clipboard,
                                                         std::size_t page, float dx, float dy);

}  // namespace objects
