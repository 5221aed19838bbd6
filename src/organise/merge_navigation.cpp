#include "organise/merge_navigation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "organise/output_files.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "pdf/outline.h"
#include "pdf/pdf_strings.h"

namespace {

bool is_named(QPDFObjectHandle object, const char* name) { return object.isName() && object.getName() == name; }

// A direct copy of a value made only of numbers, names, strings, booleans and null (the tail of a
// destination, a bookmark's colour or style): it can be put into another document.
QPDFObjectHandle direct_copy(QPDFObjectHandle value) { return QPDFObjectHandle::parse(value.unparseResolved()); }

// Everything the merged file shares between its sources.
struct MergedFile {
    QPDF& q;
    std::vector<QPDFObjectHandle> pages;
    std::set<std::string> names;  // named destinations given out so far
    std::vector<std::pair<std::string, QPDFObjectHandle>> destinations;
    std::size_t bookmarks = 0;    // bounded like any outline walk
};

// One source being carried into the merged file.
class SourceCarrier {
public:
    SourceCarrier(MergedFile& merged, QPDF& source, std::size_t first_page)
        : merged_(merged), source_(source), first_page_(first_page), source_pages_(source.getAllPages()) {
        for (std::size_t i = 0; i < source_pages_.size(); ++i) {
            page_of_.emplace(source_pages_[i].getObjGen(), merged_.pages[first_page_ + i]);
        }
    }

    // Names every destination of the source that leads to one of its pages, renamed when an
    // earlier source already used the name.
    void take_named_destinations() {
        std::vector<std::pair<std::string, QPDFObjectHandle>> entries;
        QPDFObjectHandle root = source_.getRoot();
        QPDFObjectHandle dictionary = root.getKey("/Dests");
        if (dictionary.isDictionary()) {
            for (const std::string& key : dictionary.getKeys()) entries.emplace_back(key.substr(1), dictionary.getKey(key));
        }
        QPDFObjectHandle names = root.getKey("/Names");
        QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle::newNull();
        if (tree.isDictionary()) {
            for (auto& [key, value] : QPDFNameTreeObjectHelper(tree, source_, false)) entries.emplace_back(key, value);
        }
        std::set<std::string> own;
        for (const auto& entry : entries) own.insert(entry.first);
        for (auto& [key, value] : entries) {
            if (renamed_.contains(key)) continue;
            QPDFObjectHandle destination = explicit_destination(value);
            if (destination.isNull()) continue;
            std::string name = key;
            for (std::size_t n = 2; merged_.names.contains(name) || (name != key && own.contains(name)); ++n) {
                name = fmt::format("{}-{}", key, n);
            }
            merged_.names.insert(name);
            renamed_.emplace(key, name);
            merged_.destinations.emplace_back(name, destination);
        }
    }

    // Gives every link of the source's pages its destination in the merged file (the engine's
    // import drops those naming a page; those naming a destination may have to follow a rename).
    bool carry_links() {
        bool changed = false;
        for (std::size_t i = 0; i < source_pages_.size(); ++i) {
            QPDFObjectHandle from = source_pages_[i].getKey("/Annots");
            QPDFObjectHandle to = merged_.pages[first_page_ + i].getKey("/Annots");
            // The import copies /Annots in order; anything else is not the same list.
            if (!from.isArray() || !to.isArray() || from.getArrayNItems() != to.getArrayNItems()) continue;
            for (int a = 0; a < from.getArrayNItems(); ++a) {
                QPDFObjectHandle link = from.getArrayItem(a);
                QPDFObjectHandle copy = to.getArrayItem(a);
                if (!is_named(link.getKey("/Subtype"), "/Link") || !is_named(copy.getKey("/Subtype"), "/Link")) continue;
                changed |= carry_destination(link, copy);
            }
        }
        return changed;
    }

    // Copies the chain of bookmarks starting at `item` as the children of `parent`; returns how
    // many of them show while `parent` is open.
    std::size_t copy_bookmarks(QPDFObjectHandle item, QPDFObjectHandle parent, std::size_t depth) {
        std::size_t shown = 0;
        QPDFObjectHandle previous;
        while (item.isDictionary() && merged_.bookmarks < pdf::kOutlineMaxEntries &&
               (!item.isIndirect() || seen_.insert(item.getObjGen()).second)) {
            ++merged_.bookmarks;
            QPDFObjectHandle copy = merged_.q.makeIndirectObject(QPDFObjectHandle::newDictionary());
            QPDFObjectHandle title = item.getKey("/Title");
            if (title.isString()) copy.replaceKey("/Title", QPDFObjectHandle::newString(title.getStringValue()));
            copy.replaceKey("/Parent", parent);
            for (const char* key : {"/C", "/F"}) {
                if (item.hasKey(key)) copy.replaceKey(key, direct_copy(item.getKey(key)));
            }
            carry_destination(item, copy);
            std::size_t below = 0;
            if (depth < pdf::kOutlineMaxDepth) below = copy_bookmarks(item.getKey("/First"), copy, depth + 1);
            QPDFObjectHandle count = item.getKey("/Count");
            const bool open = !(count.isInteger() && count.getIntValue() < 0);
            if (copy.hasKey("/First")) {
                copy.replaceKey("/Count", QPDFObjectHandle::newInteger(open ? std::int64_t(below) : -std::int64_t(below)));
            }
            shown += 1 + (open ? below : 0);
            append_child(parent, previous, copy);
            previous = copy;
            item = item.getKey("/Next");
        }
        return shown;
    }

    QPDFObjectHandle outline_first() const {
        QPDFObjectHandle outlines = source_.getRoot().getKey("/Outlines");
        return outlines.isDictionary() ? outlines.getKey("/First") : QPDFObjectHandle::newNull();
    }

    static void append_child(QPDFObjectHandle parent, QPDFObjectHandle previous, QPDFObjectHandle child) {
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", child);
            child.replaceKey("/Prev", previous);
        } else {
            parent.replaceKey("/First", child);
        }
        parent.replaceKey("/Last", child);
    }

private:
    // Where `holder` (a bookmark or a link of the source) leads, written into `copy` in terms of
    // the merged file. True when `copy` got a destination.
    bool carry_destination(QPDFObjectHandle holder, QPDFObjectHandle copy) {
        if (holder.hasKey("/Dest")) {
            QPDFObjectHandle destination = translated(holder.getKey("/Dest"));
            if (destination.isNull()) return false;
            copy.removeKey("/A");
            copy.replaceKey("/Dest", destination);
            return true;
        }
        QPDFObjectHandle action = holder.getKey("/A");
        if (!action.isDictionary()) return false;
        if (is_named(action.getKey("/S"), "/GoTo")) {
            QPDFObjectHandle destination = translated(action.getKey("/D"));
            if (destination.isNull()) return false;
            QPDFObjectHandle go_to = QPDFObjectHandle::newDictionary();
            go_to.replaceKey("/S", QPDFObjectHandle::newName("/GoTo"));
            go_to.replaceKey("/D", destination);
            copy.replaceKey("/A", go_to);
            return true;
        }
        // A web address, another file, a named command: nothing of the source's pages in it.
        if (!copy.hasKey("/A")) {
            copy.replaceKey("/A", action.isIndirect() ? merged_.q.copyForeignObject(action) : direct_copy(action));
        }
        return false;
    }

    // A destination of the source in terms of the merged file: a name follows its renaming, a page
    // becomes the merged file's copy of it. Null when it leads to nothing the merge kept.
    QPDFObjectHandle translated(QPDFObjectHandle destination) {
        if (destination.isName() || destination.isString()) {
            const std::string key = destination.isName() ? destination.getName().substr(1) : destination.getUTF8Value();
            auto found = renamed_.find(key);
            // Written as the name tree writes its keys.
            return found == renamed_.end() ? QPDFObjectHandle::newNull() : QPDFObjectHandle::newUnicodeString(found->second);
        }
        return explicit_destination(destination);
    }

    QPDFObjectHandle explicit_destination(QPDFObjectHandle destination) {
        if (destination.isDictionary()) {
            QPDFObjectHandle inner = explicit_destination(destination.getKey("/D"));
            if (inner.isNull()) return inner;
            QPDFObjectHandle wrapped = QPDFObjectHandle::newDictionary();
            wrapped.replaceKey("/D", inner);
            return wrapped;
        }
        if (!destination.isArray() || destination.getArrayNItems() == 0) return QPDFObjectHandle::newNull();
        QPDFObjectHandle page = destination.getArrayItem(0);
        QPDFObjectHandle target;
        if (page.isIndirect()) {
            auto found = page_of_.find(page.getObjGen());
            if (found != page_of_.end()) target = found->second;
        } else if (page.isInteger() && page.getIntValue() >= 0 && std::size_t(page.getIntValue()) < source_pages_.size()) {
            // Some producers number the page as a remote destination would.
            target = merged_.pages[first_page_ + std::size_t(page.getIntValue())];
        }
        if (!target.isInitialized()) return QPDFObjectHandle::newNull();
        QPDFObjectHandle copy = QPDFObjectHandle::newArray();
        copy.appendItem(target);
        for (int i = 1; i < destination.getArrayNItems(); ++i) copy.appendItem(direct_copy(destination.getArrayItem(i)));
        return copy;
    }

    MergedFile& merged_;
    QPDF& source_;
    std::size_t first_page_;
    std::vector<QPDFObjectHandle> source_pages_;
    std::map<QPDFObjGen, QPDFObjectHandle> page_of_;
    std::map<std::string, std::string> renamed_;  // the source's destination names, as merged
    std::set<QPDFObjGen> seen_;                   // bookmarks copied: an outline may loop
};

// A bookmark leading to the top of `page`.
QPDFObjectHandle page_destination(QPDFObjectHandle page) {
    QPDFObjectHandle destination = QPDFObjectHandle::newArray();
    destination.appendItem(page);
    destination.appendItem(QPDFObjectHandle::newName("/Fit"));
    return destination;
}

}  // namespace

namespace organise {

pdf::Result<std::optional<pdf::Bytes>> carry_navigation(const pdf::Bytes& merged, const std::vector<MergedSource>& sources) {
    return pdf::catch_object_model_errors([&]() -> pdf::Result<std::optional<pdf::Bytes>> {
        QPDF target;
        target.setSuppressWarnings(true);
        target.processMemoryFile("fusion", reinterpret_cast<const char*>(merged.data()), merged.size());
        MergedFile file{target, target.getAllPages(), {}, {}, 0};
        QPDFObjectHandle outlines = target.makeIndirectObject(QPDFObjectHandle::newDictionary());
        outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        const bool several = sources.size() > 1;
        std::size_t shown = 0;
        bool changed = false;
        QPDFObjectHandle previous;
        for (const MergedSource& source : sources) {
            if (source.page_count == 0 || source.first_page + source.page_count > file.pages.size()) continue;
            QPDFObjectHandle parent = outlines;
            if (several) {
                QPDFObjectHandle entry = target.makeIndirectObject(QPDFObjectHandle::newDictionary());
                entry.replaceKey("/Title", pdf::text_string(pdf::document_stem(source.path, "document")));
                entry.replaceKey("/Parent", outlines);
                entry.replaceKey("/Dest", page_destination(file.pages[source.first_page]));
                SourceCarrier::append_child(outlines, previous, entry);
                previous = entry;
                parent = entry;
                changed = true;
                ++shown;
            }
            // The file was read a moment ago for the engine; it is read again rather than kept, so
            // that only one source at a time is held in memory.
            auto bytes = pdf::read_whole_file(source.path);
            if (!bytes) continue;
            try {
                QPDF parsed;
                parsed.setSuppressWarnings(true);
                parsed.processMemoryFile("source", reinterpret_cast<const char*>(bytes->data()), bytes->size());
                if (parsed.getAllPages().size() != source.page_count) continue;
                SourceCarrier carrier(file, parsed, source.first_page);
                carrier.take_named_destinations();
                changed |= carrier.carry_links();
                const std::size_t below = carrier.copy_bookmarks(carrier.outline_first(), parent, 1);
                if (several && below > 0) parent.replaceKey("/Count", QPDFObjectHandle::newInteger(std::int64_t(below)));
                shown += below;
                changed |= below > 0;
            } catch (const std::exception&) {
                // The engine read this file; its navigation is lost, not its pages.
                continue;
            }
        }
        changed |= !file.destinations.empty();
        if (!changed) return std::optional<pdf::Bytes>{};
        if (outlines.hasKey("/First")) {
            outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(std::int64_t(shown)));
            target.getRoot().replaceKey("/Outlines", outlines);
        }
        if (!file.destinations.empty()) {
            QPDFNameTreeObjectHelper tree = QPDFNameTreeObjectHelper::newEmpty(target);
            for (auto& [name, destination] : file.destinations) tree.insert(name, destination);
            QPDFObjectHandle names = target.getRoot().getKey("/Names");
            if (!names.isDictionary()) {
                names = QPDFObjectHandle::newDictionary();
                target.getRoot().replaceKey("/Names", names);
            }
            names.replaceKey("/Dests", tree.getObjectHandle());
        }
        return std::optional<pdf::Bytes>(pdf::write_pdf(target, merged.size()));
    });
}

}  // namespace organise
