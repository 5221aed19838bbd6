#include "annotations/listing.h"

#include <algorithm>
#include <cmath>

#include "annotations/annotation_markers.h"
#include "annotations/annotation_types.h"
#include "annotations/engine_annotation.h"
#include "annotations/style_index.h"
#include "pdf/document.h"
#include "pdf/text_encoding.h"

// annotations::annotations: the one read path through which the program sees annotations. Engine
// calls only, since it runs every frame; the style facts come from the per-generation index.

namespace {

constexpr pdf::Rgb kWidgetColor{37, 99, 235};
constexpr pdf::Rgb kStampColor{185, 28, 28};
constexpr pdf::Rgb kDefaultColor{220, 38, 38};

bool is_widget(int subtype) { return subtype == pdf::pdfium::kAnnotWidget || subtype == pdf::pdfium::kAnnotXfaWidget; }

float default_width(int subtype) {
    using namespace pdf::pdfium;
    const bool stroked = subtype == kAnnotLine || subtype == kAnnotSquare || subtype == kAnnotCircle ||
                         subtype == kAnnotInk;
    return stroked ? 2.0f : 1.0f;
}

std::optional<std::string> field_value(FPDF_FORMHANDLE form, FPDF_ANNOTATION annotation) {
    // The engine answers 0 when it cannot read the value: absent, like an empty one.
    std::string text = pdf::engine_text([&](void* buffer, unsigned long size) {
        return pdf::engine().FPDFAnnot_GetFormFieldValue(form, annotation, static_cast<FPDF_WCHAR*>(buffer), size);
    });
    if (text.empty()) return std::nullopt;
    return text;
}

void read_choices(FPDF_FORMHANDLE form, FPDF_ANNOTATION annotation, pdf::FormFieldInfo& info) {
    const pdf::PdfiumApi& api = pdf::engine();
    const int count = api.FPDFAnnot_GetOptionCount(form, annotation);
    bool failed = false;
    bool selection_seen = false;
    for (int i = 0; i < count; ++i) {
        const unsigned long needed = api.FPDFAnnot_GetOptionLabel(form, annotation, i, nullptr, 0);
        if (needed == 0) {
            // An engine failure ends the walk, and the value can no longer be trusted.
            failed = true;
            break;
        }
        std::string label = pdf::engine_text([&](void* buffer, unsigned long size) {
            return api.FPDFAnnot_GetOptionLabel(form, annotation, i, static_cast<FPDF_WCHAR*>(buffer), size);
        });
        const bool selected = api.FPDFAnnot_IsOptionSelected(form, annotation, i);
        // Only the first selected option names the value, even when it has no label.
        if (selected && !selection_seen && !label.empty()) info.value = label;
        selection_seen = selection_seen || selected;
        if (!label.empty()) info.options.push_back(std::move(label));
    }
    if (failed) info.value.reset();
}

pdf::FormFieldInfo read_form_field(FPDF_FORMHANDLE form, FPDF_ANNOTATION annotation, int type) {
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::FormFieldInfo info;
    info.type_name = std::string(pdf::field_type_name(type));
    const unsigned long name_length = api.FPDFAnnot_GetFormFieldName(form, annotation, nullptr, 0);
    if (name_length > 0) {
        info.name = pdf::engine_text([&](void* buffer, unsigned long size) {
            return api.FPDFAnnot_GetFormFieldName(form, annotation, static_cast<FPDF_WCHAR*>(buffer), size);
        });
    }
    const int flags = api.FPDFAnnot_GetFormFieldFlags(form, annotation);
    info.read_only = (flags & pdf::pdfium::kFormFlagReadOnly) != 0;
    info.multiline = type == pdf::pdfium::kFormFieldTextField && (flags & pdf::pdfium::kFormFlagTextMultiline) != 0;

    using namespace pdf::pdfium;
    switch (type) {
        case kFormFieldCheckBox:
        case kFormFieldRadioButton: {
            // A button names its on-state as it likes ("Yes", "On", "1", LaTeX's UTF-16 names …):
            // anything but Off is on. The state read first: the engine cannot match some
            // on-state names (those holding a zero byte) to the state it reads.
            const auto state = pdf::annotation_string(annotation, "AS", true);
            if (state) {
                const std::string_view shown = state->starts_with('/') ? std::string_view(*state).substr(1)
                                                                        : std::string_view(*state);
                info.checked = !shown.empty() && shown != "Off";
            } else if (type == kFormFieldCheckBox) {
                info.checked = api.FPDFAnnot_IsChecked(form, annotation) || field_value(form, annotation) == "Yes";
            } else {
                info.checked = api.FPDFAnnot_IsChecked(form, annotation);
            }
            info.value = info.checked ? "true" : "false";
            break;
        }
        case kFormFieldComboBox:
        case kFormFieldListBox: read_choices(form, annotation, info); break;
        case kFormFieldTextField:
            info.value = (flags & kFormFlagTextRichText) != 0 ? pdf::annotation_string(annotation, "RV", true)
                                                       : field_value(form, annotation);
            break;
        default: break;
    }
    return info;
}

}  // namespace

namespace annotations {

pdf::Result<std::vector<pdf::AnnotationInfo>> annotations(const Document& document, std::size_t page_index) {
    auto page = document.page(page_index);
    if (!page) return pdf::fail(page.error());
    const pdf::PdfiumApi& api = pdf::engine();

    std::vector<pdf::AnnotationInfo> list;
    // Fetched once, and only for a page that has annotations.
    std::shared_ptr<const pdf::AnnotationStyleIndex> styles;
    const int count = api.FPDFPage_GetAnnotCount(page->get());
    for (int i = 0; i < count; ++i) {
        pdf::AnnotationHandle annotation(api.FPDFPage_GetAnnot(page->get(), i));
        if (!annotation) break;
        const int subtype = api.FPDFAnnot_GetSubtype(annotation.get());

        pdf::AnnotationInfo info;
        info.index = static_cast<std::uint64_t>(i);
        info.kind = std::string(pdf::annotation_subtype_name(subtype));
        bool program_stamp = false;
        if (subtype == pdf::pdfium::kAnnotFreeText &&
            pdf::annotation_string(annotation.get(), "NM") == std::optional<std::string>(pdf::kStampMarker)) {
            info.kind = "Stamp";
            program_stamp = true;
        }

        // An unreadable rectangle lists the annotation at zero size rather than hiding the page's
        // whole list (and with it every other annotation) from the user.
        FS_RECTF r{};
        if (api.FPDFAnnot_GetRect(annotation.get(), &r)) {
            info.rect = {std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
                         std::max(r.bottom, r.top)};
        }

        info.contents = pdf::annotation_string(annotation.get(), "Contents").value_or("");
        info.author = pdf::annotation_string(annotation.get(), "T");

        if (!styles) styles = annotation_styles(document);
        const pdf::AnnotationStyle* style = styles->find(page_index, info.index);
        info.width = style && style->width ? *style->width : default_width(subtype);
        const float opacity = style && style->opacity ? *style->opacity : 1.0f;
        // NaN cannot come from a file's number syntax, but clamping must not let one through.
        info.opacity = std::isnan(opacity) ? 1.0f : std::clamp(opacity, 0.0f, 1.0f);
        info.rotation = style ? style->rotation : 0.0f;
        if (style && style->formula) {
            info.formula = style->formula->first;
            info.formula_size = style->formula->second;
        }
        if (style) info.text_box = style->text_box;
        info.editable = info.formula.has_value() ||
                        (style && (style->is_stamp || style->is_shape || style->is_text_box));

        if (is_widget(subtype)) {
            info.color = kWidgetColor;
        } else if (style && style->color) {
            info.color = *style->color;
        } else {
            info.color = program_stamp ? kStampColor : kDefaultColor;
        }

        if (is_widget(subtype)) {
            const int field_type = api.FPDFAnnot_GetFormFieldType(document.form_handle(), annotation.get());
            if (field_type != -1) info.form = read_form_field(document.form_handle(), annotation.get(), field_type);
        }
        list.push_back(std::move(info));
    }
    return list;
}

}  // namespace annotations
