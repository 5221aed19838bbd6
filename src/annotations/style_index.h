#pragma once
// What the engine does not report about annotations — border width, opacity, colour, the program's
// own markers, formulas and rotation — read from their dictionaries through the object model and
// kept per page and /Annots position. A page is read the first time one of its annotations is
// asked for: listing the annotations of the page in view does not read the whole file. The
// Document caches one index per generation (annotations::annotation_styles); what a page reads never
// changes afterwards.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include <utility>

#include <qpdf/QPDFObjectHandle.hh>

#include "annotations/annotation_types.h"
#include "pdf/bytes.h"
#include "pdf/colour.h"

namespace pdf {

// The style facts of one annotation dictionary.
struct AnnotationStyle {
    std::optional<std::pair<std::string, float>> formula;  // LaTeX source and size
    std::optional<float> width;
    std::optional<float> opacity;  // /CA as stored, not clamped
    std::optional<Rgb> color;
    float rotation = 0;
    bool is_stamp = false;
    bool is_shape = false;
    bool is_text_box = false;
    std::optional<TextBoxSettings> text_box;  // read for the program's text boxes only
    bool operator==(const AnnotationStyle&) const = default;
};

class AnnotationStyleIndex {
public:
    // An index of no annotation.
    AnnotationStyleIndex();
    // An index over the file, which it keeps; nothing is read yet.
    explicit AnnotationStyleIndex(SharedBytes file);
    // Reads every page's annotations of a whole file at once; an unreadable file gives an empty
    // index.
    static AnnotationStyleIndex build(const Bytes& file);
    AnnotationStyleIndex(AnnotationStyleIndex&&) noexcept;
    AnnotationStyleIndex& operator=(AnnotationStyleIndex&&) noexcept;
    ~AnnotationStyleIndex();

    // The style at (0-based page, position in its /Annots), or null. Reads that page's annotations
    // on the first question about it (the file's cross-reference and page tree on the very first);
    // the pointer stays valid for the index's life. Not for concurrent use.
    const AnnotationStyle* find(std::size_t page, std::size_t position) const;
    // The number of annotations in the whole file (reads every page).
    std::size_t size() const;
    // How many pages have been read so far.
    std::size_t pages_read() const;

private:
    struct KeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& key) const noexcept {
            return std::hash<std::uint64_t>{}(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
        }
    };
    struct Reader;  // the parsed file and its pages

    // Reads the page's annotations unless it was read already.
    void read_page(std::size_t page) const;
    // The page count of the parsed file (opens it on the first call); 0 when unreadable.
    std::size_t page_count() const;

    SharedBytes file_;
    mutable std::unique_ptr<Reader> reader_;
    mutable std::vector<bool> read_;  // per page of the parsed file
    mutable std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, AnnotationStyle, KeyHash> entries_;
};

// The style facts of one annotation dictionary. Never fails: unreadable entries are left out.
AnnotationStyle read_annotation_style(QPDFObjectHandle annotation);

}  // namespace pdf

class Document;

namespace annotations {

// The style facts of every annotation, built once per generation; never fails (an unreadable
// file gives an empty index). Shared: never changed once built.
std::shared_ptr<const pdf::AnnotationStyleIndex> annotation_styles(const Document& document);

}  // namespace annotations
