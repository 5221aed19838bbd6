/*
 * Recognises a formula annotation by its /NM marker and hands back its decoded LaTeX text with its
 * size, or nothing as soon as one check fails.
 */
#include "annotations/formula_source.h"

#include "annotations/annotation_dictionaries.h"
#include "annotations/annotation_markers.h"

namespace formula {

std::optional<std::pair<std::string, float>> read_formula(QPDFObjectHandle annotation) {
    try {
        if (!annotation.isDictionary()) return std::nullopt;
        QPDFObjectHandle marker = annotation.getKey("/NM");
        // The marker alone identifies a formula: a dictionary holding /ZXLatex under another /NM
        // is turned away.
        if (!marker.isString() || marker.getStringValue() != pdf::kFormulaMarker) return std::nullopt;
        QPDFObjectHandle latex = annotation.getKey("/ZXLatex");
        if (!latex.isString()) return std::nullopt;
        QPDFObjectHandle size = annotation.getKey("/ZXSize");
        const float points = size.isInteger() || size.isReal() ? static_cast<float>(size.getNumericValue()) : 18.0f;
        return std::pair{pdf::decode_text_string(latex.getStringValue()), points};
    } catch (const std::exception&) {
        // Whatever qpdf throws while reading a damaged object counts as no formula.
        return std::nullopt;
    }
}

}  // namespace formula
