#pragma once
// What the engine does not report about annotations — border width, opacity, colour, the program's
// own markers, formulas and rotation — read from their dictionaries in one object-model pass over
// the file and kept per page and /Annots position. The Document caches one index per generation
// (Document::annotation_styles); an index never changes once built.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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
};

class AnnotationStyleIndex {
public:
    // Reads every page's annotations from a whole file; an unreadable file gives an empty index.
    static AnnotationStyleIndex build(const Bytes& file);

    // The style at (0-based page, position in its /Annots), or null.
    const AnnotationStyle* find(std::size_t page, std::size_t position) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct KeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& key) const noexcept {
            return std::hash<std::uint64_t>{}(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
        }
    };
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, AnnotationStyle, KeyHash> entries_;
};

// The style facts of one annotation dictionary. Never fails: unreadable entries are left out.
AnnotationStyle read_annotation_style(QPDFObjectHandle annotation);

}  // namespace pdf
