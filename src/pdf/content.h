#pragma once
// Content streams as lists of operations: decoding page or form content into operations, and the
// one writer of content-stream bytes (`pdf::encode_content`) for every module that makes content.
//
//   std::vector<pdf::ContentOperation> ops = {
//       pdf::operation("q"),
//       pdf::operation("rg", {1, 0, 0}),
//       pdf::operation("re", {72, 72, 100, 50}),
//       pdf::operation("f"),
//       pdf::operation("BT"),
//       pdf::operation("Tf", {pdf::Operand::name("F1"), 12}),
//       pdf::operation("Tj", {pdf::Operand::literal("Bonjour")}),
//       pdf::operation("ET"),
//       pdf::operation("Q"),
//   };
//   auto bytes = pdf::encode_content(ops);   // "q\n1 0 0 rg\n72 72 100 50 re\nf\nBT\n…"
//
// Operands are plain values owned by the operation (no object-model document is needed to make
// or keep them); a string remembers whether it is written literally or in hexadecimal.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/bytes.h"

namespace pdf {

// One operand of a content operation (or a value inside one).
struct Operand {
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Real, Name, String, Array, Dictionary };
    enum class StringForm : std::uint8_t { Literal, Hex };
    using Entries = std::vector<std::pair<std::string, Operand>>;

    Kind kind = Kind::Null;
    StringForm form = StringForm::Literal;  // strings only
    bool boolean = false;
    std::int64_t integer = 0;
    double real = 0;
    // Name (without its solidus, #xx escapes decoded) or string bytes; for a real read from
    // content, the number as it was written, which the writer then keeps.
    std::string text;
    std::vector<Operand> items;  // array elements
    Entries entries;             // dictionary entries, in order; keys without the solidus

    Operand() = default;
    Operand(int value) : kind(Kind::Integer), integer(value) {}      // NOLINT: numbers read naturally
    Operand(double value) : kind(Kind::Real), real(value) {}         // NOLINT
    static Operand boolean_value(bool value);
    static Operand integer_value(std::int64_t value);
    static Operand name(std::string_view name);
    static Operand literal(std::string_view bytes);
    static Operand hex(std::string_view bytes);
    static Operand array(std::vector<Operand> items);
    static Operand dictionary(Entries entries);

    bool is_number() const { return kind == Kind::Integer || kind == Kind::Real; }
    bool is_name() const { return kind == Kind::Name; }
    bool is_string() const { return kind == Kind::String; }
    // The value of an integer or a real; nothing for other kinds.
    std::optional<double> number() const;
    // The dictionary entry under `key`, or null.
    const Operand* find(std::string_view key) const;
};

// An inline image (BI … ID … EI): its dictionary as written (abbreviated keys kept) and its data.
struct InlineImage {
    Operand::Entries dictionary;
    std::string data;
};

// One operation: its operands and its operator. An operation "BI" that carries `image` is an
// inline image and is written as one.
struct ContentOperation {
    std::string op;
    std::vector<Operand> operands;
    std::shared_ptr<const InlineImage> image;
};

inline ContentOperation operation(std::string op, std::vector<Operand> operands = {}) {
    return ContentOperation{std::move(op), std::move(operands), nullptr};
}
ContentOperation inline_image(Operand::Entries dictionary, std::string data);

// Decodes content-stream bytes into operations. Fails (object-model error) on bytes that are not
// content: a bad token, unbalanced arrays or dictionaries, an operator inside one, an inline image
// without its end. Operands left over at the end, which draw nothing, are dropped.
Result<std::vector<ContentOperation>> decode_content(std::string_view bytes);

// The bytes of a content stream: operations separated by one line feed, none after the last;
// numbers without exponents (reals at single precision). Fails only on a number that is not
// finite, which no reader could take.
Result<Bytes> encode_content(const std::vector<ContentOperation>& operations);

// One operand in PDF syntax, as the encoder writes it (appended to `out`).
Status write_operand(const Operand& operand, std::string& out);

}  // namespace pdf
