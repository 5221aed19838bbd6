#include "annotations/style_index.h"

#include <algorithm>
#include <cmath>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_markers.h"
#include "annotations/formula_source.h"
#include "annotations/rotation.h"
#include "annotations/shapes.h"
#include "annotations/text_box.h"
#include "pdf/document.h"
#include "pdf/object_model.h"

namespace pdf {

namespace {

std::optional<float> number_of(QPDFObjectHandle object) {
    // A number behind a reference does not count: the program writes these values directly.
    if (object.isIndirect()) return std::nullopt;
    if (object.isInteger()) return static_cast<float>(object.getIntValue());
    if (object.isReal()) return static_cast<float>(object.getNumericValue());
    return std::nullopt;
}

// The exact bytes of a string entry held directly in the dictionary, else nothing.
std::optional<std::string> direct_string(QPDFObjectHandle dictionary, const char* key) {
    QPDFObjectHandle value = dictionary.getKey(key);
    if (value.isIndirect() || !value.isString()) return std::nullopt;
    return value.getStringValue();
}

bool has_marker(QPDFObjectHandle dictionary, std::string_view marker) {
    QPDFObjectHandle value = dictionary.getKey("/NM");
    return value.isString() && value.getStringValue() == marker;
}

std::uint8_t color_byte(float component) {
    const float scaled = std::round(std::clamp(component, 0.0f, 1.0f) * 255.0f);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

std::optional<Rgb> read_color(QPDFObjectHandle annotation) {
    QPDFObjectHandle c = annotation.getKey("/C");
    if (!c.isArray() || c.getArrayNItems() != 3) return std::nullopt;
    std::uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        auto n = number_of(c.getArrayItem(i));
        if (!n) return std::nullopt;
        bytes[i] = color_byte(*n);
    }
    return Rgb{bytes[0], bytes[1], bytes[2]};
}

std::optional<float> read_width(QPDFObjectHandle annotation) {
    QPDFObjectHandle bs = annotation.getKey("/BS");
    if (bs.isDictionary()) {
        if (auto w = number_of(bs.getKey("/W"))) return w;
    }
    QPDFObjectHandle border = annotation.getKey("/Border");
    if (!border.isIndirect() && border.isArray() && border.getArrayNItems() >= 3) {
        return number_of(border.getArrayItem(2));
    }
    return std::nullopt;
}

// Whether the dictionary is one of the program's text boxes: its marker held directly.
bool reads_as_text_box(QPDFObjectHandle annotation) {
    return direct_string(annotation, "/NM") == std::optional<std::string>(kTextBoxMarker);
}

}  // namespace

AnnotationStyle read_annotation_style(QPDFObjectHandle annotation) {
    AnnotationStyle style;
    // Each fact on its own: damage found in one entry leaves the others.
    const auto guarded = [](auto&& read) {
        try {
            read();
        } catch (const std::exception&) {
        }
    };
    guarded([&] { style.color = read_color(annotation); });
    guarded([&] { style.is_stamp = has_marker(annotation, kStampMarker); });
    guarded([&] { style.is_shape = shapes::read_shape_annotation(annotation).has_value(); });
    guarded([&] { style.is_text_box = reads_as_text_box(annotation); });
    if (style.is_text_box) {
        guarded([&] {
            if (auto box = read_text_box(annotation)) style.text_box = TextBoxSettings{box->font_size, box->alignment, box->fill};
        });
    }
    guarded([&] { style.formula = formula::read_formula(annotation); });
    guarded([&] { style.width = read_width(annotation); });
    guarded([&] { style.opacity = number_of(annotation.getKey("/CA")); });
    style.rotation = annotation_rotation(annotation);
    return style;
}

struct AnnotationStyleIndex::Reader {
    QPDF q;
    std::vector<QPDFObjectHandle> pages;
};

AnnotationStyleIndex::AnnotationStyleIndex() = default;
AnnotationStyleIndex::AnnotationStyleIndex(SharedBytes file) : file_(std::move(file)) {}
AnnotationStyleIndex::AnnotationStyleIndex(AnnotationStyleIndex&&) noexcept = default;
AnnotationStyleIndex& AnnotationStyleIndex::operator=(AnnotationStyleIndex&&) noexcept = default;
AnnotationStyleIndex::~AnnotationStyleIndex() = default;

AnnotationStyleIndex AnnotationStyleIndex::build(const Bytes& file) {
    AnnotationStyleIndex index(share(Bytes(file)));
    (void)index.size();
    return index;
}

std::size_t AnnotationStyleIndex::page_count() const {
    if (reader_) return reader_->pages.size();
    reader_ = std::make_unique<Reader>();
    if (!file_) return 0;
    // An unreadable file is served as an index with no entries, as is a page tree qpdf refuses.
    auto opened = catch_object_model_errors([&]() -> Status {
        reader_->q.setSuppressWarnings(true);  // recoverable damage must not print to stderr
        reader_->q.processMemoryFile("document", reinterpret_cast<const char*>(file_->data()), file_->size());
        for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(reader_->q).getAllPages()) {
            reader_->pages.push_back(page.getObjectHandle());
        }
        return {};
    });
    if (!opened) reader_->pages.clear();
    read_.assign(reader_->pages.size(), false);
    return reader_->pages.size();
}

void AnnotationStyleIndex::read_page(std::size_t n) const {
    if (n >= page_count() || read_[n]) return;
    read_[n] = true;
    try {
        QPDFObjectHandle page = reader_->pages[n];
        if (!page.isDictionary()) return;
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray()) return;
        const int count = annots.getArrayNItems();
        for (int p = 0; p < count; ++p) {
            QPDFObjectHandle annotation = annots.getArrayItem(p);
            if (!annotation.isDictionary()) continue;
            entries_.insert_or_assign({n, static_cast<std::uint64_t>(p)}, read_annotation_style(annotation));
        }
    } catch (const std::exception&) {
        // A damaged page leaves its own annotations out, not the other pages'.
    }
}

const AnnotationStyle* AnnotationStyleIndex::find(std::size_t page, std::size_t position) const {
    read_page(page);
    auto found = entries_.find({page, position});
    return found == entries_.end() ? nullptr : &found->second;
}

std::size_t AnnotationStyleIndex::size() const {
    const std::size_t pages = page_count();
    for (std::size_t n = 0; n < pages; ++n) read_page(n);
    return entries_.size();
}

std::size_t AnnotationStyleIndex::pages_read() const {
    return static_cast<std::size_t>(std::count(read_.begin(), read_.end(), true));
}

}  // namespace pdf

namespace annotations {

std::shared_ptr<const pdf::AnnotationStyleIndex> annotation_styles(const Document& document) {
    if (auto cached = document.annotation_cache()) {
        return std::static_pointer_cast<const pdf::AnnotationStyleIndex>(cached);
    }
    // After a change the engine made in place, the bytes it loaded and its update for the change:
    // the engine need not read and write every object of a large file for a few styles.
    pdf::Result<pdf::SharedBytes> bytes = document.current_file();
    // Nothing is parsed here: each page is read when one of its annotations is first looked up.
    auto index = bytes && *bytes ? std::make_shared<const pdf::AnnotationStyleIndex>(std::move(*bytes))
                                 : std::make_shared<const pdf::AnnotationStyleIndex>();
    document.set_annotation_cache(index);
    return index;
}

}  // namespace annotations
