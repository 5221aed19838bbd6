// Grafting the engine's save of an edited cut back onto the file the page was cut from.

#include "pdf/lone_page.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "pdf/lone_page_objects.h"

namespace pdf {

namespace {

using lone::raw_text;
using lone::reference;
using lone::references_in;

// Whether two values mean the same, `a` read from the engine's output and `b` from the large file
// (same numbering): numbers compare by value, stream lengths are not compared.
bool same_value(QPDFObjectHandle a, QPDFObjectHandle b, bool top, bool stream_dictionary = false) {
    if (!top && (a.isIndirect() || b.isIndirect())) {
        return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
    }
    if (a.isNumber() && b.isNumber()) {
        const double x = a.getNumericValue(), y = b.getNumericValue();
        return std::abs(x - y) <= 1e-6 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    if (a.getTypeCode() != b.getTypeCode()) return false;
    if (a.isNull()) return true;
    if (a.isBool()) return a.getBoolValue() == b.getBoolValue();
    if (a.isName()) return a.getName() == b.getName();
    if (a.isString()) return a.getStringValue() == b.getStringValue();
    if (a.isArray()) {
        if (a.getArrayNItems() != b.getArrayNItems()) return false;
        for (int i = 0; i < a.getArrayNItems(); ++i) {
            if (!same_value(a.getArrayItem(i), b.getArrayItem(i), false)) return false;
        }
        return true;
    }
    if (a.isStream()) {
        return same_value(a.getDict(), b.getDict(), true, true) &&
               raw_text(a.getRawStreamData()) == raw_text(b.getRawStreamData());
    }
    if (a.isDictionary()) {
        const auto entries = [&](QPDFObjectHandle d) {
            std::map<std::string, QPDFObjectHandle> kept;
            for (auto& [key, value] : d.getDictAsMap()) {
                if (!(stream_dictionary && key == "/Length") && !(value.isNull() && !value.isIndirect())) kept.emplace(key, value);
            }
            return kept;
        };
        const auto left = entries(a), right = entries(b);
        if (left.size() != right.size()) return false;
        for (const auto& [key, value] : left) {
            auto other = right.find(key);
            if (other == right.end() || !same_value(value, other->second, false)) return false;
        }
        return true;
    }
    return false;
}

// Writes a dictionary of the engine's output, less some keys, and records what it refers to.
class Writer {
public:
    std::string dictionary(QPDFObjectHandle dictionary, const std::set<std::string>& skip) {
        std::string out;
        entries(dictionary, out, skip);
        return out;
    }
    const std::vector<QPDFObjGen>& references() const { return references_; }

private:
    void value(QPDFObjectHandle v, std::string& out) {
        if (v.isIndirect()) {
            references_.push_back(v.getObjGen());
            out += reference(v.getObjGen());
        } else if (v.isArray()) {
            out += "[";
            for (QPDFObjectHandle item : v.getArrayAsVector()) {
                out += " ";
                value(item, out);
            }
            out += " ]";
        } else if (v.isDictionary()) {
            entries(v, out, {});
        } else {
            out += v.unparse();
        }
    }
    void entries(QPDFObjectHandle dictionary, std::string& out, const std::set<std::string>& skip) {
        out += "<<";
        for (auto& [key, item] : dictionary.getDictAsMap()) {
            if (skip.contains(key) || (item.isNull() && !item.isIndirect())) continue;
            out += " ";
            out += QPDFObjectHandle::newName(key).unparse();
            out += " ";
            value(item, out);
        }
        out += " >>";
    }

    std::vector<QPDFObjGen> references_;
};

// Each object's text in a file ("n g obj" … the last "endobj" before the next object or the
// cross-reference table), by object.
std::map<QPDFObjGen, std::string_view> object_bytes(QPDF& q, std::string_view text) {
    std::vector<std::pair<std::size_t, QPDFObjGen>> starts;
    for (const auto& [id, entry] : q.getXRefTable()) {
        if (entry.getType() == 1 && entry.getOffset() >= 0 && static_cast<std::size_t>(entry.getOffset()) < text.size()) {
            starts.emplace_back(static_cast<std::size_t>(entry.getOffset()), id);
        }
    }
    std::sort(starts.begin(), starts.end());
    const std::size_t xref = text.rfind("\nxref");
    std::map<QPDFObjGen, std::string_view> spans;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::size_t end = i + 1 < starts.size() ? starts[i + 1].first : text.size();
        if (xref != std::string_view::npos && xref > starts[i].first) end = std::min(end, xref + 1);
        const std::string_view span = text.substr(starts[i].first, end - starts[i].first);
        const std::size_t last = span.rfind("endobj");
        if (last != std::string_view::npos) spans.emplace(starts[i].second, span.substr(0, last + 6));
    }
    return spans;
}

std::optional<std::vector<QPDFObjGen>> graft(QPDF& q, FileUpdate& update, const LonePage& lone, const Bytes& file,
                                             const Bytes& edited, std::vector<QPDFObjGen>& created) {
    QPDF out;
    out.setSuppressWarnings(true);
    out.processMemoryFile("page", reinterpret_cast<const char*>(edited.data()), edited.size());
    if (out.numWarnings() != 0) return std::nullopt;
    // The engine numbers its new objects from the cut's /Size on, which must be the file's next id.
    if (update.next_id() != lone.size) return std::nullopt;
    const std::string_view file_text(reinterpret_cast<const char*>(file.data()), file.size());
    const std::string_view edited_text(reinterpret_cast<const char*>(edited.data()), edited.size());

    // The cut's catalog and page tree must be as written: the edit reached nothing of the document.
    QPDFObjectHandle page = out.getObject(lone.page);
    QPDFObjectHandle catalog = out.getObject(lone.catalog);
    QPDFObjectHandle tree = out.getObject(lone.tree);
    if (!page.isDictionary() || !catalog.isDictionary() || !tree.isDictionary()) return std::nullopt;
    if (out.getRoot().getObjGen() != lone.catalog) return std::nullopt;
    for (const std::string& key : catalog.getKeys()) {
        if (key != "/Type" && key != "/Pages") return std::nullopt;
    }
    for (const std::string& key : tree.getKeys()) {
        if (key != "/Type" && key != "/Kids" && key != "/Count") return std::nullopt;
    }
    QPDFObjectHandle kids = tree.getKey("/Kids");
    if (!kids.isArray() || kids.getArrayNItems() != 1 || kids.getArrayItem(0).getObjGen() != lone.page ||
        page.getKey("/Parent").getObjGen() != lone.tree) {
        return std::nullopt;
    }

    // Objects whose bytes are those of the file are unchanged (the engine writes an object it
    // read the way it wrote it); the others are compared by value.
    const auto in_file = object_bytes(q, file_text);
    const auto in_edit = object_bytes(out, edited_text);
    std::set<QPDFObjGen> changed;
    for (const auto& [id, bytes] : in_edit) {
        if (id == lone.page || id == lone.catalog || id == lone.tree) continue;
        if (id.getObj() >= lone.size) {
            if (id.getGen() != 0) return std::nullopt;
            created.push_back(id);
            continue;
        }
        if (!lone.objects.contains(id)) return std::nullopt;
        auto before = in_file.find(id);
        if (before != in_file.end() && before->second.substr(0, bytes.size()) == bytes) continue;
        if (same_value(out.getObject(id), q.getObject(id), true)) continue;
        changed.insert(id);
    }

    // What the edit may change: the objects the page's contents and resources lead to through
    // changed or new objects (a new array of content streams holds the page's own stream, which
    // the engine may write compressed). The engine rewrites a content stream in place only when
    // nothing else draws it; in the cut it cannot see the other pages that may.
    std::set<QPDFObjGen> allowed;
    {
        const std::set<QPDFObjGen> made(created.begin(), created.end());
        std::vector<QPDFObjectHandle> work;
        for (const char* key : {"/Contents", "/Resources"}) {
            QPDFObjectHandle value = page.getKey(key);
            if (value.isIndirect()) {
                work.push_back(value);
            } else {
                references_in(value, work);
            }
        }
        while (!work.empty()) {
            QPDFObjectHandle object = work.back();
            work.pop_back();
            const QPDFObjGen id = object.getObjGen();
            if ((!changed.contains(id) && !made.contains(id)) || !allowed.insert(id).second) continue;
            references_in(object, work);
        }
    }
    for (const QPDFObjGen& id : changed) {
        if (!allowed.contains(id)) return std::nullopt;
        if (out.getObject(id).isStream() && update.referred_to_by_others(id, lone.objects)) return std::nullopt;
    }

    // The page through the object model (its inherited attributes left to its ancestors when the
    // edit kept them); changed and new objects as the engine wrote them.
    Writer writer;
    std::set<std::string> skip;
    for (const auto& [key, value] : lone.inherited) {
        if (same_value(page.getKey(key), value, false)) skip.insert(key);
    }
    const std::string page_body = writer.dictionary(page, skip);
    std::vector<QPDFObjGen> dropped;
    const auto drop_old = [&](QPDFObjGen id, const std::vector<QPDFObjGen>& now) {
        std::vector<QPDFObjectHandle> held;
        references_in(q.getObject(id), held);
        for (const QPDFObjectHandle& old : held) {
            if (std::find(now.begin(), now.end(), old.getObjGen()) == now.end()) dropped.push_back(old.getObjGen());
        }
    };
    drop_old(lone.page, writer.references());
    std::map<QPDFObjGen, std::string> bodies{
        {lone.page, fmt::format("{} {} obj\n{}\nendobj", lone.page.getObj(), lone.page.getGen(), page_body)}};
    for (const QPDFObjGen& id : changed) {
        std::vector<QPDFObjectHandle> held;
        references_in(out.getObject(id), held);
        std::vector<QPDFObjGen> now;
        for (const QPDFObjectHandle& h : held) now.push_back(h.getObjGen());
        drop_old(id, now);
    }
    std::set<QPDFObjGen> verbatim(changed.begin(), changed.end());
    verbatim.insert(created.begin(), created.end());
    for (const QPDFObjGen& id : verbatim) bodies.emplace(id, std::string(in_edit.at(id)));
    // The ids the engine gave its new objects are the file's next ones (a gap stays unused).
    if (!created.empty()) {
        while (update.next_id() <= created.back().getObj()) update.reserve();
    }
    for (auto& [id, body] : bodies) update.put(id, std::move(body));
    return dropped;
}

}  // namespace

std::optional<std::vector<QPDFObjGen>> graft_page(QPDF& q, FileUpdate& update, const LonePage& cut,
                                                  const Bytes& file, const Bytes& edited,
                                                  std::vector<QPDFObjGen>& created) {
    try {
        return graft(q, update, cut, file, edited, created);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace pdf
