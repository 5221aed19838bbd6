// Folding the text spacing operators of a page into TJ arrays, and cutting a composite font's
// strings into codes.

#include <cmath>

#include "pdf/content_walk.h"
#include "pdf/normalize.h"
#include "pdf/normalize_page.h"

namespace normalize {

namespace {

using pdf::ContentOperation;
using pdf::Operand;

// The length of the code at the start of `bytes` under the code space; 0 when no range holds it.
std::size_t code_length(std::string_view bytes, const CodeSpace& space) {
    for (std::size_t length = 1; length <= 4 && length <= bytes.size(); ++length) {
        const std::string_view code = bytes.substr(0, length);
        for (const auto& [low, high] : space.ranges) {
            if (low.size() != length) continue;
            bool inside = true;
            // Each byte lies within its own bounds: code-space ranges are products of byte ranges.
            for (std::size_t i = 0; i < length && inside; ++i) {
                const auto c = static_cast<unsigned char>(code[i]);
                inside = c >= static_cast<unsigned char>(low[i]) && c <= static_cast<unsigned char>(high[i]);
            }
            if (inside) return length;
        }
    }
    return 0;
}

std::optional<std::vector<std::string_view>> cut_codes(std::string_view bytes, const TextSpacing& state) {
    std::vector<std::string_view> codes;
    if (!state.composite) {
        for (std::size_t i = 0; i < bytes.size(); ++i) codes.push_back(bytes.substr(i, 1));
        return codes;
    }
    if (!state.code_space) return std::nullopt;
    const CodeSpace& space = *state.code_space;
    for (std::size_t i = 0; i < bytes.size();) {
        // Two bytes a code for the Identity CMaps; an odd last byte is read as a code of its own.
        const std::size_t length = space.ranges.empty() ? std::min<std::size_t>(2, bytes.size() - i)
                                                         : code_length(bytes.substr(i), space);
        if (length == 0) return std::nullopt;
        codes.push_back(bytes.substr(i, length));
        i += length;
    }
    return codes;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The hexadecimal strings of a code-space block ("<00> <7F> <8000> <FFFF>"); nothing when the
// block holds anything else.
std::optional<std::vector<std::string>> hex_strings(std::string_view text) {
    std::vector<std::string> strings;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i])) != 0) {
            ++i;
            continue;
        }
        if (text[i] != '<') return std::nullopt;
        const std::size_t close = text.find('>', i);
        if (close == std::string_view::npos) return std::nullopt;
        std::string digits;
        for (char c : text.substr(i + 1, close - i - 1)) {
            if (std::isspace(static_cast<unsigned char>(c)) != 0) continue;
            if (hex_value(c) < 0) return std::nullopt;
            digits += c;
        }
        if (digits.size() % 2 != 0) return std::nullopt;
        std::string bytes;
        for (std::size_t k = 0; k < digits.size(); k += 2) {
            bytes += static_cast<char>(hex_value(digits[k]) * 16 + hex_value(digits[k + 1]));
        }
        strings.push_back(std::move(bytes));
        i = close + 1;
    }
    return strings;
}

std::optional<float> float_operand(const std::vector<Operand>& operands, std::size_t index) {
    if (index >= operands.size() || !operands[index].is_number()) return std::nullopt;
    return static_cast<float>(*operands[index].number());
}

// The spacing state of the text state the walk follows, at single precision as readers take it.
TextSpacing spacing(const pdf::TextState& text, const PageFacts& facts) {
    TextSpacing spacing{static_cast<float>(text.char_spacing), static_cast<float>(text.word_spacing),
                        static_cast<float>(text.font_size), false, nullptr};
    if (text.font) {
        if (auto font = facts.composite_fonts.find(*text.font); font != facts.composite_fonts.end()) {
            spacing.composite = true;
            spacing.code_space = font->second;
        }
    }
    return spacing;
}

}  // namespace

std::optional<std::vector<Operand>> spaced_text_elements(std::string_view bytes, const TextSpacing& state) {
    // NaN compares unequal to zero: it counts as spacing.
    if (state.char_spacing == 0 && state.word_spacing == 0) return std::vector<Operand>{Operand::literal(bytes)};
    if (state.font_size == 0 || std::isnan(state.font_size)) {
        // Spacing still moves the glyphs of a zero-size font: dropping it would move what follows.
        if (!bytes.empty()) return std::nullopt;
        return std::vector<Operand>{Operand::literal(bytes)};
    }
    auto codes = cut_codes(bytes, state);
    if (!codes) return std::nullopt;
    std::vector<Operand> elements;
    elements.reserve(codes->size() * 2);
    for (std::string_view code : *codes) {
        elements.push_back(Operand::hex(code));
        // Word spacing applies to the single-byte code 32 only: never under the two-byte Identity
        // CMaps, even to an odd last byte, which readers take as the first byte of a code.
        const bool two_byte = state.composite && state.code_space->ranges.empty();
        const float a = state.char_spacing + (code == " " && !two_byte ? state.word_spacing : 0.0f);
        if (a == 0) continue;
        const float adjustment = a * -1000.0f / state.font_size;
        if (!std::isfinite(adjustment)) return std::nullopt;
        elements.emplace_back(static_cast<double>(adjustment));
    }
    return elements;
}

std::vector<std::string> composite_font_names(const std::map<std::string, QPDFObjectHandle>& fonts) {
    std::vector<std::string> names;
    for (auto [name, font] : fonts) {
        if (font.getKey("/Subtype").isNameAndEquals("/Type0")) names.push_back(name);
    }
    return names;
}

std::shared_ptr<const CodeSpace> code_space_of(QPDFObjectHandle font) {
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    if (encoding.isName()) {
        const std::string name = encoding.getName();
        // The Identity and UCS-2 CMaps are two bytes a code; the others mix lengths.
        if (name == "/Identity-H" || name == "/Identity-V" || name.find("-UCS2-") != std::string::npos) {
            return std::make_shared<CodeSpace>();
        }
        return nullptr;
    }
    if (!encoding.isStream()) return nullptr;
    try {
        auto data = encoding.getStreamData(qpdf_dl_generalized);
        const std::string cmap(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        // A CMap built on another one takes code-space ranges we do not see.
        if (cmap.find("usecmap") != std::string::npos) return nullptr;
        auto space = std::make_shared<CodeSpace>();
        const std::string_view begin_word = "begincodespacerange";
        for (std::size_t at = cmap.find(begin_word); at != std::string::npos; at = cmap.find(begin_word, at)) {
            at += begin_word.size();
            const std::size_t end = cmap.find("endcodespacerange", at);
            if (end == std::string::npos) return nullptr;
            auto bounds = hex_strings(std::string_view(cmap).substr(at, end - at));
            if (!bounds || bounds->size() % 2 != 0) return nullptr;
            for (std::size_t i = 0; i < bounds->size(); i += 2) {
                std::string& low = (*bounds)[i];
                std::string& high = (*bounds)[i + 1];
                if (low.empty() || low.size() > 4 || low.size() != high.size()) return nullptr;
                space->ranges.emplace_back(std::move(low), std::move(high));
            }
            at = end;
        }
        if (space->ranges.empty()) return nullptr;
        return space;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::optional<std::vector<ContentOperation>> fold_spacing(const std::vector<ContentOperation>& operations,
                                                          const PageFacts& facts) {
    std::vector<ContentOperation> output;
    output.reserve(operations.size());
    const auto to_tj = [&](std::vector<Operand> elements) {
        return pdf::operation("TJ", {Operand::array(std::move(elements))});
    };
    pdf::ContentWalker<> walker;
    const bool folded = walker.run(operations, [&](const ContentOperation& operation, pdf::WalkPoint<>& at) {
        const std::string& op = operation.op;
        const auto& operands = operation.operands;
        const pdf::TextState& text = at.graphics.text;
        if (op == "Tc" || op == "Tw") {
            // Folded into the strings they space.
            return float_operand(operands, 0).has_value();
        }
        if (op == "Tf") {
            if (!float_operand(operands, 1)) return false;
            output.push_back(operation);
        } else if (op == "Do") {
            // A form inherits the page's spacing, and its content is not folded.
            const TextSpacing state = spacing(text, facts);
            const bool spaced = state.char_spacing != 0 || state.word_spacing != 0;
            const bool image = !operands.empty() && operands[0].is_name() && facts.image_names.contains(operands[0].text);
            if (spaced && !image) return false;
            output.push_back(operation);
        } else if (op == "Tj" && !operands.empty() && operands[0].is_string()) {
            auto elements = spaced_text_elements(operands[0].text, spacing(text, facts));
            if (!elements) return false;
            output.push_back(to_tj(std::move(*elements)));
        } else if (op == "TJ" && !operands.empty() && operands[0].kind == Operand::Kind::Array) {
            std::vector<Operand> elements;
            const TextSpacing state = spacing(text, facts);
            for (const Operand& item : operands[0].items) {
                if (!item.is_string()) {
                    elements.push_back(item);
                    continue;
                }
                auto spaced = spaced_text_elements(item.text, state);
                if (!spaced) return false;
                elements.insert(elements.end(), std::make_move_iterator(spaced->begin()),
                                std::make_move_iterator(spaced->end()));
            }
            output.push_back(to_tj(std::move(elements)));
        } else if (op == "'" || op == "\"") {
            if (operands.empty() || !operands.back().is_string()) return false;
            // The walk has taken the spacing a " sets.
            if (op == "\"" && (!float_operand(operands, 0) || !float_operand(operands, 1))) return false;
            auto elements = spaced_text_elements(operands.back().text, spacing(text, facts));
            if (!elements) return false;
            output.push_back(pdf::operation("T*"));
            output.push_back(to_tj(std::move(*elements)));
        } else {
            output.push_back(operation);
        }
        return true;
    });
    if (!folded) return std::nullopt;
    return output;
}

}  // namespace normalize
