#include "text/content_splice.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include "pdf/content_operators.h"
#include "pdf/content_walk.h"
#include "pdf/matrix.h"
#include "pdf/page_content.h"
#include "pdf/protect.h"

namespace text {

namespace {

using pdf::ContentOperation;
using pdf::Matrix;
using pdf::builds_path;
using pdf::paints_path;

constexpr int kText = 1, kPath = 2, kImage = 3;

bool non_empty_string(const pdf::Operand& operand) { return operand.is_string() && !operand.text.empty(); }

// Whether a text-showing operation shows anything, which is when the engine makes an object of it.
bool shows_something(const ContentOperation& o) {
    const auto& a = o.operands;
    if (o.op == "Tj" || o.op == "'") return !a.empty() && non_empty_string(a.front());
    if (o.op == "\"") return a.size() >= 3 && non_empty_string(a[2]);
    if (o.op == "TJ") {
        return !a.empty() && a.front().kind == pdf::Operand::Kind::Array &&
               std::any_of(a.front().items.begin(), a.front().items.end(), non_empty_string);
    }
    return false;
}

bool shows_text(std::string_view op) { return op == "Tj" || op == "TJ" || op == "'" || op == "\""; }

// Operations after which the next text is placed from the line matrix, not after the last glyph.
bool places_text(std::string_view op) {
    return op == "Td" || op == "TD" || op == "Tm" || op == "T*" || op == "'" || op == "\"" || op == "BT" ||
           op == "ET";
}

std::optional<Matrix> matrix_of(const ContentOperation& o) {
    if (o.operands.size() != 6) return std::nullopt;
    return pdf::matrix_operands(o.operands);
}

bool near(double a, double b) { return std::abs(a - b) <= 1e-3 * std::max(1.0, std::abs(b)); }

bool near(const Matrix& a, const Matrix& b) {
    return near(a.a, b.a) && near(a.b, b.b) && near(a.c, b.c) && near(a.d, b.d) && near(a.e, b.e) && near(a.f, b.f);
}

// The text line matrix after `o`, from `line` before it; `leading` is the one in force after `o`.
Matrix next_line_matrix(const Matrix& line, const ContentOperation& o, double leading) {
    const auto number = [&](std::size_t k) { return o.operands.size() > k ? o.operands[k].number().value_or(0) : 0.0; };
    if (o.op == "BT") return Matrix{};
    if (o.op == "Tm") return matrix_of(o).value_or(line);
    if (o.op == "Td" || o.op == "TD") return pdf::translation(number(0), number(1)) * line;
    if (o.op == "T*" || o.op == "'" || o.op == "\"") return pdf::translation(0, -leading) * line;
    return line;
}

ContentOperation matrix_operation(const Matrix& m) { return pdf::operation("cm", {m.a, m.b, m.c, m.d, m.e, m.f}); }

// Whether the operation puts marks on the page (text showing included, even of nothing).
bool draws(const ContentOperation& o) {
    return shows_text(o.op) || paints_path(o.op) || o.op == "Do" || o.op == "sh" || o.op == "BI" || o.op == "EI";
}

// The operations of groups that drew only the removed text: a q … Q pair, whose Q gives back
// everything set inside, or a BT … ET pair that only placed text (the next BT places it anew).
// `at`, where the new text goes, moves to the start of a group that goes.
std::vector<bool> emptied_groups(const std::vector<ContentOperation>& operations, const std::set<std::size_t>& taken,
                                 const std::vector<bool>& gone, std::size_t& at) {
    std::vector<bool> emptied(operations.size(), false);
    std::vector<std::size_t> saves, texts;
    const auto drop = [&](std::size_t first, std::size_t last, bool placing_only) {
        bool had_taken = false;
        for (std::size_t k = first; k <= last; ++k) {
            if (taken.contains(k)) {
                had_taken = true;
                continue;
            }
            if (emptied[k] || gone[k]) continue;
            const ContentOperation& o = operations[k];
            if (draws(o)) return;
            if (placing_only && o.op != "BT" && o.op != "ET" && o.op != "Td" && o.op != "Tm" && o.op != "T*") return;
        }
        if (!had_taken) return;
        for (std::size_t k = first; k <= last; ++k) emptied[k] = true;
        if (at > first && at <= last) at = first;
    };
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const std::string& op = operations[i].op;
        if (op == "q") saves.push_back(i);
        if (op == "BT") texts.push_back(i);
        if (op == "Q" && !saves.empty()) {
            drop(saves.back(), i, false);
            saves.pop_back();
        }
        if (op == "ET" && !texts.empty()) {
            drop(texts.back(), i, true);
            texts.pop_back();
        }
    }
    return emptied;
}

// What this walk keeps beside the graphics state, saved by q and brought back by Q with it: the
// Tf that set the current font (a Tf without a font name sets it too: the engine then shows
// nothing, which the walk must know as well).
struct FontSetting {
    std::optional<std::size_t> font;
};

using SpliceWalker = pdf::ContentWalker<FontSetting>;

}  // namespace

bool EngineObject::matches(const EngineObject& other) const {
    return type == other.type && std::abs(font_size - other.font_size) <= 1e-3f * std::max(1.0f, std::abs(font_size));
}

std::vector<DrawnObject> drawn_objects(const std::vector<ContentOperation>& operations, const ResourceKind& kind) {
    std::vector<DrawnObject> objects;
    SpliceWalker walk;
    bool path = false;
    std::size_t i = 0;
    walk.run(operations, [&](const ContentOperation& o, pdf::WalkPoint<FontSetting>& at) {
        const std::size_t index = i++;
        if (o.op == "Tf") at.own.font = index;
        if (shows_text(o.op)) {
            // Without a font the engine shows nothing.
            if (at.own.font && shows_something(o)) {
                objects.push_back({{kText, static_cast<float>(at.graphics.text.font_size)}, index});
            }
        } else if (builds_path(o.op)) {
            path = true;
        } else if (paints_path(o.op)) {
            if (path) objects.push_back({{kPath, 0}, index});
            path = false;
        } else if (o.op == "n") {
            path = false;
        } else if (o.op == "BI") {
            objects.push_back({{kImage, 0}, index});
        } else if ((o.op == "Do" || o.op == "sh") && !o.operands.empty() && o.operands.front().is_name()) {
            if (const auto type = kind(o.op == "Do" ? "XObject" : "Shading", o.operands.front().text)) {
                objects.push_back({{*type, 0}, index});
            }
        }
    });
    return objects;
}

std::optional<std::vector<ContentOperation>> splice_text(const std::vector<ContentOperation>& operations,
                                                         const std::vector<DrawnObject>& objects,
                                                         const std::set<std::size_t>& removed,
                                                         std::vector<ContentOperation> added) {
    std::set<std::size_t> taken;  // operations of the removed text
    for (const std::size_t index : removed) {
        if (index >= objects.size() || objects[index].object.type != kText) return std::nullopt;
        taken.insert(objects[index].operation);
    }

    // One pass: where the new text goes (right after the paragraph's last removed text, so what
    // the page draws between its lines stays beneath it and readers that follow the content meet
    // the paragraph in its place), the transformation, the text line matrix and whether a text
    // object is open after each operation, the transformation at the end (which the engine's
    // stream undoes), which fonts only the removed text used, and whether any other text relied
    // on where removed text left off.
    SpliceWalker walk;
    std::optional<std::size_t> insert_at;
    struct After {
        Matrix ctm;
        Matrix line;  // the text line matrix
        bool in_text = false;
    };
    std::vector<After> after;
    after.reserve(operations.size());
    Matrix line;
    std::map<std::size_t, bool> font_kept;  // Tf → whether text that stays uses it
    bool unplaced = false;  // removed text moved the text position and nothing placed it anew
    std::size_t i = 0;
    const bool placed = walk.run(operations, [&](const ContentOperation& o, pdf::WalkPoint<FontSetting>& at) {
        const std::size_t index = i++;
        line = next_line_matrix(line, o, at.graphics.text.leading);
        after.push_back({at.graphics.ctm, line, at.in_text});
        if (o.op == "Tf") at.own.font = index;
        if (taken.contains(index)) {
            insert_at = index + 1;
            if (at.own.font) font_kept.try_emplace(*at.own.font, false);
            unplaced = true;
            return true;
        }
        if (places_text(o.op)) unplaced = false;
        if (shows_text(o.op)) {
            if (unplaced) return false;
            if (at.own.font) font_kept[*at.own.font] = true;
        }
        return true;
    });
    if (!placed) return std::nullopt;
    const Matrix end_ctm = walk.graphics().ctm;

    // The engine's stream: q, the inverse of the transformation the page's content leaves (when
    // not the identity), its objects, Q.
    if (added.size() < 2 || added.front().op != "q" || added.back().op != "Q") return std::nullopt;
    std::size_t body = 1;
    const bool identity_at_end = near(end_ctm, Matrix{});
    if (added[1].op == "cm") {
        const auto undo = pdf::inverse(end_ctm);
        const auto written = matrix_of(added[1]);
        if (!undo || !written || !near(*written, *undo)) return std::nullopt;
        body = 2;
    } else if (!identity_at_end) {
        return std::nullopt;
    }

    // What goes: the removed text, the fonts only it used, and the groups left drawing nothing.
    // The new text takes the place found above, or the start of the group that held it when that
    // group goes; its positions are undone from the transformation in force exactly there, which
    // an earlier edit's own q … cm … Q may have set.
    std::vector<bool> gone(operations.size(), false);
    for (const auto& [i, kept] : font_kept) gone[i] = !kept;
    std::size_t at = std::min(insert_at.value_or(operations.size()), operations.size());
    if (at < operations.size() && operations[at].op == "ET") ++at;  // the text object ends there anyway
    const std::vector<bool> emptied = emptied_groups(operations, taken, gone, at);
    const After here = at == 0 ? After{} : after[at - 1];
    const Matrix insert_ctm = here.ctm;

    std::vector<ContentOperation> inserted{pdf::operation("q")};
    if (!near(insert_ctm, Matrix{})) {
        const auto undo = pdf::inverse(insert_ctm);
        if (!undo) return std::nullopt;
        inserted.push_back(matrix_operation(*undo));
    }
    // The text state carries over BT and ET: what the page set before must not space the new text.
    inserted.push_back(pdf::operation("Tc", {0}));
    inserted.push_back(pdf::operation("Tw", {0}));
    inserted.push_back(pdf::operation("Tz", {100}));
    inserted.push_back(pdf::operation("Ts", {0}));
    inserted.push_back(pdf::operation("Tr", {0}));
    inserted.insert(inserted.end(), std::make_move_iterator(added.begin() + static_cast<std::ptrdiff_t>(body)),
                    std::make_move_iterator(added.end()));

    // Inside a text object the new text closes it, and opens it again at the line the page's next
    // text is placed from (that text places itself: the walk above made sure of it).
    if (here.in_text && at < operations.size()) {
        inserted.insert(inserted.begin(), pdf::operation("ET"));
        inserted.push_back(pdf::operation("BT"));
        inserted.push_back(pdf::operation(
            "Tm", {here.line.a, here.line.b, here.line.c, here.line.d, here.line.e, here.line.f}));
    }

    std::vector<ContentOperation> out;
    out.reserve(operations.size() + inserted.size());
    for (std::size_t i = 0; i < operations.size(); ++i) {
        if (i == at) out.insert(out.end(), inserted.begin(), inserted.end());
        const ContentOperation& o = operations[i];
        if (emptied[i] || gone[i]) continue;
        if (taken.contains(i)) {
            // What showing the text did to the line position stays; the glyphs go.
            if (o.op == "\"" && o.operands.size() >= 2) {
                out.push_back(pdf::operation("Tw", {o.operands[0]}));
                out.push_back(pdf::operation("Tc", {o.operands[1]}));
            }
            if (o.op == "'" || o.op == "\"") out.push_back(pdf::operation("T*"));
            continue;
        }
        out.push_back(o);
    }
    if (at == operations.size()) out.insert(out.end(), inserted.begin(), inserted.end());
    return out;
}

namespace {

// The engine's object type for an XObject or a shading the page's resources name.
std::optional<int> resource_kind(QPDFObjectHandle resources, std::string_view category, std::string_view name) {
    QPDFObjectHandle group = protect::entry_dictionary(resources, "/" + std::string(category));
    const std::string key = "/" + std::string(name);
    if (!group.isDictionary() || !group.hasKey(key)) return std::nullopt;
    QPDFObjectHandle value = group.getKey(key);
    if (category == "Shading") return value.isDictionary() || value.isStream() ? std::optional<int>(4) : std::nullopt;
    if (!value.isStream()) return std::nullopt;
    QPDFObjectHandle subtype = value.getDict().getKey("/Subtype");
    if (subtype.isNameAndEquals("/Image")) return kImage;
    if (subtype.isNameAndEquals("/Form")) return 5;
    return std::nullopt;
}

std::string deflated(std::string_view data) {
    Pl_Buffer buffer("content");
    Pl_Flate flate("content", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    flate.finish();
    const auto out = buffer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
}

// The stream's data decoded, or nothing.
std::optional<std::string> decoded(QPDFObjectHandle stream) {
    try {
        auto data = stream.getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<ContentOperation>> splice_page_text(QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update,
                                                              const std::vector<EngineObject>& before,
                                                              const std::set<std::size_t>& removed, bool added) {
    std::vector<QPDFObjectHandle> streams = pdf::content_streams(page);
    if (streams.size() < (added ? 2u : 1u)) return std::nullopt;
    std::string own;
    for (std::size_t k = 0; k + (added ? 1 : 0) < streams.size(); ++k) {
        auto data = decoded(streams[k]);
        if (!data) return std::nullopt;
        own += *data;
        own += '\n';
    }
    auto operations = pdf::decode_content(own);
    if (!operations) return std::nullopt;
    std::vector<pdf::ContentOperation> engine_stream;
    if (added) {
        auto data = decoded(streams.back());
        if (!data) return std::nullopt;
        auto decoded_stream = pdf::decode_content(*data);
        if (!decoded_stream) return std::nullopt;
        engine_stream = std::move(*decoded_stream);
    }

    // The walk must find the very objects the engine had, or the indices mean other objects.
    QPDFObjectHandle resources = protect::page_resources(page);
    const auto objects = drawn_objects(*operations, [&](std::string_view category, std::string_view name) {
        return resource_kind(resources, category, name);
    });
    if (objects.size() != before.size()) return std::nullopt;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        if (!objects[k].object.matches(before[k])) return std::nullopt;
    }
    auto spliced = splice_text(*operations, objects, removed, std::move(engine_stream));
    if (!spliced) return std::nullopt;
    auto bytes = pdf::encode_content(*spliced);
    if (!bytes) return std::nullopt;

    // The page's first stream takes the whole content, unless another page draws it too.
    QPDFObjectHandle first = streams.front();
    if (!first.isIndirect()) return std::nullopt;
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (update != nullptr) {
        std::set<QPDFObjGen> holders{page.getObjGen()};
        if (contents.isIndirect()) holders.insert(contents.getObjGen());
        if (update->held_by_others(first.getObjGen(), holders)) return std::nullopt;
    } else {
        for (QPDFObjectHandle other : q.getAllPages()) {
            if (other.getObjGen() == page.getObjGen()) continue;
            for (QPDFObjectHandle stream : pdf::content_streams(other)) {
                if (stream.getObjGen() == first.getObjGen()) return std::nullopt;
            }
        }
    }
    // Compressed as the engine writes its streams: it would compress a plain one on its next save,
    // which changes the stream for the page cut out of the file (lone_page.h) and sends the next
    // edit to the whole document.
    first.replaceStreamData(deflated(pdf::as_chars(*bytes)), QPDFObjectHandle::newName("/FlateDecode"),
                            QPDFObjectHandle::newNull());
    page.replaceKey("/Contents", first);
    if (update != nullptr) {
        update->rewrite(first);
        update->rewrite(page);
    }
    return spliced;
}

}  // namespace text
