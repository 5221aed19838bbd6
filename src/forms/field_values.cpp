// forms::set_field_value and forms::fill_field: the two ways a user fills a form, both on
// the object-model road so that states are written as names and the page content stays as it is.

#include "forms/form_operations.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "annotations/annotation_dictionaries.h"
#include "forms/field_state.h"
#include "forms/field_tree.h"
#include "forms/form_edit.h"
#include "pdf/document.h"

namespace {

// Returns a view into the caller's text, valid only as long as that text. Text made only of ASCII
// blanks gives an empty view.
std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

pdf::AppError not_a_field() { return pdf::AppError::message("Cette annotation n'est pas un champ de formulaire."); }

// The terminal fields named `name` that hold values: those of the pages' widgets and, for fields
// without a widget on any page, the leaves of the form's field tree. Each once, by object.
struct NamedField {
    QPDFObjectHandle field;
    // Stays empty for a field found only through the form's tree; fill_field passes these pages on
    // for redrawing.
    std::set<std::size_t> pages;  // pages showing its widgets
};

// Goes down depth first and appends to `leaves`. The caller shares `seen` between all the roots,
// so an indirect node reached by two paths is visited once, and a cycle ends there.
void collect_tree_leaves(QPDFObjectHandle node, std::size_t depth, std::set<QPDFObjGen>& seen,
                         std::vector<QPDFObjectHandle>& leaves) {
    if (depth >= fields::kMaxFieldDepth || !node.isDictionary() || node.isStream()) return;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return;
    QPDFObjectHandle kids = node.getKey("/Kids");
    bool has_field_kids = false;
    if (kids.isArray()) {
        for (QPDFObjectHandle kid : kids.aitems()) {
            // A kid with /T is a field of its own, so the node is only a branch. Kids without /T
            // are widgets, and their parent remains the leaf: "adresse" with named kids "ville"
            // and "rue" yields these two, not "adresse".
            if (kid.isDictionary() && kid.hasKey("/T")) {
                has_field_kids = true;
                collect_tree_leaves(kid, depth + 1, seen, leaves);
            }
        }
    }
    if (!has_field_kids) leaves.push_back(node);
}

std::vector<NamedField> fields_named(QPDF& q, std::string_view name) {
    std::vector<NamedField> found;
    // Maps an object id to an index in `found`. An index stays right when the vector grows,
    // whereas a stored pointer would not.
    std::map<QPDFObjGen, std::size_t> position;
    // Returns the entry for `field`, new or already known, or null when it has no type or another
    // name. The pointer must be used at once, since the next addition may move the entries.
    auto add = [&](QPDFObjectHandle field) -> NamedField* {
        // Only dictionaries of the form count: a comment whose /T (its author) equals the name
        // is not reached from here.
        if (fields::field_type(field).empty() || fields::full_name(field) != name) return nullptr;
        const QPDFObjGen id = field.getObjGen();
        if (field.isIndirect()) {
            if (auto known = position.find(id); known != position.end()) return &found[known->second];
            position.emplace(id, found.size());
        }
        found.push_back({field, {}});
        return &found.back();
    };
    // The page widgets come first because only they tell on which pages a field is shown; each
    // widget adds its page to the entry of its field.
    for (const fields::PlacedWidget& placed : fields::page_widgets(q)) {
        if (NamedField* field = add(fields::terminal_field(placed.widget))) field->pages.insert(placed.page);
    }
    QPDFObjectHandle form = q.getRoot().getKey("/AcroForm");
    QPDFObjectHandle roots = form.isDictionary() ? form.getKey("/Fields") : QPDFObjectHandle::newNull();
    if (roots.isArray()) {
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> leaves;
        for (QPDFObjectHandle root : roots.aitems()) collect_tree_leaves(root, 0, seen, leaves);
        // A leaf already found through a widget keeps its entry and pages; one found only here
        // enters with no pages.
        for (QPDFObjectHandle leaf : leaves) add(leaf);
    }
    return found;
}

}  // namespace

namespace forms {

// The result is true when a value was written and committed, and false when the request asked for
// nothing, as when a radio button is told to turn off. Errors from the lookup, the checks or the
// commit come back as they are.
pdf::Result<bool> set_field_value(Document& document, std::size_t page_index, std::uint64_t annotation, std::string_view value) {
    bool changed = false;
    auto done = fields::with_current_form(document, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::page_object(q, page_index);
        if (!page) return pdf::fail(pdf::page_not_found(page_index));
        auto id = pdf::annotation_id(q, page->getObjGen(), annotation);
        if (!id) return pdf::fail(id.error());
        QPDFObjectHandle widget = q.getObject(*id);
        if (!fields::is_widget(widget)) return pdf::fail(not_a_field());
        QPDFObjectHandle field = fields::terminal_field(widget);
        const fields::ValueKind kind = fields::value_kind(field);
        if (fields::field_type(field).empty()) return pdf::fail(not_a_field());
        // The flag may be inherited, so a read-only parent blocks its fields too.
        if ((fields::field_flags(field) & fields::kReadOnlyFlag) != 0) return pdf::fail(fields::read_only_field());

        // Stays empty for check boxes and radio buttons, whose missing appearances are drawn while
        // their state is set. Text loses its appearance, so its page has to be redrawn.
        std::set<std::size_t> redraw;
        switch (kind) {
            case fields::ValueKind::CheckBox:
                fields::set_check_box(q, field, fields::is_true_like(value), widget);
                break;
            case fields::ValueKind::Radio:
                // A radio button cannot be turned off by itself: another one of its group is chosen.
                if (!fields::is_true_like(value)) return {};
                fields::select_radio(q, field, widget);
                break;
            case fields::ValueKind::Text:
                fields::set_text_value(field, value);
                redraw.insert(page_index);
                break;
            // Choice fields end here with Other; fill_field, by contrast, accepts them.
            default: return pdf::fail(fields::unchangeable_field());
        }
        changed = true;
        return fields::commit_fill(document, q, redraw);
    });
    if (!done) return pdf::fail(done.error());
    return changed;
}

// Gives the value to each field of that full name. The name is trimmed only to test whether it is
// blank; the search uses it as given, so surrounding blanks count in the match.
pdf::Status fill_field(Document& document, std::string_view name, std::string_view value) {
    if (trim(name).empty()) return pdf::fail(pdf::AppError::message("Nom de champ vide."));
    return fields::with_current_form(document, [&](QPDF& q) -> pdf::Status {
        std::vector<NamedField> matches = fields_named(q, name);
        if (matches.empty()) return pdf::fail(pdf::AppError::format("Champ « {} » introuvable dans le PDF.", name));
        // All matches are checked before the first is written, so one read-only or unsuitable
        // field refuses the whole request and no match is left half filled.
        for (const NamedField& match : matches) {
            if ((fields::field_flags(match.field) & fields::kReadOnlyFlag) != 0) {
                return pdf::fail(fields::read_only_field());
            }
            const fields::ValueKind kind = fields::value_kind(match.field);
            if (kind == fields::ValueKind::Other || kind == fields::ValueKind::Radio) {
                return pdf::fail(fields::unchangeable_field());
            }
        }
        std::set<std::size_t> redraw;
        for (NamedField& match : matches) {
            if (fields::value_kind(match.field) == fields::ValueKind::CheckBox) {
                // No widget was clicked, so the first widget of each field names its value and no
                // modification date is written.
                fields::set_check_box(q, match.field, fields::is_true_like(value), std::nullopt);
                continue;
            }
            fields::set_text_value(match.field, value);
            // Collects the pages of all text and choice matches: one shown on pages 0 and 2 and
            // another on page 2 give 0 and 2, each redrawn once.
            redraw.insert(match.pages.begin(), match.pages.end());
        }
        // One commit covers all the matches, after the last value is stored.
        return fields::commit_fill(document, q, redraw);
    });
}

}  // namespace forms
