// The one writer of content-stream bytes, and the small constructors of content values.

#include "pdf/content.h"

#include <charconv>
#include <cmath>

namespace pdf {

namespace {

// Indexed by half a byte: 0xE9 gives entry 14, "E", then entry 9, "9".
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool is_white(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0; }

// Name bytes that must be written as #xx: white space, delimiters, the number sign itself, and
// everything outside the printable ASCII range.
bool needs_escape_in_name(unsigned char c) {
    // The comparison needs an unsigned byte; with a signed char, bytes from 0x80 up would be
    // negative.
    return c < 0x21 || c > 0x7E || std::string_view("()<>[]{}/%#").find(static_cast<char>(c)) != std::string_view::npos;
}

// Takes the decoded name without its solidus: "A B" is written as "/A#20B". The decoder undoes the
// escapes, so a name must not be escaped beforehand.
void write_name(std::string_view name, std::string& out) {
    out += '/';
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (needs_escape_in_name(c)) {
            out += '#';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0xF];
        } else {
            out += ch;
        }
    }
}

// Writes the string in the form it remembers: the byte "H" becomes <48> or (H). Parentheses are
// escaped even when balanced, which spares any matching of pairs.
void write_string(const Operand& value, std::string& out) {
    if (value.form == Operand::StringForm::Hex) {
        out += '<';
        for (char ch : value.text) {
            const auto c = static_cast<unsigned char>(ch);
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0xF];
        }
        out += '>';
        return;
    }
    out += '(';
    for (char ch : value.text) {
        switch (ch) {
            case '(': out += "\\("; break;
            case ')': out += "\\)"; break;
            case '\\': out += "\\\\"; break;
            // A raw carriage return would be read back as a line feed.
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += ch;
        }
    }
    out += ')';
}

Status write_real(const Operand& value, std::string& out) {
    // A real read from content goes out as it was written, with no check. Code that changes `real`
    // on such an operand must also clear `text`, or the old number is written.
    if (!value.text.empty()) {
        out += value.text;
        return {};
    }
    // The bound lies just under the largest float, about 3.4028e38, so the conversion below cannot
    // overflow.
    if (!std::isfinite(value.real) || std::abs(value.real) > 3.4e38) {
        return fail(pdf::AppError::from_object_model("nombre invalide dans le contenu de la page"));
    }
    // The shortest text that reads back as the same single-precision value, never with an
    // exponent, which content streams do not allow.
    char buffer[64];
    // Converting to float first keeps the text short: 0.1 gives "0.1". Fixed notation needs at
    // most some fifty characters, even for the smallest floats, so the buffer is large enough.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value.real),
                                         std::chars_format::fixed);
    std::string_view text(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    // A tiny negative value such as -1e-50 becomes negative zero as a float and would print as
    // "-0".
    out += text == "-0" ? "0" : text;
    return {};
}

// Puts a space before each key and each value, as in " /W 10 /H 3"; the caller adds the enclosing
// << and >>.
Status write_dictionary_entries(const Operand::Entries& entries, std::string& out) {
    for (const auto& [key, value] : entries) {
        out += ' ';
        write_name(key, out);
        out += ' ';
        if (auto written = write_operand(value, out); !written) return written;
    }
    return {};
}

// Inline image data that a scanning reader could cut short: white space, "EI", then white space,
// a delimiter or the end.
bool has_false_end(std::string_view data) {
    // The search resumes one byte after each hit, so every "EI" is tested. "x EI y" counts as a
    // false end, "xEIy" does not.
    for (std::size_t i = data.find("EI"); i != std::string_view::npos; i = data.find("EI", i + 1)) {
        const bool before = i > 0 && is_white(static_cast<unsigned char>(data[i - 1]));
        const bool after = i + 2 == data.size() || is_white(static_cast<unsigned char>(data[i + 2])) ||
                           std::string_view("()<>[]{}/%").find(data[i + 2]) != std::string_view::npos;
        if (before && after) return true;
    }
    return false;
}

// The image re-encoded with an ASCII hexadecimal filter in front of its own filters: its data then
// holds only hexadecimal digits and cannot contain an end marker.
InlineImage hex_encoded(const InlineImage& image) {
    InlineImage safe;
    std::string filter_key = "F";
    std::string parms_key;
    Operand filters = Operand::array({});
    Operand parms = Operand::array({});
    bool has_parms = false;
    for (const auto& [key, value] : image.dictionary) {
        if (key == "F" || key == "Filter") {
            filter_key = key;
            // A single filter may stand without an array; wrapping it lets both forms be extended
            // in the same way.
            filters = value.kind == Operand::Kind::Array ? value : Operand::array({value});
        } else if (key == "DP" || key == "DecodeParms") {
            parms_key = key;
            parms = value.kind == Operand::Kind::Array ? value : Operand::array({value});
            has_parms = true;
        }
    }
    // Filters are undone in the order listed, so the one applied last must come first: /Fl becomes
    // [/AHx /Fl]. The new name is short or long to match the key in use.
    filters.items.insert(filters.items.begin(), Operand::name(filter_key == "F" ? "AHx" : "ASCIIHexDecode"));
    // Parameters pair with filters by position. The null holds the place of the new filter, which
    // takes none, and keeps the others aligned.
    parms.items.insert(parms.items.begin(), Operand());
    for (const auto& entry : image.dictionary) {
        if (entry.first == filter_key || (has_parms && entry.first == parms_key)) continue;
        // A stated length would count the bytes before encoding, while the new data has two digits
        // for each of them and a closing mark.
        if (entry.first == "L" || entry.first == "Length") continue;
        safe.dictionary.push_back(entry);
    }
    safe.dictionary.emplace_back(filter_key, filters.items.size() == 1 ? filters.items.front() : filters);
    if (has_parms) safe.dictionary.emplace_back(parms_key, parms);
    safe.data.reserve(image.data.size() * 2 + 1);
    for (char ch : image.data) {
        const auto c = static_cast<unsigned char>(ch);
        safe.data += kHexDigits[c >> 4];
        safe.data += kHexDigits[c & 0xF];
    }
    // The ASCII hexadecimal filter reads this character as the end of its data.
    safe.data += '>';
    return safe;
}

Status write_inline_image(const InlineImage& image, std::string& out) {
    // Recurses once at most, because hexadecimal digits and ">" contain no "I" and so no "EI".
    if (has_false_end(image.data)) return write_inline_image(hex_encoded(image), out);
    out += "BI";
    for (const auto& [key, value] : image.dictionary) {
        // The data is written whole; a stated length would only go stale.
        if (key == "Length" || key == "L") continue;
        out += ' ';
        write_name(key, out);
        out += ' ';
        if (auto written = write_operand(value, out); !written) return written;
    }
    // The decoder skips exactly one white-space byte after ID; a second one here would become part
    // of the data.
    out += " ID ";
    out += image.data;
    // The line feed sets the marker apart from the data. The decoder drops it again, both when it
    // knows the length and when it scans.
    out += "\nEI";
    return {};
}

}  // namespace

namespace {

Operand of_kind(Operand::Kind kind, std::string_view text = {}) {
    Operand o;
    o.kind = kind;
    o.text = text;
    return o;
}

}  // namespace

Operand Operand::boolean_value(bool value) {
    Operand o = of_kind(Kind::Boolean);
    o.boolean = value;
    return o;
}

Operand Operand::integer_value(std::int64_t value) {
    Operand o = of_kind(Kind::Integer);
    o.integer = value;
    return o;
}

Operand Operand::name(std::string_view name) { return of_kind(Kind::Name, name); }

Operand Operand::literal(std::string_view bytes) { return of_kind(Kind::String, bytes); }

Operand Operand::hex(std::string_view bytes) {
    Operand o = of_kind(Kind::String, bytes);
    o.form = StringForm::Hex;
    return o;
}

Operand Operand::array(std::vector<Operand> items) {
    Operand o = of_kind(Kind::Array);
    o.items = std::move(items);
    return o;
}

Operand Operand::dictionary(Entries entries) {
    Operand o = of_kind(Kind::Dictionary);
    o.entries = std::move(entries);
    return o;
}

// Integers beyond 2^53 may be rounded, as a double cannot hold them all exactly.
std::optional<double> Operand::number() const {
    if (kind == Kind::Integer) return static_cast<double>(integer);
    if (kind == Kind::Real) return real;
    return std::nullopt;
}

// With duplicate keys the first one wins. Kinds other than Dictionary normally have no entries and
// give null. The pointer is valid only while `entries` stays unchanged.
const Operand* Operand::find(std::string_view key) const {
    for (const auto& [k, v] : entries) {
        if (k == key) return &v;
    }
    return nullptr;
}

ContentOperation inline_image(Operand::Entries dictionary, std::string data) {
    auto image = std::make_shared<InlineImage>(InlineImage{std::move(dictionary), std::move(data)});
    return ContentOperation{"BI", {}, std::move(image)};
}

// Calls itself for array elements and dictionary values, so its depth follows their nesting. On
// failure `out` keeps what was already appended, and the caller must discard it.
Status write_operand(const Operand& operand, std::string& out) {
    switch (operand.kind) {
        case Operand::Kind::Null: out += "null"; return {};
        case Operand::Kind::Boolean: out += operand.boolean ? "true" : "false"; return {};
        case Operand::Kind::Integer: out += std::to_string(operand.integer); return {};
        case Operand::Kind::Real: return write_real(operand, out);
        case Operand::Kind::Name: write_name(operand.text, out); return {};
        case Operand::Kind::String: write_string(operand, out); return {};
        case Operand::Kind::Array: {
            out += '[';
            for (std::size_t i = 0; i < operand.items.size(); ++i) {
                if (i > 0) out += ' ';
                if (auto written = write_operand(operand.items[i], out); !written) return written;
            }
            out += ']';
            return {};
        }
        case Operand::Kind::Dictionary:
            out += "<<";
            if (auto written = write_dictionary_entries(operand.entries, out); !written) return written;
            out += " >>";
            return {};
    }
    return {};
}

// Operands come first, each followed by a space, then the operator: "rg" with 1, 0, 0 gives "1 0 0
// rg". On failure the partial text is dropped and only the error is returned. An empty list gives
// empty bytes.
Result<Bytes> encode_content(const std::vector<ContentOperation>& operations) {
    std::string out;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const ContentOperation& operation = operations[i];
        if (i > 0) out += '\n';
        // A "BI" without an image, or with operands, is written as an ordinary operation.
        if (operation.op == "BI" && operation.image && operation.operands.empty()) {
            if (auto written = write_inline_image(*operation.image, out); !written) return fail(written.error());
            continue;
        }
        for (const Operand& operand : operation.operands) {
            if (auto written = write_operand(operand, out); !written) return fail(written.error());
            out += ' ';
        }
        out += operation.op;
    }
    return to_bytes(out);
}

}  // namespace pdf
