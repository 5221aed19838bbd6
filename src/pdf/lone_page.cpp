/*
 * Turns one page into a small PDF built up in a string. The cut first checks the ids it will
 * reuse, completes a copy of the page dictionary with inherited attributes, and walks references
 * from that copy to collect object ids. Only then does it write the objects, catalog, page tree
 * and cross-reference table. Offsets are read from the length of the string as it grows, so text
 * may only be appended. The source document is read, not changed, and a refusal at any step gives
 * an empty result.
 */
#include "pdf/lone_page.h"

#include <array>
#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "pdf/lone_page_objects.h"

namespace pdf::lone {

void references_in(QPDFObjectHandle value, std::vector<QPDFObjectHandle>& out) {
    // The starting value is opened even when it is itself a reference; below it, references are
    // recorded and direct containers are opened in turn. So [5 0 R << /F 6 0 R >>] yields 5 0 R
    // and 6 0 R.
    std::vector<QPDFObjectHandle> work{value.isStream() ? value.getDict() : value};
    const auto take = [&](QPDFObjectHandle element) {
        if (element.isIndirect()) {
            out.push_back(element);
        } else {
            work.push_back(element);
        }
    };
    while (!work.empty()) {
        QPDFObjectHandle item = work.back();
        work.pop_back();
        if (item.isArray()) {
            for (QPDFObjectHandle element : item.getArrayAsVector()) take(element);
        } else if (item.isDictionary()) {
            for (auto& [key, element] : item.getDictAsMap()) {
                if (key != "/Parent") take(element);
            }
        }
    }
}

// The view borrows the buffer's memory, so the caller must keep the buffer alive while using it.
std::string_view raw_text(const std::shared_ptr<Buffer>& data) {
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

std::string reference(QPDFObjGen id) { return fmt::format("{} {} R", id.getObj(), id.getGen()); }

}  // namespace pdf::lone

namespace pdf {

namespace {

using lone::reference;
using lone::references_in;

// Attributes a page takes from its ancestors when it has none of its own.
constexpr std::array<std::string_view, 4> kInheritable = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// Objects the cut never carries: the page tree and the catalog, and through them every other page.
bool is_outside_the_page(QPDFObjectHandle object) {
    QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
    if (!dictionary.isDictionary()) return false;
    QPDFObjectHandle type = dictionary.getKey("/Type");
    // An object without a /Type name counts as part of the page, so it is the comparison by id in
    // cut that stops at an untyped catalog or parent.
    if (!type.isName()) return false;
    const std::string name = type.getName();
    return name == "/Page" || name == "/Pages" || name == "/Catalog";
}

// A stream object's body with its raw data and a direct /Length.
std::string stream_body(QPDFObjectHandle stream) {
    const std::shared_ptr<Buffer> data = stream.getRawStreamData();
    // The raw data is still encoded, so /Filter stays and /Length counts encoded bytes. Working on
    // a copy keeps the new length out of the source's dictionary.
    QPDFObjectHandle dictionary = stream.getDict().shallowCopy();
    dictionary.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(data->getSize())));
    std::string body = dictionary.unparseResolved();
    body += "\nstream\n";
    body += lone::raw_text(data);
    body += "\nendstream";
    return body;
}

std::optional<LonePage> cut(QPDF& q, QPDFObjectHandle page, std::size_t limit) {
    LonePage lone;
    lone.page = page.getObjGen();
    QPDFObjectHandle size = q.getTrailer().getKey("/Size");
    // The upper bound, 268435456, keeps the conversion to int exact.
    if (!size.isInteger() || size.getIntValue() <= 0 || size.getIntValue() > (1 << 28)) return std::nullopt;
    lone.size = static_cast<int>(size.getIntValue());
    lone.parent = page.getKey("/Parent");
    QPDFObjectHandle root = q.getTrailer().getKey("/Root");
    if (!lone.parent.isIndirect() || !root.isIndirect()) return std::nullopt;
    lone.catalog = root.getObjGen();
    lone.tree = lone.parent.getObjGen();
    for (const QPDFObjGen& id : {lone.page, lone.catalog, lone.tree}) {
        // Objects are written with generation 0 and the trailer repeats /Size, so an id outside
        // those bounds cannot be expressed.
        if (id.getGen() != 0 || id.getObj() >= lone.size) return std::nullopt;
    }
    // Equal ids would put two objects under one number.
    if (lone.catalog == lone.tree || lone.catalog == lone.page || lone.tree == lone.page) return std::nullopt;

    // The page's dictionary as the cut holds it: what it inherits written in.
    QPDFObjectHandle dictionary = page.shallowCopy();
    for (const std::string_view key : kInheritable) {
        if (page.hasKey(std::string(key))) continue;
        std::set<QPDFObjGen> seen;
        // The nearest ancestor holding the key wins. The climb ends after 64 nodes or at a
        // repeated id, so a /Parent loop cannot hang it.
        for (QPDFObjectHandle node = lone.parent; node.isDictionary() && node.isIndirect() && seen.size() < 64 &&
                                                  seen.insert(node.getObjGen()).second;
             node = node.getKey("/Parent")) {
            if (QPDFObjectHandle value = node.getKey(std::string(key)); !value.isNull()) {
                lone.inherited.emplace(key, value);
                dictionary.replaceKey(std::string(key), value);
                break;
            }
        }
    }

    // Every object the page reaches.
    lone.objects.insert(lone.page);
    std::vector<QPDFObjectHandle> work;
    references_in(dictionary, work);
    while (!work.empty()) {
        QPDFObjectHandle object = work.back();
        work.pop_back();
        const QPDFObjGen id = object.getObjGen();
        // These tests come before the generation check, so a reference to something left out does
        // not make the cut fail.
        if (lone.objects.contains(id) || id == lone.catalog || id == lone.tree || object.isNull() ||
            is_outside_the_page(object)) {
            continue;
        }
        if (id.getGen() != 0 || id.getObj() >= lone.size) return std::nullopt;
        lone.objects.insert(id);
        // The page counts too: with a limit of 3, the page and two more objects pass and the next
        // one refuses.
        if (lone.objects.size() > limit) return std::nullopt;
        references_in(object, work);
    }

    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, std::string> offsets;  // xref entries by object number
    const auto begin_object = [&](int number) {
        // The offset is taken before the object's own header is appended. The first object follows
        // 15 bytes of file header, so its entry begins 0000000015.
        offsets[number] = fmt::format("{:010} 00000 n\r\n", out.size());
        out += fmt::format("{} 0 obj\n", number);
    };
    for (const QPDFObjGen& id : lone.objects) {
        begin_object(id.getObj());
        if (id == lone.page) {
            out += dictionary.unparseResolved();
        } else if (QPDFObjectHandle object = q.getObject(id); object.isStream()) {
            out += stream_body(object);
        } else {
            out += object.unparseResolved();
        }
        out += "\nendobj\n";
    }
    begin_object(lone.catalog.getObj());
    out += fmt::format("<< /Type /Catalog /Pages {} >>\nendobj\n", reference(lone.tree));
    begin_object(lone.tree.getObj());
    out += fmt::format("<< /Type /Pages /Kids [ {} ] /Count 1 >>\nendobj\n", reference(lone.page));
    // The last id of the file listed (free when the cut does not hold it): the engine numbers the
    // objects it makes from there on, as the file takes them.
    offsets.try_emplace(lone.size - 1, "0000000000 65535 f\r\n");

    const std::size_t xref = out.size();
    out += "xref\n0 1\n0000000000 65535 f\r\n";
    // Each run of consecutive numbers becomes one subsection: entries for 3, 4, 5 and 9 give the
    // headings "3 3" and "9 1".
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto run_end = std::next(it);
        while (run_end != offsets.end() && run_end->first == std::prev(run_end)->first + 1) ++run_end;
        out += fmt::format("{} {}\n", it->first, std::distance(it, run_end));
        for (; it != run_end; ++it) out += it->second;
    }
    out += fmt::format("trailer\n<< /Size {} /Root {} >>\nstartxref\n{}\n%%EOF\n", lone.size, reference(lone.catalog),
                       xref);
    lone.file.assign(out.begin(), out.end());
    return lone;
}

}  // namespace

std::optional<LonePage> cut_out_page(QPDF& q, QPDFObjectHandle page, std::size_t limit) {
    try {
        if (!page.isIndirect() || !page.isDictionary()) return std::nullopt;
        return cut(q, page, limit);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace pdf
