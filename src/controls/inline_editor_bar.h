#pragma once
// The bar of buttons above the inline text editor on a page: the text format bar for the editor's
// field, then "Valider", "Annuler" and, for an existing paragraph, "Éditeur complet".

#include "view/paragraph_edit.h"
#include "controls/format_bar.h"
#include "view/page_view_host.h"

namespace app {

// What the bar asks of the editor (`InlineEditorFlags`) is the page view's type.

// `shown_fonts`: the edit's fonts as its text will be written, which the font list names.
void inline_editor_bar(ParagraphEdit& edit, InlineEditorFlags& flags, const std::vector<pdf::FontEntry>& shown_fonts,
                       const SystemFontFinder& find = {});

}  // namespace app
