#pragma once
// The one optional modal dialog of the window: a tagged value with 22 kinds, each with its payload
// (the dialog's whole memory from frame to frame). Storing a dialog drops the one that was open.
//
// The payload of each kind is completed together with its dialog body; a kind whose body is not
// built yet carries what opening it needs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "view/settings.h"
#include "view/rich_text_edit.h"
#include "view/tool_settings.h"
#include "dialogs/page_picker.h"
#include "forms/field_spec.h"
#include "inserts/formula_typesetter.h"
#include "inserts/signature_image.h"
#include "pdf/bytes.h"
#include "pdf/colour.h"
#include "pdf/document.h"
#include "pdf/page_elements.h"
#include "platform/texture.h"
#include "services/compress_preset.h"
#include "services/print_settings.h"
#include "text/rich_text.h"
#include "text/text_block.h"

namespace app {

struct SignatureDraft {
    std::vector<signature::Stroke> strokes;  // pad points from its top-left corner, y downwards
    std::optional<pdf::Bytes> imported;      // an imported image file, kept undecoded
};

struct OcrDraft {
    std::vector<std::string> languages;  // installed, sorted; empty without Tesseract
    std::string language;
    std::string range_text;
    std::optional<std::filesystem::path> tesseract;
    std::uint32_t resolution = 300;  // dots per inch
    printing::PrintScope scope = printing::PrintScope::Current;  // Current, All, or Custom (the range)
};

// What a print preview shows: a change to any of it draws the preview again.
struct PreviewSource {
    printing::PrintSettings settings;
    std::size_t face = 0;
    std::uint64_t generation = 0;    // the document's
    std::uint64_t current_page = 0;  // what "Page en cours" prints
    bool operator==(const PreviewSource&) const = default;
};

// The print dialog's rendered face, reused while its source stays.
struct PreviewTexture {
    std::optional<platform::Texture> image;
    float width = 0;   // pixels
    float height = 0;
    PreviewSource source;
    std::size_t faces = 0;  // of the whole job
    std::string caption;    // "Pages : 1, 2, blanc"
    std::optional<std::string> error;
};

struct FormulaDraft {
    std::string latex;
    std::optional<std::uint64_t> editing;  // the formula annotation being edited, by index
    std::uint64_t page = 0;
    float x = 0;  // page points: where a new formula is centred
    float y = 0;
    float size = 18;
    pdf::Rgb colour;
    // The live preview (formula_dialog.h): the key last asked for, its run while pdflatex works,
    // then its result or message. The result is reused by the insertion.
    std::string preview_key;
    std::optional<formula::TypesetJob> job;
    std::optional<formula::TypesetFormula> typeset;
    std::optional<platform::Texture> preview;
    struct PixelSize {
        float x = 0, y = 0;
    };
    PixelSize preview_size;
    std::optional<std::string> preview_error;
};

// A note being written: its text and the clicked point of its page.
struct NoteDraft {
    std::string contents;
    std::uint64_t page = 0;
    float x = 0;  // page points
    float y = 0;
};

// A link being made: where it leads (a web address or a page of the document) and its place.
struct LinkDraft {
    std::string url;
    std::uint64_t page = 0;    // the page that receives the link
    pdf::Rect rect;            // page points
    std::uint32_t target = 1;  // 1-based number of the page it leads to
    bool to_page = false;      // false: "Adresse web", true: "Page du document"
};

struct NewFieldDraft {
    std::string name;
    std::string value;
    std::string options;  // comma-separated
    float font_size = 10;
    pdf::FieldKind kind = pdf::FieldKind::Text;
    bool required = false;
    bool checked = false;  // initial state of a check box
};

// The bookmark a new one goes under: its index path in the outline tree and its title.
struct BookmarkParent {
    std::vector<std::size_t> index_path;
    std::string title;
};

struct BookmarkDraft {
    std::string title;
    std::optional<BookmarkParent> parent;  // none for a top-level bookmark
    std::uint64_t page = 0;
};

struct ParagraphDraft {
    pdf::TextBlock block;
    pdf::RichText text;
    pdf::CharStyle typing;       // given to typed characters
    pdf::TextAlign align = pdf::TextAlign::Left;
    RichTextEditor editor;       // caret, selection and undo of the text field
};

struct FillFieldDraft {
    std::uint64_t page = 0;
    std::uint64_t annotation = 0;
    std::string field_name;
    std::string type_name;
    std::string value;
    std::vector<std::string> options;
    bool multiline = false;  // a text field of several lines
};

struct CropDraft {
    std::uint64_t page = 0;
    float top = 0, bottom = 0, left = 0, right = 0;  // millimetres taken off
    std::uint64_t opened_on = 0;                     // the identity of the active document then
};

struct ExtractImagesDraft {
    std::string folder;            // as the user typed it
    std::uint32_t min_width = 0;   // pixels
    std::uint32_t min_height = 0;  // pixels
    bool dedupe = true;            // an image drawn several times is written once
};

using CompressPreset = compress::CompressPreset;

struct Dialog {
    struct Print {
        printing::PrintSettings settings;
        std::size_t face = 0;
        std::optional<PreviewTexture> preview;
    };
    struct Compress {
        CompressPreset preset = CompressPreset::Balanced;
    };
    struct Ocr {
        OcrDraft draft;
    };
    struct Signature {
        SignatureDraft draft;
    };
    struct Stamp {
        StampDraft draft;
    };
    struct Formula {
        FormulaDraft draft;
    };
    struct Note {
        NoteDraft draft;
    };
    struct Link {
        LinkDraft draft;
    };
    struct NewField {
        NewFieldDraft draft;
    };
    struct Bookmark {
        BookmarkDraft draft;
    };
    struct ExtractPages {
        PagePickerState picker;
    };
    struct Paragraph {
        ParagraphDraft draft;
    };
    struct FillField {
        FillFieldDraft draft;
    };
    struct DocumentProperties {
        pdf::DocumentInfo info;
        std::uint64_t opened_on = 0;  // the identity of the active document then
    };
    struct Crop {
        CropDraft draft;
    };
    struct ExtractImages {
        ExtractImagesDraft draft;
    };
    struct Preferences {
        app::Preferences working;  // a working copy, stored on confirmation
    };
    struct Error {
        std::string message;
    };
    struct About {};
    struct Shortcuts {};
    struct QuitConfirm {};
    struct CloseTabConfirm {
        std::size_t tab = 0;
    };
    // A save that would leave the signatures of a signed document no longer matching it.
    struct SignedSaveConfirm {
        std::optional<std::filesystem::path> target;  // none: the document's own path
    };
    // A save to the document's own file that must not simply replace it: the file is read-only
    // (it can only be saved elsewhere), or it holds pages the repair at opening could not read.
    struct SaveElsewhereConfirm {
        bool read_only = false;
        std::string message;
        bool signatures_given_up = false;  // the "Document signé" question was answered already
    };

    // In tag order.
    using Kind = std::variant<Print, Compress, Ocr, Signature, Stamp, Formula, Note, Link, NewField, Bookmark,
                              ExtractPages, Paragraph, FillField, DocumentProperties, Crop, ExtractImages,
                              Preferences, Error, About, Shortcuts, QuitConfirm, CloseTabConfirm, SignedSaveConfirm,
                              SaveElsewhereConfirm>;
    Kind kind;

    template <typename K>
    Dialog(K payload) : kind(std::move(payload)) {}

    template <typename K>
    bool is() const {
        return std::holds_alternative<K>(kind);
    }
    template <typename K>
    K* get() {
        return std::get_if<K>(&kind);
    }
    template <typename K>
    const K* get() const {
        return std::get_if<K>(&kind);
    }

    // The tag: the kind's place in the list above.
    std::size_t tag() const { return kind.index(); }
    // The window title of the dialog (`caption`: the product's window caption, for "À propos").
    std::string title(std::string_view caption) const;
};

}  // namespace app
