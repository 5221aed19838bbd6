// Protection of one page: the walk over its operations that moves Type3 text, pattern-painted
// paths, shadings and inline images into marked forms, and the rewrite of the file around it.

#include "pdf/protect.h"

#include <algorithm>
#include <set>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/content_operators.h"
#include "pdf/content_walk.h"
#include "pdf/file_update.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"

namespace protect {

namespace {

using pdf::ContentOperation;
using pdf::Operand;

bool is_one_of(std::string_view op, std::initializer_list<std::string_view> ops) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// The operators whose last use a form has to replay. Tf and TL are recorded too, but in branches
// of their own in step(). Operators that move the text position are left out: a form with text
// gets its position from an explicit Tm.
bool is_recorded_state(std::string_view op) {
    return is_one_of(op, {"G", "J", "K", "M", "d", "g", "i", "j", "k", "w", "ri", "gs", "rg", "cs", "sc", "scn",
                          "RG", "CS", "SC", "SCN", "Tc", "Tw", "Tz", "Tr", "Ts"});
}

// Writes the matrix at the single precision used for content numbers here, so the Tm carries the
// values a reader of the content would hold.
ContentOperation tm_operation(const pdf::Matrix& m) {
    std::vector<Operand> operands;
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) operands.emplace_back(static_cast<double>(static_cast<float>(v)));
    return pdf::operation("Tm", std::move(operands));
}

// The leading as content numbers are read here: at single precision.
double leading(const pdf::TextState& text) { return static_cast<double>(static_cast<float>(text.leading)); }

using Walker = pdf::ContentWalker<ReplayState>;
using WalkPoint = pdf::WalkPoint<ReplayState>;

// One pass over one page. Each operation goes to output_, is held in pending_ while its path is
// unfinished, or goes into a form that output_ then draws with a Do. The members pile up and are
// not reset, so an object serves for a single run; after run() the caller looks at gave_up()
// before using forms() and output().
class Walk {
public:
    Walk(std::set<std::string> type3_fonts, std::set<std::string> taken_names)
        : type3_fonts_(std::move(type3_fonts)), taken_names_(std::move(taken_names)) {}

    // Runs over the page's operations; errors are the content's.
    pdf::Status run(const std::vector<ContentOperation>& operations) {
        output_.reserve(operations.size());
        std::optional<pdf::AppError> error;
        Walker walker;
        // The callback can only answer whether to go on, so an error from step() is carried out of
        // the walk through `error`.
        walker.run(operations, [&](const ContentOperation& operation, WalkPoint& at) {
            if (auto done = step(operation, at); !done) {
                error = done.error();
                return false;
            }
            return !gave_up_;
        });
        if (error) return pdf::fail(std::move(*error));
        // Giving up is not an error, but output_ then stops partway through the page and must not
        // be used.
        if (gave_up_) return {};
        // A path still unpainted when the content ends is written out as it stood.
        flush_pending();
        return {};
    }

    const std::optional<std::string>& gave_up() const { return gave_up_; }
    const std::vector<std::pair<std::uint32_t, std::vector<ContentOperation>>>& forms() const { return forms_; }
    const std::vector<ContentOperation>& output() const { return output_; }

private:
    pdf::Status step(const ContentOperation& operation, WalkPoint& at) {
        const std::string& op = operation.op;
        ReplayState& state = at.own;
        // Whether a path stays on the page depends on the operator that paints it, which comes
        // last, so its construction and clipping operators wait in pending_.
        if (pdf::builds_path(op) || pdf::clips_path(op)) {
            pending_.push_back(operation);
            return {};
        }
        if (pdf::paints_path(op) || op == "n") {
            paint(operation, state);
            return {};
        }
        // Any other operator ends the wait. This must come before the branches below write
        // anything, or the path would come out after operations that followed it.
        flush_pending();
        if (op == "sh") {
            std::vector<ContentOperation> form = state.recorded();
            form.push_back(operation);
            output_.push_back(form_do(create_form(std::move(form))));
        } else if (op == "BI" && !at.in_text) {
            // The engine leaves inline images out when it writes a page again: the image would be
            // lost. In a form it is carried whole and put back byte for byte.
            std::vector<ContentOperation> form = state.recorded();
            form.push_back(operation);
            output_.push_back(form_do(create_form(std::move(form))));
        } else if (op == "BT" || op == "ET") {
            // BT starts the text and line matrices afresh, so an offset from an earlier text
            // object must not carry over.
            if (op == "BT") text_matrix_ = {};
            positioned();
            output_.push_back(operation);
        } else if (op == "Tm" || op == "Td" || op == "TD" || op == "T*") {
            if (auto moved = position(operation, at.graphics.text); !moved) return moved;
            output_.push_back(operation);
        } else if (op == "TL") {
            // The operand is only checked here; the leading that later line moves use comes from
            // the walker's text state.
            if (auto given = number_operand(operation.operands, 0); !given) return pdf::fail(given.error());
            state.record(operation);
            output_.push_back(operation);
        } else if (op == "Tf") {
            state.record(operation);
            output_.push_back(operation);
        } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
            return show(operation, at);
        } else {
            if (is_recorded_state(op)) state.record(operation);
            output_.push_back(operation);
        }
        return {};
    }

    // Called whenever the text position is set anew: what was shown before no longer decides where
    // the next text lands, so both flags that make show() give up are cleared.
    void positioned() {
        shown_ = false;
        type3_moved_ = false;
    }

    // Keeps text_matrix_ at the start of the current line, as the operator sets it. Glyph widths
    // are not added when text is shown, which is why show() needs shown_ to know when this matrix
    // no longer gives the place of the next glyph.
    pdf::Status position(const ContentOperation& operation, const pdf::TextState& text) {
        const std::string& op = operation.op;
        if (op == "Tm") {
            auto m = tm_operands(operation.operands);
            if (!m) return pdf::fail(m.error());
            text_matrix_ = *m;
        } else if (op == "T*") {
            text_matrix_ = pdf::translation(0, -leading(text)) * text_matrix_;
        } else {
            auto tx = number_operand(operation.operands, 0);
            if (!tx) return pdf::fail(tx.error());
            auto ty = number_operand(operation.operands, 1);
            if (!ty) return pdf::fail(ty.error());
            // The shift stands on the left so that it counts in the line's own units: after 2 0 0
            // 2 100 700 Tm, the operation 0 -12 Td brings the line to y = 700 - 24 = 676.
            text_matrix_ = pdf::translation(*tx, *ty) * text_matrix_;
        }
        positioned();
        return {};
    }

    // Decides the fate of the path held in pending_: into a form together with its painting
    // operator when a pattern colours it, otherwise back to the page ahead of that operator.
    void paint(const ContentOperation& operation, const ReplayState& state) {
        const std::string& op = operation.op;
        // A clip set inside a form ends with the form, while on the page it limits what is drawn
        // afterwards. A path that also clips therefore stays on the page.
        const bool clips = std::any_of(pending_.begin(), pending_.end(),
                                       [](const ContentOperation& p) { return pdf::clips_path(p.op); });
        // Only the channels the operator uses count: a plain fill with a pattern set for strokes
        // is not moved.
        const bool pattern = (pdf::fills_path(op) && state.is_pattern(Channel::Fill)) ||
                             (pdf::strokes_path(op) && state.is_pattern(Channel::Stroke));
        if (!pending_.empty() && !clips && pattern) {
            std::vector<ContentOperation> form = state.recorded();
            form.insert(form.end(), pending_.begin(), pending_.end());
            form.push_back(operation);
            // The path now belongs to the form; left here, it would be written to the page as well
            // at the next flush.
            pending_.clear();
            output_.push_back(form_do(create_form(std::move(form))));
            return;
        }
        flush_pending();
        output_.push_back(operation);
    }

    // Breaks ' and " into simpler operators, then either leaves the text on the page or, for a
    // Type3 font, moves it into a form. `before` gathers what must precede the text. Where the
    // position of the text cannot be known from text_matrix_, gave_up_ is set and the walk stops.
    pdf::Status show(const ContentOperation& operation, WalkPoint& at) {
        std::vector<ContentOperation> before;
        ContentOperation shown = operation;
        if (operation.op == "\"") {
            auto word = number_operand(operation.operands, 0);
            if (!word) return pdf::fail(word.error());
            auto character = number_operand(operation.operands, 1);
            if (!character) return pdf::fail(character.error());
            // With operands 2, 1 and (a), the " operator becomes 2 Tw, 1 Tc, T* and (a) Tj. The
            // spacings outlast the operator, so they are recorded for later forms, before the move
            // empties them.
            for (auto spacing : {pdf::operation("Tw", {Operand(*word)}), pdf::operation("Tc", {Operand(*character)})}) {
                at.own.record(spacing);
                before.push_back(std::move(spacing));
            }
        }
        if (operation.op == "'" || operation.op == "\"") {
            // The T* added below goes straight to the output without passing through position(),
            // so its line move is applied to the matrix here.
            text_matrix_ = pdf::translation(0, -leading(at.graphics.text)) * text_matrix_;
            before.push_back(pdf::operation("T*"));
            // The string is the last operand of both operators; without operands an empty string
            // takes its place.
            Operand text = operation.operands.empty() ? Operand::literal("") : operation.operands.back();
            shown = pdf::operation("Tj", {std::move(text)});
            positioned();
        }

        const std::optional<std::string>& font = at.graphics.text.font;
        const bool type3 = font && type3_fonts_.contains(*font);
        // Text without a byte to show needs no form, but `before` still goes out, since its
        // spacing and line move affect the text that follows.
        if (!shows_text(shown)) {
            append(std::move(before), std::move(shown));
            return {};
        }
        if (!type3) {
            // After a moved Type3 text the page's matrix is back at the start of that text,
            // without the advance of its glyphs. Text that simply continued from there would be
            // drawn over it.
            if (type3_moved_) {
                gave_up_ = "texte affiché après un texte Type3 sans repositionnement";
                return {};
            }
            append(std::move(before), std::move(shown));
            shown_ = true;
            return {};
        }
        // A form is placed by text_matrix_, which is the start of the line and not the end of text
        // already shown on it. Outside a text object, the ET and BT put around the form would have
        // nothing to close or resume.
        if (!at.in_text || shown_) {
            gave_up_ = at.in_text ? "texte Type3 affiché à la suite d'un autre texte sans repositionnement"
                                  : "texte Type3 hors d'un objet texte";
            return {};
        }
        // The form stands by itself: recorded state, BT, the absolute position, the text, ET.
        std::vector<ContentOperation> form = at.own.recorded();
        form.push_back(pdf::operation("BT"));
        form.push_back(tm_operation(text_matrix_));
        form.push_back(std::move(shown));
        form.push_back(pdf::operation("ET"));
        const std::uint32_t n = create_form(std::move(form));
        // A form cannot be drawn inside a text object, so the object is closed around the Do and
        // opened again. BT resets the matrices; the Tm puts the line start back, so that a
        // following Td still counts from the right place.
        before.push_back(pdf::operation("ET"));
        before.push_back(form_do(n));
        before.push_back(pdf::operation("BT"));
        before.push_back(tm_operation(text_matrix_));
        output_.insert(output_.end(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
        // Until the next positioning, shown_ turns away further Type3 text and type3_moved_ turns
        // away text in other fonts.
        shown_ = true;
        type3_moved_ = true;
        return {};
    }

    void append(std::vector<ContentOperation> before, ContentOperation operation) {
        output_.insert(output_.end(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
        output_.push_back(std::move(operation));
    }

    void flush_pending() {
        output_.insert(output_.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
        pending_.clear();
    }

    // Numbers count from 0 in the walk's order, skipping names the page already uses (marked forms
    // kept by an earlier, abandoned restoration).
    std::uint32_t create_form(std::vector<ContentOperation> operations) {
        while (taken_names_.contains(std::string(kFormPrefix) + std::to_string(next_number_))) ++next_number_;
        // With ZXT3_0 and ZXT3_2 taken, the new forms are numbered 1, 3, 4 and so on.
        const std::uint32_t n = next_number_++;
        forms_.emplace_back(n, std::move(operations));
        return n;
    }

    std::set<std::string> type3_fonts_;
    std::set<std::string> taken_names_;
    std::vector<ContentOperation> output_;
    // Operators of the path under construction, not yet in output_.
    std::vector<ContentOperation> pending_;
    pdf::Matrix text_matrix_;
    bool shown_ = false;
    bool type3_moved_ = false;
    std::uint32_t next_number_ = 0;
    std::vector<std::pair<std::uint32_t, std::vector<ContentOperation>>> forms_;
    std::optional<std::string> gave_up_;
};

std::set<std::string> type3_font_names(QPDFObjectHandle page) {
    std::set<std::string> names;
    try {
        for (auto [name, font] : pdf::page_fonts(page)) {
            if (font.getKey("/Subtype").isNameAndEquals("/Type3")) names.insert(name);
        }
    } catch (const std::exception&) {
        // Fonts that cannot be gathered mark no text as Type3.
        names.clear();
    }
    return names;
}

// No /Matrix is set, so the form draws in the coordinates in force at its Do. The integer under
// kFormKey marks it as one of these forms and repeats the number in its name.
QPDFObjectHandle marked_form_dictionary(std::uint32_t n, QPDFObjectHandle resources) {
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // A form is clipped to its /BBox; this one is made huge so that it does not cut what the page
    // showed.
    dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(-1e6, -1e6, 1e6, 1e6)));
    dict.replaceKey("/Resources", resources.shallowCopy());
    dict.replaceKey(std::string(kFormKey), QPDFObjectHandle::newInteger(n));
    return dict;
}

// A new stream in `q`, or in the revision appended to the file when there is one.
QPDFObjectHandle new_stream(QPDF& q, pdf::FileUpdate* update, QPDFObjectHandle dict, std::string data) {
    if (update != nullptr) return update->new_stream(std::move(dict), std::move(data));
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&q, std::move(data));
    // The new stream comes with a dictionary of its own, so the entries are copied into it one by
    // one.
    for (const auto& [key, value] : dict.ditems()) stream.getDict().replaceKey(key, value);
    return stream;
}

}  // namespace

pdf::Result<Protection> protect_page(const pdf::Bytes& file, std::size_t index) {
    return protect_page(file, index, [&](QPDF& q) -> std::optional<QPDFObjectHandle> {
        const std::vector<QPDFObjectHandle>& pages = q.getAllPages();
        if (index >= pages.size()) return std::nullopt;
        return pages[index];
    });
}

// Works in two stages: the walk sorts the operations in memory, and the page is changed only if
// that produced at least one form. Both a walk that gave up and a page with nothing to move return
// success without a file; gave_up tells them apart.
pdf::Result<Protection> protect_page(const pdf::Bytes& file, std::size_t index, const PageLocator& locate) {
    Protection protection;
    auto done = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        auto page = locate(q);
        if (!page) return pdf::fail(pdf::AppError::format("Page {} inexistante", index + 1));
        std::set<std::string> type3 = type3_font_names(*page);
        auto content = pdf::read_page_content(*page);
        if (!content) return pdf::fail(content.error());
        auto operations = pdf::decode_content(*content);
        if (!operations) return pdf::fail(operations.error());

        QPDFObjectHandle resources = page_resources(*page);
        QPDFObjectHandle xobjects = entry_dictionary(resources, "/XObject");
        std::set<std::string> taken;
        // Keys start with a slash, which create_form() leaves out of the names it compares.
        for (const std::string& key : xobjects.getKeys()) taken.insert(key.substr(1));

        Walk walk(std::move(type3), std::move(taken));
        if (auto walked = walk.run(*operations); !walked) return walked;
        if (walk.gave_up()) {
            protection.gave_up = walk.gave_up();
            return {};
        }
        if (walk.forms().empty()) return {};

        // Appending the page and its forms to the file spares writing (and reading) every object.
        std::optional<pdf::FileUpdate> update;
        // An appended revision replaces objects by their number, which a page held directly in its
        // parent does not have; such a file is written whole.
        if (page->isIndirect()) update = pdf::FileUpdate::open(q, file);
        pdf::FileUpdate* appended = update ? &*update : nullptr;
        // Taken before the new /XObject is set, so the forms see the page's resources as they were
        // and do not list themselves or each other.
        QPDFObjectHandle original = resources.shallowCopy();
        for (const auto& [n, form_operations] : walk.forms()) {
            auto data = pdf::encode_content(form_operations);
            if (!data) return pdf::fail(data.error());
            QPDFObjectHandle form = new_stream(q, appended, marked_form_dictionary(n, original),
                                               std::string(pdf::as_chars(*data)));
            xobjects.replaceKey("/" + std::string(kFormPrefix) + std::to_string(n), form);
        }
        // Both dictionaries are copies, so the additions reach this page alone, even when its
        // resources were inherited from a node shared with other pages.
        resources.replaceKey("/XObject", xobjects);
        auto data = pdf::encode_content(walk.output());
        if (!data) return pdf::fail(data.error());
        if (!page->isDictionary()) {
            return pdf::fail(pdf::AppError::from_object_model("l'objet de la page n'est pas un dictionnaire"));
        }
        page->replaceKey("/Contents", new_stream(q, appended, QPDFObjectHandle::newDictionary(),
                                                 std::string(pdf::as_chars(*data))));
        page->replaceKey("/Resources", resources);
        if (update) {
            // The page is handed over once its new content and resources are both in place.
            update->rewrite(*page);
            protection.file = update->append();
        } else {
            protection.file = pdf::write_pdf(q, file.size());
        }
        return {};
    });
    if (!done) return pdf::fail(done.error());
    return protection;
}

}  // namespace protect
