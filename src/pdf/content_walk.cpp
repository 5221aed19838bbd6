/*
 * Turns single content operations into changes of a graphics state passed by reference.
 * apply_state_change is the entry: it handles cm, d and gs itself and hands every other operator
 * to the text-state helper, which ignores those it does not know. Operands are read through
 * checked accessors that yield nothing on a missing or non-numeric value, so malformed content
 * leaves the parameter concerned as it was. Nothing here keeps state between calls.
 */
#include "pdf/content_walk.h"

#include <algorithm>

namespace pdf {

namespace {

std::optional<double> number_at(const std::vector<Operand>& operands, std::size_t index) {
    if (index >= operands.size()) return std::nullopt;
    return operands[index].number();
}

// The dash pattern an ExtGState's /D entry sets, if it makes one.
std::optional<DashPattern> ext_gstate_dash(QPDFObjectHandle state) {
    // Recasts [[3 2] 0] as the operands of "[3 2] 0 d", so that both sources of a dash go through
    // dash_pattern. One length that is not a number rejects the whole entry.
    QPDFObjectHandle dash = state.getKey("/D");
    if (!dash.isArray() || dash.getArrayNItems() != 2 || !dash.getArrayItem(0).isArray()) return std::nullopt;
    std::vector<Operand> lengths;
    for (QPDFObjectHandle length : dash.getArrayItem(0).aitems()) {
        if (!length.isNumber()) return std::nullopt;
        lengths.emplace_back(length.getNumericValue());
    }
    QPDFObjectHandle phase = dash.getArrayItem(1);
    if (!phase.isNumber()) return std::nullopt;
    return dash_pattern({Operand::array(std::move(lengths)), Operand(phase.getNumericValue())});
}

// An ExtGState's dictionary (a stream's, for a stream put there), or a null handle.
QPDFObjectHandle ext_gstate(QPDFObjectHandle& resources, const std::string& name) {
    if (!resources.isDictionary()) return {};
    QPDFObjectHandle states = resources.getKey("/ExtGState");
    if (!states.isDictionary()) return {};
    QPDFObjectHandle state = states.getKey("/" + name);
    return state.isStream() ? state.getDict() : state;
}

// Each entry is applied on its own: a dictionary without a usable /D or /ca leaves that part of
// the state in force.
void apply_ext_gstate(GraphicsState& state, QPDFObjectHandle parameters) {
    if (!parameters.isDictionary()) return;
    if (auto dash = ext_gstate_dash(parameters)) state.dash = std::move(*dash);
    QPDFObjectHandle alpha = parameters.getKey("/ca");
    if (alpha.isNumber()) state.fill_alpha = alpha.getNumericValue();
}

void apply_text_state_change(TextState& text, const ContentOperation& operation) {
    const std::string& op = operation.op;
    const std::vector<Operand>& operands = operation.operands;
    // Writes only when the operand is a number. The sign serves TD, whose vertical move is the
    // negated leading: "0 -14 TD" sets leading to 14.
    const auto set = [&](double& parameter, std::size_t index, double sign = 1) {
        if (auto value = number_at(operands, index)) parameter = sign * *value;
    };
    if (op == "Tc") {
        set(text.char_spacing, 0);
    } else if (op == "Tw") {
        set(text.word_spacing, 0);
    } else if (op == "TL") {
        set(text.leading, 0);
    } else if (op == "TD") {
        set(text.leading, 1, -1);
    } else if (op == "Tf") {
        // Readers take a font they cannot find as a standard one: no name sets no font of the page.
        text.font.reset();
        if (!operands.empty() && operands[0].is_name()) text.font = operands[0].text;
        set(text.font_size, 1);
    } else if (op == "\"") {
        // Both numbers are read before either is stored, so a bad one cannot leave the spacings
        // half changed.
        const auto word = number_at(operands, 0), character = number_at(operands, 1);
        if (!word || !character) return;
        text.word_spacing = *word;
        text.char_spacing = *character;
    }
}

}  // namespace

// [] and [0 0] are solid, [0 3] is not; an item without a numeric value counts like a zero.
bool DashPattern::solid() const {
    return std::none_of(array.items.begin(), array.items.end(), [](const Operand& item) {
        const auto length = item.number();
        return length && *length != 0;
    });
}

std::optional<DashPattern> dash_pattern(const std::vector<Operand>& operands) {
    if (operands.size() < 2 || operands[0].kind != Operand::Kind::Array) return std::nullopt;
    const auto phase = operands[1].number();
    if (!phase) return std::nullopt;
    return DashPattern{operands[0], *phase};
}

std::optional<Matrix> matrix_operands(const std::vector<Operand>& operands) {
    double values[6];
    for (std::size_t i = 0; i < 6; ++i) {
        auto value = number_at(operands, i);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return Matrix{values[0], values[1], values[2], values[3], values[4], values[5]};
}

// Unlike matrix_operands, which ignores operands past the sixth, this wants exactly six entries.
Matrix form_matrix(QPDFObjectHandle form_dictionary) {
    QPDFObjectHandle array = form_dictionary.isDictionary() ? form_dictionary.getKey("/Matrix") : QPDFObjectHandle();
    if (!array.isArray() || array.getArrayNItems() != 6) return {};
    double values[6];
    for (int i = 0; i < 6; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isNumber()) return {};
        values[i] = item.getNumericValue();
    }
    return Matrix{values[0], values[1], values[2], values[3], values[4], values[5]};
}

void apply_state_change(GraphicsState& state, const ContentOperation& operation, QPDFObjectHandle& resources) {
    const std::string& op = operation.op;
    if (op == "cm") {
        // The new matrix goes on the left, as cm requires: after a scale by 2, a shift by 10 moves
        // later content by 20 in the outer space.
        if (auto m = matrix_operands(operation.operands)) state.ctm = *m * state.ctm;
    } else if (op == "d") {
        if (auto dash = dash_pattern(operation.operands)) state.dash = std::move(*dash);
    } else if (op == "gs") {
        if (!operation.operands.empty() && operation.operands[0].is_name()) {
            apply_ext_gstate(state, ext_gstate(resources, operation.operands[0].text));
        }
    } else {
        apply_text_state_change(state.text, operation);
    }
}

}  // namespace pdf
