// Dropping the fonts a page's content no longer selects, after its text was rewritten.

#include "text/font_pruning.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/content.h"
#include "pdf/document.h"
#include "pdf/file_update.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"

namespace {

using pdf::Result;
using pdf::Status;

// Whether any object but `page` refers to `target` (a form's, a pattern's or a Type3 font's
// resources, an appearance stream): those would lose fonts they draw with.
bool referred_to_elsewhere(QPDF& q, QPDFObjGen page, QPDFObjGen target) {
    std::vector<QPDFObjectHandle> work;
    for (auto& object : q.getAllObjects()) {
        if (object.getObjGen() == page || object.getObjGen() == target) continue;
        work.push_back(object.isStream() ? object.getDict() : object);
        while (!work.empty()) {
            QPDFObjectHandle item = work.back();
            work.pop_back();
            if (item.isIndirect() && item.getObjGen() != object.getObjGen()) {
                if (item.getObjGen() == target) return true;
                continue;  // another object: looked at on its own
            }
            if (item.isArray()) {
                for (auto& element : item.getArrayAsVector()) work.push_back(element);
            } else if (item.isDictionary()) {
                for (auto& [key, value] : item.getDictAsMap()) work.push_back(value);
            }
        }
    }
    return false;
}

std::size_t reachable_object_count(QPDF& q) {
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> work{q.getTrailer()};
    while (!work.empty()) {
        QPDFObjectHandle item = work.back();
        work.pop_back();
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second) continue;
        if (item.isStream()) {
            work.push_back(item.getDict());
        } else if (item.isArray()) {
            for (auto& element : item.getArrayAsVector()) work.push_back(element);
        } else if (item.isDictionary()) {
            for (auto& [key, value] : item.getDictAsMap()) work.push_back(value);
        }
    }
    return seen.size();
}

// True when the page draws a form XObject that takes its resources from the page.
bool draws_form_without_resources(QPDFObjectHandle resources, const std::vector<std::string>& drawn) {
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return false;
    for (const auto& name : drawn) {
        if (!xobjects.hasKey("/" + name)) continue;
        QPDFObjectHandle entry = xobjects.getKey("/" + name);
        if (!entry.isIndirect() || !entry.isStream()) continue;
        QPDFObjectHandle dict = entry.getDict();
        if (dict.getKey("/Subtype").isNameAndEquals("/Form") && !dict.hasKey("/Resources")) return true;
    }
    return false;
}

// Whether every content stream the page names is there: a stream, or an array of streams.
bool contents_readable(QPDFObjectHandle contents) {
    if (contents.isNull()) return true;
    if (contents.isStream()) return true;
    if (!contents.isArray()) return false;
    for (auto& item : contents.getArrayAsVector()) {
        if (!item.isStream()) return false;
    }
    return true;
}

}  // namespace

namespace text {

Result<bool> prune_page_fonts_in(QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update,
                                 const std::vector<pdf::ContentOperation>* content) {
    return pdf::catch_object_model_errors([&]() -> Result<bool> {
        if (!page.hasKey("/Resources")) return false;
        QPDFObjectHandle resources_entry = page.getKey("/Resources");
        const bool shared_object = resources_entry.isIndirect();
        if (shared_object && update != nullptr) {
            // Anything but this page referring to its resources (another page, a form, a pattern…).
            if (update->referred_to_by_others(resources_entry.getObjGen(), {page.getObjGen()})) return false;
        } else if (shared_object) {
            // Only resources kept in an object of their own can be another page's too.
            for (QPDFObjectHandle other : q.getAllPages()) {
                if (other.getObjGen() == page.getObjGen() || !other.hasKey("/Resources")) continue;
                QPDFObjectHandle theirs = other.getKey("/Resources");
                if (theirs.isIndirect() && theirs.getObjGen() == resources_entry.getObjGen()) return false;
            }
            if (referred_to_elsewhere(q, page.getObjGen(), resources_entry.getObjGen())) return false;
        }
        if (!resources_entry.isDictionary()) {
            if (shared_object) return pdf::fail(pdf::AppError::from_object_model("ressources de la page illisibles"));
            return false;
        }
        QPDFObjectHandle resources = resources_entry;

        std::optional<std::vector<pdf::ContentOperation>> read;
        if (content == nullptr) {
            // Content that cannot all be read says nothing of the fonts it selects: keep them all.
            if (!contents_readable(page.getKey("/Contents"))) return false;
            auto bytes = pdf::read_page_content(page);
            if (!bytes) return pdf::fail(bytes.error());
            auto operations = pdf::decode_content(*bytes);
            if (!operations) return pdf::fail(operations.error());
            read = std::move(*operations);
            content = &*read;
        }
        // The fonts (Tf) and graphics states (gs) the content selects, and the forms it draws.
        std::map<std::string, std::set<std::string>> used;
        std::vector<std::string> drawn;
        for (const auto& operation : *content) {
            if (operation.operands.empty() || !operation.operands.front().is_name()) continue;
            if (operation.op == "Tf") used["/Font"].insert(operation.operands.front().text);
            if (operation.op == "gs") used["/ExtGState"].insert(operation.operands.front().text);
            if (operation.op == "Do") drawn.push_back(operation.operands.front().text);
        }
        if (draws_form_without_resources(resources, drawn)) return false;

        // Each category without the entries the content does not select; the old dictionaries
        // are kept to be put back when that frees nothing.
        std::map<std::string, QPDFObjectHandle> before;
        std::vector<QPDFObjGen> roots;  // what dropped entries referred to, and replaced dictionaries
        for (const char* category : {"/Font", "/ExtGState"}) {
            QPDFObjectHandle entries = resources.getKey(category);
            if (!entries.isDictionary()) continue;
            QPDFObjectHandle kept = QPDFObjectHandle::newDictionary();
            bool dropped = false;
            for (const auto& key : entries.getKeys()) {
                if (used[category].contains(key.substr(1))) {
                    kept.replaceKey(key, entries.getKey(key));
                    continue;
                }
                dropped = true;
                if (QPDFObjectHandle value = entries.getKey(key); value.isIndirect()) roots.push_back(value.getObjGen());
            }
            if (!dropped) continue;
            if (entries.isIndirect()) roots.push_back(entries.getObjGen());
            before.emplace(category, entries);
            resources.replaceKey(category, kept);
        }
        const auto put_back = [&] {
            for (const auto& [category, entries] : before) resources.replaceKey(category, entries);
        };
        if (update != nullptr) {
            if (before.empty()) return false;
            QPDFObjectHandle holder = shared_object ? resources_entry : page;
            const bool was_rewritten = update->is_rewritten(holder.getObjGen());
            update->rewrite(holder);
            bool freed = false;
            try {
                freed = !update->unreachable(roots).empty();
            } catch (...) {
                freed = false;
            }
            if (!freed) {
                // Nothing freed (or no way to tell): the page keeps its resources.
                put_back();
                if (!was_rewritten) update->forget(holder.getObjGen());
            }
            return freed;
        }

        bool freed = false;
        try {
            freed = reachable_object_count(q) < q.getAllObjects().size();
        } catch (...) {
            put_back();
            throw;
        }
        if (!freed) {
            // Nothing freed: the file is not written for this, so the page keeps its resources.
            put_back();
            return false;
        }
        return true;
    });
}

pdf::Status prune_page_fonts(Document& document, std::size_t page) {
    auto file = document.engine().save_to_bytes();
    if (!file) return pdf::fail(file.error());
    pdf::SharedBytes current = pdf::share(std::move(*file));
    std::optional<pdf::Bytes> pruned;
    auto done = pdf::read_pdf(*current, [&](QPDF& q) -> Status {
        std::optional<QPDFObjectHandle> found = document.current_page_object(q, page);
        if (!found) return pdf::fail(pdf::AppError::message("Page introuvable."));
        std::optional<pdf::FileUpdate> update = pdf::FileUpdate::open(q, *current);
        auto freed = text::prune_page_fonts_in(q, *found, update ? &*update : nullptr);
        if (!freed) return pdf::fail(freed.error());
        if (*freed && update) {
            for (const QPDFObjGen& id : update->unreachable(update->dropped_references())) update->remove(id);
            pruned = update->append();
        } else if (*freed) {
            pruned = pdf::write_pdf(q, current->size());
        }
        return {};
    });
    if (!done) return pdf::fail(done.error());
    if (!pruned) {
        // Nothing to drop: the bytes just written are the current state, which spares the steps
        // after this one, the commit and the next change's start serialising it again.
        document.keep_serialised_state(std::move(current));
        return {};
    }
    return document.reload_bytes(std::move(*pruned));
}

}  // namespace text
