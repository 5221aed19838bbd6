#pragma once
// The properties panel's sections for what is selected: several page objects, an image, an
// annotation or form field, a text block, selected text. Each shows the selection it is given,
// edits the drafts it is handed and reports what the user did; the caller applies it after
// drawing.

#include <cstdint>
#include <optional>
#include <string>

#include "annotations/annotation_types.h"
#include "controls/icons.h"
#include "objects/layers.h"
#include "organise/text_selection.h"
#include "text/text_block.h"
#include "view/command_id.h"
#include "view/selection.h"
#include "view/theme.h"

namespace app {

// What the sections are drawn with.
struct PropertiesLook {
    Icons& icons;
    bool dark = false;
    float pixels_per_point = 1.0f;
    const PanelPalette& palette;
};

// The rotation and opacity rows of selected page objects.
struct SelectionRows {
    std::optional<float> angle;    // degrees; none when the selection cannot turn (no rotation row)
    std::string& angle_text;       // the angle being typed, kept between frames
    bool& angle_editing;           // whether it is being typed
    std::optional<float> opacity;  // of the first page object; none without page objects (no row)
};

// Whether a page context command has an action: its button is disabled otherwise.
using KnownCommand = bool (*)(CommandId);

// The drafts of the annotation form, edited in place; AnnotationChanges says which changed.
struct AnnotationDrafts {
    std::string& contents;
    pdf::Rgb& colour;
    AnnotationProperties& properties;           // border width and opacity
    std::optional<TextBoxStyle>& text_box;      // a text box made by the program, else none
};

// What the user did in one frame.
struct PropertiesOutcome {
    std::optional<float> rotate_to;        // the absolute angle asked for in the rotation row
    std::optional<float> opacity;          // the opacity chosen for the selection's page objects
    std::optional<pdf::LayerMove> layer;   // a stacking-order button
    std::optional<CommandId> command;      // a page context command on the selection's page
    bool remove = false;                   // "Supprimer"
    bool edit_text = false;                // "Modifier le texte"
    bool copy_text = false;                // "Copier (Ctrl+C)"
    std::optional<bool> checked;           // "Coché" of a check box or radio button
    bool fill_field = false;               // "Remplir ce champ…"
    AnnotationChanges annotation;          // the annotation drafts changed in this frame
};

// "Sélection multiple": the count, the frame's size, the rows, "Supprimer" and the stacking order.
PropertiesOutcome objects_section(const ObjectSelection& selection, const SelectionRows& rows,
                                  const PropertiesLook& look);

// "Image": its page and size, the rows, "Copier", "Extraire…", "Supprimer" and the stacking order.
PropertiesOutcome image_section(const SelectedImage& image, const SelectionRows& rows, KnownCommand known,
                                const PropertiesLook& look);

// "Bloc de texte": its page, lines and characters, the rows, "Modifier le texte", "Copier",
// "Supprimer" and the stacking order.
PropertiesOutcome text_block_section(const pdf::TextBlock& block, const SelectionRows& rows, KnownCommand known,
                                     const PropertiesLook& look);

// "Texte sélectionné": its page, its length, the text cut short, "Copier (Ctrl+C)".
PropertiesOutcome text_selection_section(const pdf::TextSelection& selection, const PanelPalette& palette);

// The annotation `record` listed on `page`: its kind and number, then for a form field its kind,
// name, choices and "Coché" or its value and "Remplir ce champ…", otherwise the form of its
// contents, colour, border, opacity and text-box settings on `drafts`, and "Supprimer".
PropertiesOutcome annotation_section(std::uint64_t page, const pdf::AnnotationInfo& record, const AnnotationDrafts& drafts,
                                     bool dark);

}  // namespace app
