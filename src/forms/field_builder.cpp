/*
 * Creates a form field as one object that is both the field and its widget annotation. The input
 * is checked and cleaned first, so a refused one leaves the document unchanged. The font, the
 * entries for the field's kind and its appearance streams are built next, and the finished object
 * is entered in the AcroForm dictionary last. The caller receives the object's id; the page's
 * /Annots array is not changed here.
 */
#include "forms/field_builder.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <qpdf/QPDFObjectHandle.hh>

#include "forms/field_appearance.h"
#include "forms/field_tree.h"
#include "pdf/pdf_strings.h"
#include "pdf/unicode_space.h"

namespace fields {

namespace {

using H = QPDFObjectHandle;

H real(double value) { return H::newReal(value, 4, true); }

H real_array(std::initializer_list<double> values) {
    H array = H::newArray();
    for (double value : values) array.appendItem(real(value));
    return array;
}

// Spaces around the value are ignored but case counts: " oui " is checked, "Oui" is not.
bool is_checked_value(std::string_view value) {
    const std::string_view trimmed = pdf::trim_unicode_space(value);
    return trimmed == "1" || trimmed == "oui" || trimmed == "true";
}

// The AcroForm dictionary of the catalogue as an indirect object of its own, created when absent.
pdf::Result<H> acroform_object(QPDF& document) {
    H root = document.getTrailer().getKey("/Root");
    if (!root.isIndirect()) return pdf::fail(pdf::AppError::message("Document sans catalogue."));
    if (!root.isDictionary()) return pdf::fail(pdf::AppError::from_object_model("catalogue du document illisible"));
    // A missing key reads as null, which fails the tests below and leads to a new dictionary.
    H form = root.getKey("/AcroForm");
    if (form.isIndirect() && form.isDictionary() && !form.isStream()) return form;
    // A dictionary written directly in the catalogue keeps its entries: it is copied, made
    // indirect and put back as a reference. Anything else is replaced by an empty form.
    H made = form.isDictionary() && !form.isStream() ? form.shallowCopy() : H::parse("<< /Fields [] >>");
    made = document.makeIndirectObject(made);
    root.replaceKey("/AcroForm", made);
    return made;
}

// Adds the field to /Fields (always an array in the end: one that is missing, of another type or
// a reference to a non-array is replaced), the default appearance and the Helv resource.
pdf::Status register_field(QPDF& document, H field, QPDFObjGen font) {
    auto form = acroform_object(document);
    if (!form) return pdf::fail(form.error());
    H fields = form->getKey("/Fields");
    if (fields.isArray()) {
        fields.appendItem(field);  // a referenced array is changed where it lives
    } else {
        H list = H::newArray();
        list.appendItem(field);
        form->replaceKey("/Fields", list);
    }
    // An existing default is kept, since other fields may inherit it; fields made here carry their
    // own /DA. Size 0 means automatic size.
    if (!form->hasKey("/DA")) form->replaceKey("/DA", H::newString("/Helv 0 Tf 0 g"));
    H resources = form->getKey("/DR");
    H fonts = resources.isDictionary() ? resources.getKey("/Font") : H::newNull();
    // A Helv already present is left alone, so fields that use it keep their font. The new
    // appearance streams bind the name in their own resources and do not depend on this one.
    if (fonts.isDictionary() && fonts.hasKey("/Helv")) return {};
    // A referenced DR or Font is extended where it lives, so that fields sharing it see Helv too.
    if (!resources.isDictionary()) {
        resources = H::newDictionary();
        form->replaceKey("/DR", resources);
    } else if (!resources.isIndirect()) {
        // A direct dictionary is copied and the copy put back in its place, so the additions below
        // go to the one the form holds. The same is done for the fonts.
        resources = resources.shallowCopy();
        form->replaceKey("/DR", resources);
    }
    if (!fonts.isDictionary()) {
        fonts = H::newDictionary();
        resources.replaceKey("/Font", fonts);
    } else if (!fonts.isIndirect()) {
        fonts = fonts.shallowCopy();
        resources.replaceKey("/Font", fonts);
    }
    // Comes last because `fonts` is by now certain to be a dictionary reachable from the form.
    fonts.replaceKey("/Helv", document.getObject(font));
    return {};
}

}  // namespace

// NaN becomes 10 first, because clamp would let it through. The size is held to 6 … 72, then to
// the height less 2, but never below 4: 30 in a height of 20 gives 18, and a height of 6 gives 4.
float effective_font_size(float requested, float h) {
    const float clamped = std::clamp(std::isnan(requested) ? 10.0f : requested, 6.0f, 72.0f);
    return std::max(std::min(clamped, h - 2), 4.0f);
}

// Keeps the order and any duplicates: " A ", "" and "B" become "A" and "B".
std::vector<std::string> clean_options(const std::vector<std::string>& options) {
    std::vector<std::string> cleaned;
    for (const std::string& option : options) {
        const std::string_view trimmed = pdf::trim_unicode_space(option);
        if (!trimmed.empty()) cleaned.emplace_back(trimmed);
    }
    return cleaned;
}

pdf::Result<QPDFObjGen> create_field(QPDF& document, QPDFObjGen page, const pdf::Rect& rect, const pdf::FieldSpec& field_spec) {
    // A rectangle with its sides swapped gets size 0 and is refused below.
    const float w = std::max(rect.right - rect.left, 0.0f);
    const float h = std::max(rect.top - rect.bottom, 0.0f);
    // Written as a negated comparison so that NaN is refused as well.
    if (!(w >= 6) || !(h >= 6)) return pdf::fail(pdf::AppError::message("Le champ est trop petit."));
    const std::string_view name = pdf::trim_unicode_space(field_spec.name);
    if (name.empty()) return pdf::fail(pdf::AppError::message("Le nom du champ est vide."));
    // A dot joins the names of a field hierarchy: in a name of its own it would make another field.
    if (name.find('.') != std::string_view::npos) {
        return pdf::fail(pdf::AppError::message("Le nom du champ ne peut pas contenir de point."));
    }
    const std::vector<std::string> options = clean_options(field_spec.options);
    const bool choice = field_spec.kind == pdf::FieldKind::ComboBox || field_spec.kind == pdf::FieldKind::ListBox;
    // Also guarantees that options.front() exists when the value is chosen below.
    if (choice && options.empty()) return pdf::fail(pdf::AppError::message("Ajoutez au moins une option."));
    const float s = effective_font_size(field_spec.font_size, h);

    // The document changes from here on, so checks on the input belong above this line.
    const QPDFObjGen font = add_helvetica(document);
    H field = H::newDictionary();
    field.replaceKey("/Type", H::newName("/Annot"));
    field.replaceKey("/Subtype", H::newName("/Widget"));
    field.replaceKey("/Rect", real_array({rect.left, rect.bottom, rect.right, rect.top}));
    // 4 is the Print flag: the field appears on paper as well as on screen.
    field.replaceKey("/F", H::newInteger(4));
    field.replaceKey("/P", document.getObject(page));
    field.replaceKey("/T", pdf::text_string(name));
    // A viewer that redraws the field after an edit takes font and size from here, so they follow
    // those of the appearance.
    field.replaceKey("/DA", H::newString(fmt::format("/Helv {:.1f} Tf 0 g", s)));
    field.replaceKey("/MK", H::newDictionary());
    // The same grey and white as frame_operations draws, so the box keeps its look when a viewer
    // rebuilds it.
    field.getKey("/MK").replaceKey("/BC", real_array({0.4, 0.4, 0.4}));
    field.getKey("/MK").replaceKey("/BG", real_array({1, 1, 1}));
    field.replaceKey("/BS", H::parse("<< /W 1 /S /S >>"));

    // One stream for text and choice fields, but for a check box a dictionary with one stream per
    // state.
    H normal;
    int flags = field_spec.required ? kRequiredFlag : 0;
    switch (field_spec.kind) {
        case pdf::FieldKind::Text:
            field.replaceKey("/FT", H::newName("/Tx"));
            field.replaceKey("/V", pdf::text_string(field_spec.value));
            normal = document.getObject(appearance_form(document, w, h, combo_appearance(w, h, field_spec.value, s, false), font));
            break;
        case pdf::FieldKind::CheckBox: {
            const bool checked = is_checked_value(field_spec.value);
            field.replaceKey("/FT", H::newName("/Btn"));
            field.replaceKey("/V", H::newName(checked ? "/Yes" : "/Off"));
            // /AS picks the stream to show, so it must be a key of `normal` and agree with /V.
            field.replaceKey("/AS", H::newName(checked ? "/Yes" : "/Off"));
            normal = H::newDictionary();
            normal.replaceKey("/Yes", document.getObject(appearance_form(document, w, h, checked_operations(w, h), font)));
            normal.replaceKey("/Off", document.getObject(appearance_form(document, w, h, frame_operations(w, h), font)));
            break;
        }
        case pdf::FieldKind::ComboBox:
        case pdf::FieldKind::ListBox: {
            field.replaceKey("/FT", H::newName("/Ch"));
            H opt = H::newArray();
            for (const std::string& option : options) opt.appendItem(pdf::text_string(option));
            field.replaceKey("/Opt", opt);
            const bool listed = std::find(options.begin(), options.end(), field_spec.value) != options.end();
            // A value that is not among the options is replaced by the first one, so the field
            // always starts on a listed choice.
            const std::string& selected = listed ? field_spec.value : options.front();
            field.replaceKey("/V", pdf::text_string(selected));
            const bool combo = field_spec.kind == pdf::FieldKind::ComboBox;
            if (combo) flags += kComboFlag;
            auto operations = combo ? combo_appearance(w, h, selected, s, true) : list_appearance(w, h, options, selected, s);
            normal = document.getObject(appearance_form(document, w, h, operations, font));
            break;
        }
    }
    // The entry is left out when no flag is set, as 0 is its default.
    if (flags != 0) field.replaceKey("/Ff", H::newInteger(flags));
    H appearances = H::newDictionary();
    appearances.replaceKey("/N", normal);
    field.replaceKey("/AP", appearances);
    // Made indirect before it is registered, so that /Fields holds a reference and the id returned
    // names the same object.
    field = document.makeIndirectObject(field);

    if (auto registered = register_field(document, field, font); !registered) return pdf::fail(registered.error());
    return field.getObjGen();
}

}  // namespace fields
