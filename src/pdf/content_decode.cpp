// Decoding content-stream bytes into operations, on qpdf's tokenizer.
//
// Inline images are the delicate part: their data is raw bytes ended by "EI", which binary data
// may contain as well. The data length is therefore taken, in this order, from an explicit length
// in the image dictionary, from the size that the dictionary implies for unfiltered data, and only
// then from the tokenizer's scan for the end marker.

#include "pdf/content.h"

#include <charconv>
#include <cmath>

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFTokenizer.hh>

namespace pdf {

namespace {

using Token = QPDFTokenizer::Token;

// Builds the error for a failed syntax check, so that callers see the ObjectModel kind and one
// common French prefix whichever check failed.
pdf::AppError bad_content(std::string_view why) {
    return pdf::AppError::from_object_model(fmt::format("contenu de page illisible : {}", why));
}

// White space as PDF defines it: NUL counts, which std::isspace would not accept.
bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0'; }
bool is_delimiter(char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }

// Turns a number token into an operand. std::from_chars accepts no leading plus sign, so the sign
// is cut off first: "+5" is parsed as "5" and gives the integer 5.
Operand number_token(const Token& token) {
    const std::string& text = token.getValue();
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (token.getType() == QPDFTokenizer::tt_integer) {
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // An Integer needs both tests: no overflow, and every character consumed.
        // 9223372036854775808, one above the largest 64-bit value, fails the first and is read as
        // a real below.
        if (ec == std::errc() && end == digits.data() + digits.size()) return Operand::integer_value(value);
    }
    // Reals, and integers too long for 64 bits, which readers take as reals anyway.
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    Operand real(value);
    // The text stays exactly as read, plus sign included, so that writing the operand back gives
    // "0.50" again and not "0.5".
    real.text = text;
    return real;
}

// Operand stack with open arrays and dictionaries.
class OperandParser {
public:
    // Takes one value token; returns false when the token is not a value.
    Status take(const Token& token) {
        using T = QPDFTokenizer;
        switch (token.getType()) {
            case T::tt_integer:
            case T::tt_real: push(number_token(token)); return {};
            // The tokenizer's value for a name begins with the solidus, which an Operand leaves
            // out.
            case T::tt_name: push(Operand::name(std::string_view(token.getValue()).substr(1))); return {};
            case T::tt_string: {
                // Only the raw token still tells <48> from (H); the decoded value is the same byte
                // for both.
                const bool hex = !token.getRawValue().empty() && token.getRawValue().front() == '<';
                push(hex ? Operand::hex(token.getValue()) : Operand::literal(token.getValue()));
                return {};
            }
            case T::tt_bool: push(Operand::boolean_value(token.getValue() == "true")); return {};
            case T::tt_null: push(Operand()); return {};
            // An opening delimiter adds no value. It records how many values precede it, so that
            // close() can fold those that follow into one operand.
            case T::tt_array_open: open_.push_back({Operand::Kind::Array, current().size()}); return {};
            case T::tt_dict_open: open_.push_back({Operand::Kind::Dictionary, current().size()}); return {};
            case T::tt_array_close: return close(Operand::Kind::Array);
            case T::tt_dict_close: return close(Operand::Kind::Dictionary);
            default: return fail(bad_content(fmt::format("élément inattendu « {} »", token.getRawValue())));
        }
    }

    // Must be false before the operands are taken: emptying the list under an open array would
    // leave its start index pointing past the end.
    bool nested() const { return !open_.empty(); }
    std::vector<Operand> take_operands() { return std::exchange(values_, {}); }

private:
    struct Open {
        Operand::Kind kind;
        std::size_t start;
    };

    std::vector<Operand>& current() { return values_; }
    void push(Operand value) { values_.push_back(std::move(value)); }

    // Folds the values since the innermost opening into one operand. In "1 [2 3]" the array opened
    // with start 1, so 2 and 3 are moved out, the list shrinks back to the 1, and the array
    // becomes the second value. An inner array or dictionary is therefore already a single operand
    // when the outer one closes. The kinds must match: "[ >>" fails.
    Status close(Operand::Kind kind) {
        if (open_.empty() || open_.back().kind != kind) return fail(bad_content("délimiteur sans ouverture"));
        const std::size_t start = open_.back().start;
        open_.pop_back();
        std::vector<Operand> items(std::make_move_iterator(values_.begin() + static_cast<std::ptrdiff_t>(start)),
                                   std::make_move_iterator(values_.end()));
        values_.resize(start);
        if (kind == Operand::Kind::Array) {
            push(Operand::array(std::move(items)));
            return {};
        }
        // Keys and values alternate, so an odd count means a key without its value. Duplicate keys
        // are kept, in the order read.
        if (items.size() % 2 != 0) return fail(bad_content("dictionnaire incomplet"));
        Operand::Entries entries;
        for (std::size_t i = 0; i < items.size(); i += 2) {
            if (!items[i].is_name()) return fail(bad_content("clé de dictionnaire invalide"));
            entries.emplace_back(std::move(items[i].text), std::move(items[i + 1]));
        }
        push(Operand::dictionary(std::move(entries)));
        return {};
    }

    std::vector<Operand> values_;
    std::vector<Open> open_;
};

// Components per pixel for a colour space given by name; an indexed pixel is a single palette
// index, hence 1. Zero means unknown and sends the image to the scan, as happens for a space
// written as an array.
int colour_components(const Operand* space) {
    if (space == nullptr || !space->is_name()) return 0;
    const std::string& n = space->text;
    if (n == "G" || n == "DeviceGray" || n == "I" || n == "Indexed") return 1;
    if (n == "RGB" || n == "DeviceRGB") return 3;
    if (n == "CMYK" || n == "DeviceCMYK") return 4;
    return 0;  // a named resource: its size is unknown here
}

// Accepts either spelling of a key and returns the first match. The pointer leads into the image's
// dictionary and is valid only while that stays unchanged.
const Operand* image_entry(const InlineImage& image, std::string_view short_key, std::string_view long_key) {
    for (const auto& [key, value] : image.dictionary) {
        if (key == short_key || key == long_key) return &value;
    }
    return nullptr;
}

// Refusing negative values here keeps the later casts to std::size_t from wrapping round to huge
// lengths.
std::optional<std::int64_t> whole(const Operand* value) {
    if (value == nullptr || value->kind != Operand::Kind::Integer || value->integer < 0) return std::nullopt;
    return value->integer;
}

// The data length the dictionary states or implies; nothing when only a scan can tell.
std::optional<std::size_t> implied_length(const InlineImage& image) {
    // A stated length is used even for filtered data, whose size the image's dimensions cannot
    // give.
    if (auto length = whole(image_entry(image, "L", "Length"))) return static_cast<std::size_t>(*length);
    if (image_entry(image, "F", "Filter") != nullptr) return std::nullopt;
    const Operand* mask = image_entry(image, "IM", "ImageMask");
    const bool is_mask = mask != nullptr && mask->kind == Operand::Kind::Boolean && mask->boolean;
    const auto width = whole(image_entry(image, "W", "Width"));
    const auto height = whole(image_entry(image, "H", "Height"));
    const auto bits = is_mask ? std::optional<std::int64_t>(1) : whole(image_entry(image, "BPC", "BitsPerComponent"));
    const int components = is_mask ? 1 : colour_components(image_entry(image, "CS", "ColorSpace"));
    // The limits keep the product below within 64 bits: a row has at most 1,000,000 * 4 * 16 bits,
    // or 8,000,000 bytes, and there are at most 1,000,000 rows.
    if (!width || !height || !bits || components == 0 || *width > 1'000'000 || *height > 1'000'000 || *bits > 16) {
        return std::nullopt;
    }
    // Each row is padded to a whole byte. A mask 10 pixels wide needs (10 + 7) / 8 = 2 bytes a
    // row, so 3 rows take 6 bytes.
    const std::int64_t row = (*width * components * *bits + 7) / 8;
    return static_cast<std::size_t>(row * *height);
}

// True when `bytes` continue at `pos` with optional white space, then "EI" ending a token.
bool ends_image_at(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size() && is_white(bytes[pos])) ++pos;
    // The caller must pass a position no greater than the size, or substr throws. At the very end
    // it yields an empty view and the test fails.
    if (bytes.substr(pos, 2) != "EI") return false;
    pos += 2;
    // Without this check a longer word such as "EIx" would pass for the end marker.
    return pos == bytes.size() || is_white(bytes[pos]) || is_delimiter(bytes[pos]);
}

// Runs the tokenizer over the bytes, collecting values in `operands_` until an operator word takes
// them all. Inline images leave that path: their data is cut straight out of `bytes_` where its
// length is known, and the input is then moved past it. Offsets in `input_` and `bytes_` must
// therefore stay the same. The bytes are not copied and must outlive the decoder, while the
// operations it returns own their data.
class Decoder {
public:
    explicit Decoder(std::string_view bytes)
        : bytes_(bytes),
          buffer_(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size()),
          input_(std::make_shared<BufferInputSource>("contenu", &buffer_, false)) {
        // Makes the end of the input an ordinary tt_eof token, on which run() stops, instead of a
        // bad one.
        tokenizer_.allowEOF();
    }

    Result<std::vector<ContentOperation>> run() {
        std::vector<ContentOperation> operations;
        for (;;) {
            // The last argument allows bad tokens to be returned rather than thrown, so the loop
            // can report them itself.
            Token token = tokenizer_.readToken(input_, "contenu", true);
            const auto type = token.getType();
            if (type == QPDFTokenizer::tt_eof) break;
            if (type == QPDFTokenizer::tt_bad) return fail(bad_content(token.getErrorMessage()));
            if (type != QPDFTokenizer::tt_word) {
                if (auto taken = operands_.take(token); !taken) return fail(taken.error());
                continue;
            }
            if (operands_.nested()) return fail(bad_content("opérateur dans un tableau ou un dictionnaire"));
            if (token.getValue() == "BI") {
                // Values before BI belong to no operator; left in place, they would become
                // operands of the operator after the image.
                operands_.take_operands();
                auto image = read_inline_image();
                if (!image) return fail(image.error());
                operations.push_back(std::move(*image));
                continue;
            }
            // read_inline_image() consumes the ID and EI of a proper image, so either word met
            // here has no BI before it.
            if (token.getValue() == "ID" || token.getValue() == "EI") return fail(bad_content("image en ligne incomplète"));
            operations.push_back(ContentOperation{token.getValue(), operands_.take_operands(), nullptr});
        }
        if (operands_.nested()) return fail(bad_content("tableau ou dictionnaire non fermé"));
        return operations;
    }

private:
    // Called just after BI. Reads the dictionary entries up to ID, then the data, and leaves the
    // input just after EI. The entries get a parser of their own, as they come without the << and
    // >> that would group them.
    Result<ContentOperation> read_inline_image() {
        OperandParser entries;
        for (;;) {
            Token token = tokenizer_.readToken(input_, "image en ligne", true);
            const auto type = token.getType();
            if (type == QPDFTokenizer::tt_eof || type == QPDFTokenizer::tt_bad) {
                return fail(bad_content("image en ligne incomplète"));
            }
            if (type == QPDFTokenizer::tt_word && token.getValue() == "ID" && !entries.nested()) break;
            if (type == QPDFTokenizer::tt_word) return fail(bad_content("image en ligne incomplète"));
            if (auto taken = entries.take(token); !taken) return fail(taken.error());
        }
        std::vector<Operand> values = entries.take_operands();
        if (values.size() % 2 != 0) return fail(bad_content("dictionnaire d'image en ligne incomplet"));
        auto image = std::make_shared<InlineImage>();
        for (std::size_t i = 0; i < values.size(); i += 2) {
            if (!values[i].is_name()) return fail(bad_content("clé d'image en ligne invalide"));
            image->dictionary.emplace_back(std::move(values[i].text), std::move(values[i + 1]));
        }

        // One white-space byte ends the ID operator; the data starts after it.
        std::size_t start = static_cast<std::size_t>(input_->tell());
        if (start < bytes_.size() && is_white(bytes_[start])) ++start;
        // The length is trusted only if an end marker follows at that place; otherwise the scan
        // below decides. The size test must come first, since it keeps the position inside the
        // bytes for ends_image_at().
        if (auto length = implied_length(*image); length && *length <= bytes_.size() - start &&
                                                   ends_image_at(bytes_, start + *length)) {
            image->data.assign(bytes_.substr(start, *length));
            std::size_t pos = start + *length;
            while (is_white(bytes_[pos])) ++pos;
            // Skips the two letters of EI, so that the main loop goes on with the next operation.
            input_->seek(static_cast<qpdf_offset_t>(pos + 2), SEEK_SET);
            return inline_operation(std::move(image));
        }

        input_->seek(static_cast<qpdf_offset_t>(start), SEEK_SET);
        // Puts the tokenizer into its inline-image mode for the next token. The input must already
        // stand at the first data byte, hence the seek before it.
        tokenizer_.expectInlineImage(input_);
        Token data = tokenizer_.readToken(input_, "image en ligne", true);
        if (data.getType() != QPDFTokenizer::tt_inline_image) return fail(bad_content("image en ligne sans fin"));
        image->data = data.getValue();
        // The scan keeps the white space that separates the data from "EI".
        if (!image->data.empty() && is_white(image->data.back())) image->data.pop_back();
        // The data token stops short of EI, which has to be read here or run() would reject it as
        // a stray word.
        Token end = tokenizer_.readToken(input_, "image en ligne", true);
        if (end.getType() != QPDFTokenizer::tt_word || end.getValue() != "EI") {
            return fail(bad_content("image en ligne sans fin"));
        }
        return inline_operation(std::move(image));
    }

    static ContentOperation inline_operation(std::shared_ptr<InlineImage> image) {
        return ContentOperation{"BI", {}, std::move(image)};
    }

    std::string_view bytes_;
    // Declared before `input_`, which keeps a pointer to it and does not own it.
    Buffer buffer_;  // a view: BufferInputSource only reads it
    std::shared_ptr<InputSource> input_;
    QPDFTokenizer tokenizer_;
    OperandParser operands_;
};

}  // namespace

Result<std::vector<ContentOperation>> decode_content(std::string_view bytes) {
    if (bytes.empty()) return std::vector<ContentOperation>{};
    try {
        // qpdf reports some failures by throwing; they are turned into error values here, so that
        // no exception of its own reaches the caller.
        return Decoder(bytes).run();
    } catch (const QPDFExc& e) {
        return fail(pdf::AppError::from_object_model(e.getMessageDetail()));
    } catch (const std::exception& e) {
        return fail(pdf::AppError::from_object_model(e.what()));
    }
}

}  // namespace pdf
