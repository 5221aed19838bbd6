// Normalisation of a whole file: retagging embedded fonts that share a name, then folding the text
// spacing of every page that uses it and merging split page contents.

#include "pdf/normalize.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <qpdf/QPDF.hh>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/page_tree_repair.h"
#include "pdf/normalize_page.h"
#include "pdf/protect.h"
#include "pdf/widget_states.h"

namespace normalize {

namespace {

// The name without its subset tag ("ABCDEF+Arial" → "Arial"); the whole name when it has none.
std::string_view base_name(std::string_view name) {
    if (name.size() > 6 && name[6] == '+' &&
        std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return name.substr(7);
    }
    return name;
}

// The dictionary that holds the font descriptor: the first descendant of a composite font, else the
// font itself; nothing when the descendants are unusable.
std::optional<QPDFObjectHandle> descriptor_holder(QPDFObjectHandle font) {
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (descendants.isArray()) {
        if (descendants.getArrayNItems() == 0) return std::nullopt;
        QPDFObjectHandle first = descendants.getArrayItem(0);
        if (!first.isDictionary()) return std::nullopt;
        return first;
    }
    // A reference to something else than an array cannot lead to a descriptor.
    if (descendants.isIndirect()) return std::nullopt;
    return font;
}

bool is_embedded(QPDFObjectHandle font) {
    auto holder = descriptor_holder(font);
    if (!holder) return false;
    QPDFObjectHandle descriptor = holder->getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) return false;
    return descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") || descriptor.hasKey("/FontFile3");
}

// The next unused subset tag and name: the counter's base-26 digits, least significant first,
// counted down from Z.
std::string fresh_name(std::string_view base, std::uint32_t& counter, std::set<std::string>& used) {
    for (;;) {
        std::uint32_t n = ++counter;
        std::string candidate;
        for (int i = 0; i < 6; ++i) {
            candidate += static_cast<char>('Z' - n % 26);
            n /= 26;
        }
        candidate += '+';
        candidate += base;
        if (used.insert(candidate).second) return candidate;
    }
}

void retag(QPDF& q, QPDFObjGen id, const std::string& candidate) {
    QPDFObjectHandle font = q.getObject(id);
    if (!font.isDictionary()) return;
    std::vector<std::pair<QPDFObjGen, std::string>> targets{{id, "/BaseFont"}};
    std::vector<QPDFObjGen> with_descriptors{id};
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (descendants.isArray()) {
        for (QPDFObjectHandle descendant : descendants.aitems()) {
            if (!descendant.isIndirect()) continue;
            targets.emplace_back(descendant.getObjGen(), "/BaseFont");
            with_descriptors.push_back(descendant.getObjGen());
        }
    }
    for (QPDFObjGen holder : with_descriptors) {
        QPDFObjectHandle dict = q.getObject(holder);
        if (!dict.isDictionary()) continue;
        QPDFObjectHandle descriptor = dict.getKey("/FontDescriptor");
        if (descriptor.isIndirect()) targets.emplace_back(descriptor.getObjGen(), "/FontName");
    }
    for (const auto& [target, key] : targets) {
        QPDFObjectHandle dict = q.getObject(target);
        if (!dict.isDictionary() || !dict.getKey(key).isName()) continue;
        const std::string value = dict.getKey(key).getName().substr(1);
        dict.replaceKey(key, QPDFObjectHandle::newName("/" + candidate.substr(0, 7) + std::string(base_name(value))));
    }
}

// Where a stream's data starts in an object's text (the keyword "stream" right after its
// dictionary), or the end. Stream data is not looked at: streams are never font dictionaries.
std::size_t stream_keyword(std::string_view text) {
    for (std::size_t at = text.find("stream"); at != std::string_view::npos; at = text.find("stream", at + 1)) {
        const std::size_t before = text.find_last_not_of(" \t\r\n\f", at == 0 ? 0 : at - 1);
        const bool after_dictionary = at > 0 && before != std::string_view::npos && before >= 1 &&
                                      text.substr(before - 1, 2) == ">>";
        const bool line_follows = at + 6 < text.size() && (text[at + 6] == '\r' || text[at + 6] == '\n');
        if (after_dictionary && line_follows) return at;
    }
    return text.size();
}

// The objects that may be font dictionaries, in ascending id order. Resolving every object of a
// large file costs more than the rest of normalisation together, so objects stored uncompressed are
// first looked at in the raw bytes: a font dictionary holds "Font" (in /Type /Font and /BaseFont),
// or a '#' when its names are written with escapes; other objects need not be parsed.
std::vector<QPDFObjectHandle> possible_fonts(QPDF& q, std::string_view file) {
    const std::size_t header = std::min(file.find("%PDF-"), file.size());
    const auto xref = q.getXRefTable();
    std::vector<std::size_t> offsets;
    for (const auto& [id, entry] : xref) {
        if (entry.getType() == 1) offsets.push_back(header + static_cast<std::size_t>(entry.getOffset()));
    }
    std::sort(offsets.begin(), offsets.end());
    std::vector<QPDFObjectHandle> objects;
    for (const auto& [id, entry] : xref) {
        if (entry.getType() == 1) {
            const std::size_t start = header + static_cast<std::size_t>(entry.getOffset());
            const auto next = std::upper_bound(offsets.begin(), offsets.end(), start);
            const std::size_t end = next == offsets.end() ? file.size() : *next;
            if (start < end && end <= file.size()) {
                std::string_view text = file.substr(start, end - start);
                text = text.substr(0, stream_keyword(text));
                if (text.find("Font") == std::string_view::npos && text.find('#') == std::string_view::npos) continue;
            }
        }
        objects.push_back(q.getObject(id));
    }
    return objects;
}

// Gives every embedded font but the first of each name a fresh subset tag; true when any changed.
bool retag_shared_font_names(QPDF& q, std::string_view file) {
    std::map<std::string, std::vector<QPDFObjGen>> groups;
    std::set<std::string> used;
    for (QPDFObjectHandle object : possible_fonts(q, file)) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")) continue;
        QPDFObjectHandle base = object.getKey("/BaseFont");
        if (!base.isName()) continue;
        const std::string name = base.getName().substr(1);
        used.insert(name);
        // Descendant fonts are renamed through their parent.
        QPDFObjectHandle subtype = object.getKey("/Subtype");
        if (subtype.isName() && subtype.getName().rfind("/CIDFontType", 0) == 0 && subtype.getName().size() >= 12) {
            continue;
        }
        if (is_embedded(object)) groups[name].push_back(object.getObjGen());
    }
    bool changed = false;
    std::uint32_t counter = 0;
    for (const auto& [name, ids] : groups) {
        for (std::size_t i = 1; i < ids.size(); ++i) {
            const std::string candidate = fresh_name(base_name(name), counter, used);
            if (!q.getObject(ids[i]).isDictionary()) continue;
            retag(q, ids[i], candidate);
            changed = true;
        }
    }
    return changed;
}

// The spacing test on raw content: white space, "T", then "c" or "w".
bool may_use_spacing(std::string_view content) {
    for (std::size_t i = content.find('T', 1); i != std::string_view::npos; i = content.find('T', i + 1)) {
        if (i + 1 >= content.size()) break;
        const char before = content[i - 1];
        const char after = content[i + 1];
        if ((after == 'c' || after == 'w') && std::strchr(" \t\n\r\f", before) != nullptr && before != '\0') {
            return true;
        }
    }
    return false;
}

PageFacts page_facts(QPDFObjectHandle page) {
    PageFacts facts;
    const auto fonts = pdf::page_fonts(page);
    for (const std::string& name : composite_font_names(fonts)) {
        facts.composite_fonts[name] = code_space_of(fonts.at(name));
    }
    for (auto [name, xobject] : protect::entry_dictionary(protect::page_resources(page), "/XObject").ditems()) {
        if (xobject.isStream() && xobject.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
            facts.image_names.insert(name.substr(1));
        }
    }
    return facts;
}

// The page's new content, or nothing when it keeps what it has.
std::optional<std::string> normalized_content(QPDFObjectHandle page) {
    const std::size_t streams = pdf::content_streams(page).size();
    // Content that cannot be decoded stays as it is: its raw bytes are no content.
    auto content = pdf::read_page_content(page);
    if (!content) return std::nullopt;
    // Pages that cannot be folded keep their content, in one stream when it was split.
    const auto unfolded = [&]() -> std::optional<std::string> {
        if (streams >= 2) return std::move(*content);
        return std::nullopt;
    };
    if (!may_use_spacing(*content)) return unfolded();

    PageFacts facts;
    try {
        facts = page_facts(page);
    } catch (const std::exception&) {
        return unfolded();
    }
    auto operations = pdf::decode_content(*content);
    if (!operations) return unfolded();
    auto folded = fold_spacing(*operations, facts);
    if (!folded) return unfolded();
    auto encoded = pdf::encode_content(*folded);
    if (!encoded) return unfolded();
    return std::string(pdf::as_chars(*encoded));
}

}  // namespace

std::optional<pdf::Bytes> normalize_document(const pdf::Bytes& file, std::stop_token stop, bool* page_tree_rebuilt) {
    std::optional<pdf::Bytes> normalized;
    bool rebuilt = false;
    auto done = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        rebuilt = pdf::rebuild_broken_page_tree(q);
        bool changed = rebuilt;
        changed |= retag_shared_font_names(q, pdf::as_chars(file));
        try {
            changed |= pdf::name_button_states(q);
        } catch (const std::exception&) {
            // A damaged form stays as it is; the pages are still normalised.
        }
        for (QPDFObjectHandle page : q.getAllPages()) {
            if (stop.stop_requested()) return {};
            try {
                if (auto content = normalized_content(page)) changed |= pdf::set_page_content(q, page, *content);
            } catch (const std::exception&) {
                // A damaged page stays as it is; the others are still normalised.
            }
        }
        if (changed && !stop.stop_requested()) normalized = pdf::write_pdf(q, file.size());
        return {};
    });
    if (!done) return std::nullopt;
    if (page_tree_rebuilt) *page_tree_rebuilt = rebuilt && normalized.has_value();
    return normalized;
}

}  // namespace normalize

namespace pdf {

std::optional<Bytes> normalize_document_bytes(const Bytes& file) { return normalize::normalize_document(file); }

}  // namespace pdf
