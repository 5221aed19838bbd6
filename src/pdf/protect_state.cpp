// The replay state and the small helpers that protection and restoration share.

#include "pdf/protect.h"

#include <algorithm>

namespace protect {

namespace {

bool is_one_of(std::string_view op, std::initializer_list<std::string_view> ops) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// The replacement key of a recorded operation: operations with the same key replace each other.
std::string replacement_key(const pdf::ContentOperation& operation) {
    // The key is "fill" or "stroke" for every colour operator of that side, so "rg" after "k"
    // replaces it. Operators not named here use their own name as key, so a second "Tf" replaces
    // the first.
    const std::string& op = operation.op;
    if (is_one_of(op, {"rg", "cs", "g", "k", "sc", "scn"})) return "fill";
    if (is_one_of(op, {"RG", "CS", "G", "K", "SC", "SCN"})) return "stroke";
    // The operands are part of the key because graphics states add up: two "gs" with different
    // names are both kept, and only a repeat of the same one replaces its predecessor.
    if (op == "gs") {
        std::string key = "gs";
        for (const pdf::Operand& operand : operation.operands) {
            key += ' ';
            (void)pdf::write_operand(operand, key);
        }
        return key;
    }
    return op;
}

pdf::AppError numeric_operand_expected() {
    return pdf::AppError::message("Opérande numérique attendu dans le contenu de la page.");
}

}  // namespace

// Erasing comes before appending, so the newest operation is last and a colour value follows the
// space it needs. With "cs" and "scn" recorded, a new "scn" removes only the old "scn"; a later
// "rg" removes both, since it sets space and value together.
void ReplayState::record(const pdf::ContentOperation& operation) {
    const std::string key = replacement_key(operation);
    const std::string& op = operation.op;
    // A colour value replaces only colour values: the colour space it belongs to stays.
    const bool fill_value = op == "sc" || op == "scn";
    const bool stroke_value = op == "SC" || op == "SCN";
    std::erase_if(recorded_, [&](const pdf::ContentOperation& old) {
        if (replacement_key(old) != key) return false;
        if (fill_value) return old.op == "sc" || old.op == "scn";
        if (stroke_value) return old.op == "SC" || old.op == "SCN";
        return true;
    });
    recorded_.push_back(operation);
}

// A colour operator whose last operand is a name selects a pattern, even when its space has a
// resource name instead of "Pattern". So "/CS1 cs" alone gives false, and "/P1 scn" after it gives
// true.
bool ReplayState::is_pattern(Channel channel) const {
    const bool fill = channel == Channel::Fill;
    for (const pdf::ContentOperation& operation : recorded_) {
        const std::string& op = operation.op;
        const bool space = op == (fill ? "cs" : "CS");
        const bool colour = fill ? (op == "sc" || op == "scn") : (op == "SC" || op == "SCN");
        if ((!space && !colour) || operation.operands.empty() || !operation.operands.back().is_name()) continue;
        if (colour || operation.operands.back().text == "Pattern") return true;
    }
    return false;
}

bool shows_text(const pdf::ContentOperation& operation) {
    const std::string& op = operation.op;
    if (op == "Tj" || op == "'" || op == "\"") {
        // The string is the last operand: the double-quote operator has two spacing numbers before
        // it.
        return !operation.operands.empty() && operation.operands.back().is_string() &&
               !operation.operands.back().text.empty();
    }
    if (op == "TJ") {
        if (operation.operands.empty() || operation.operands.front().kind != pdf::Operand::Kind::Array) return false;
        const auto& items = operation.operands.front().items;
        // An array of adjustments and empty strings shows nothing: [(A) -120 (B)] counts as text,
        // [-120 ()] does not.
        return std::any_of(items.begin(), items.end(),
                           [](const pdf::Operand& item) { return item.is_string() && !item.text.empty(); });
    }
    return false;
}

// A missing or non-numeric operand is an error, not a zero. The rounding turns a written 0.1 into
// about 0.1000000015.
pdf::Result<double> number_operand(const std::vector<pdf::Operand>& operands, std::size_t index) {
    if (index >= operands.size() || !operands[index].is_number()) return pdf::fail(numeric_operand_expected());
    // Content numbers are single precision, whatever the digits written.
    return static_cast<double>(static_cast<float>(*operands[index].number()));
}

// The first bad operand among the six ends the reading with its error; operands after the sixth
// are ignored.
pdf::Result<pdf::Matrix> tm_operands(const std::vector<pdf::Operand>& operands) {
    double values[6];
    for (std::size_t i = 0; i < 6; ++i) {
        auto value = number_operand(operands, i);
        if (!value) return pdf::fail(value.error());
        values[i] = *value;
    }
    return pdf::Matrix{values[0], values[1], values[2], values[3], values[4], values[5]};
}

pdf::ContentOperation form_do(std::uint32_t n) {
    return pdf::operation("Do", {pdf::Operand::name(std::string(kFormPrefix) + std::to_string(n))});
}

QPDFObjectHandle page_resources(QPDFObjectHandle page) {
    // Resources are inherited whole: the nearest dictionary wins. The depth bound guards against
    // Parent cycles in damaged files.
    QPDFObjectHandle node = page;
    for (int depth = 0; depth < 64 && node.isDictionary(); ++depth) {
        QPDFObjectHandle resources = node.getKey("/Resources");
        // The copy lets callers replace whole categories without changing a dictionary that other
        // pages may inherit. The dictionaries inside it are still shared, so they have to be
        // copied too before an edit.
        if (resources.isDictionary()) return resources.shallowCopy();
        node = node.getKey("/Parent");
    }
    return QPDFObjectHandle::newDictionary();
}

// A missing or mistyped entry gives an empty dictionary. The result is detached from its parent: a
// change counts only once the caller puts it back with replaceKey.
QPDFObjectHandle entry_dictionary(QPDFObjectHandle dictionary, std::string_view key) {
    QPDFObjectHandle entry = dictionary.isDictionary() ? dictionary.getKey(std::string(key)) : QPDFObjectHandle();
    if (entry.isDictionary()) return entry.shallowCopy();
    return QPDFObjectHandle::newDictionary();
}

}  // namespace protect
