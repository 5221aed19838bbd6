/*
 * Builds an incremental revision of a PDF: the former bytes stay as they are, and the changed
 * objects follow them with a cross-reference section that points back to the previous one. Opening
 * checks that the file can take such a revision and works out where its last section lies and
 * which object id is free. Edits are then recorded by id, and appending turns them into bytes in
 * memory. Questions about what refers to what join a scan of the file's raw text, for unchanged
 * objects, with qpdf's or the recorded values for changed ones. The document and the bytes are
 * held by pointer, so both must outlive the update.
 */
#include "pdf/file_update.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

namespace pdf {

namespace {

// Beyond this many objects the search for what an edit left unused gives up and keeps them all.
constexpr std::size_t kCandidateLimit = 20000;
// The trailer, as the owner of the references it holds.
const QPDFObjGen kTrailer(0, 0);

bool is_white(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
// `strchr` also matches the terminating null of its list, so '\0' has to be ruled out separately;
// `is_white` is what claims it.
bool is_delimiter(char c) { return std::strchr("()<>[]{}/%", c) != nullptr && c != '\0'; }
bool ends_token(char c) { return is_white(c) || is_delimiter(c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A view, not a copy: it is valid only while `bytes` lives and is not resized.
std::string_view text_of(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The number written at `at` after white space; nothing when there is none.
std::optional<std::size_t> number_at(std::string_view text, std::size_t at) {
    while (at < text.size() && is_white(text[at])) ++at;
    std::size_t value = 0;
    // Parsing into an unsigned type refuses a minus sign, and a value too large for it gives an
    // error, so both end as "no number". Digits are read up to the first other character: "12 0 R"
    // gives 12.
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + at) return std::nullopt;
    return value;
}

// Whether "n g obj" for `id` starts at `offset`.
bool object_header_at(std::string_view text, qpdf_offset_t offset, QPDFObjGen id) {
    // The sign is tested before the cast, since a negative offset would turn into a huge index.
    if (offset < 0 || static_cast<std::size_t>(offset) >= text.size()) return false;
    std::size_t at = static_cast<std::size_t>(offset);
    const auto number = number_at(text, at);
    // `number_at` does not tell where the number ended, so the loops below walk over the same
    // digits again. For "12 0 obj" `at` goes from 0 to 2, the generation is read from there, and
    // `at` then moves on to 5, where "obj" must start.
    if (!number || *number != static_cast<std::size_t>(id.getObj())) return false;
    while (at < text.size() && is_white(text[at])) ++at;
    while (at < text.size() && is_digit(text[at])) ++at;
    const auto generation = number_at(text, at);
    if (!generation || *generation != static_cast<std::size_t>(id.getGen())) return false;
    while (at < text.size() && is_white(text[at])) ++at;
    while (at < text.size() && is_digit(text[at])) ++at;
    while (at < text.size() && is_white(text[at])) ++at;
    // `at` can be at most the text's size, for which `substr` gives an empty view and the
    // comparison is simply false.
    return text.substr(at, 3) == "obj";
}

// The references an object's value holds, not following them.
void collect_references(QPDFObjectHandle value, std::vector<QPDFObjGen>& out) {
    // A work list instead of recursion, so deeply nested arrays and dictionaries do not use up the
    // call stack. The outermost value is opened even if it is indirect itself; below it an
    // indirect element is recorded and not entered. A reference held twice is listed twice.
    std::vector<QPDFObjectHandle> work{value.isStream() ? value.getDict() : value};
    while (!work.empty()) {
        QPDFObjectHandle item = work.back();
        work.pop_back();
        if (item.isArray()) {
            for (auto& element : item.getArrayAsVector()) {
                if (element.isIndirect()) {
                    out.push_back(element.getObjGen());
                } else {
                    work.push_back(element);
                }
            }
        } else if (item.isDictionary()) {
            for (auto& [key, element] : item.getDictAsMap()) {
                if (element.isIndirect()) {
                    out.push_back(element.getObjGen());
                } else {
                    work.push_back(element);
                }
            }
        }
    }
}

// Writes a stream's dictionary and data. The copy keeps the new /Length out of the caller's
// dictionary, and that length counts `data` alone, not the line break before "endstream". `data`
// is written as it stands, so it must already be encoded the way the dictionary says.
std::string stream_text(QPDFObjectHandle dictionary, std::string_view data) {
    QPDFObjectHandle written = dictionary.shallowCopy();
    written.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
    std::string text = written.unparseResolved();
    text += "\nstream\n";
    text += data;
    text += "\nendstream";
    return text;
}

}  // namespace

// The result ends at "endobj" without a line break, which the caller adds. Stream data is taken
// raw, still encoded, so that it keeps matching the filter keys of its dictionary.
std::string object_text(QPDFObjGen id, QPDFObjectHandle object) {
    std::string text = fmt::format("{} {} obj\n", id.getObj(), id.getGen());
    if (object.isStream()) {
        auto data = object.getRawStreamData();
        text += stream_text(object.getDict(),
                            std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    } else {
        // A plain `unparse` of an indirect object would give just its "n g R"; the resolved form
        // gives the value.
        text += object.unparseResolved();
    }
    text += "\nendobj";
    return text;
}

// The stricter way in, for edits that ask what refers to what: `index_references` finds references
// by scanning the text between object offsets, so each object must lie in the file directly and at
// the offset its entry gives.
std::optional<FileUpdate> FileUpdate::open(QPDF& q, const Bytes& file) {
    auto update = open_for_objects(q, file);
    if (!update || update->xref_stream_) return std::nullopt;
    // Objects inside object streams have no bytes of their own to scan; an entry that does not lead
    // to its object's header is a table qpdf had to rebuild, which a revision cannot follow.
    for (const auto& [id, entry] : q.getXRefTable()) {
        if (entry.getType() != 1 || !object_header_at(text_of(file), entry.getOffset(), id)) return std::nullopt;
    }
    return update;
}

// The looser way in: the last section may be a cross-reference stream, and single entries are not
// checked. `file` must be the bytes `q` was read from, since offsets from the one are used in the
// other.
std::optional<FileUpdate> FileUpdate::open_for_objects(QPDF& q, const Bytes& file) {
    if (q.isEncrypted()) return std::nullopt;
    QPDFObjectHandle trailer = q.getTrailer();
    if (!trailer.isDictionary() || trailer.hasKey("/Encrypt") || trailer.hasKey("/XRefStm")) return std::nullopt;

    // The revision points back to the last cross-reference section: a table, or a stream object.
    const std::string_view text = text_of(file);
    // Each earlier revision ends with a "startxref" of its own, so the last one counts, and it
    // must lie within the final 1024 bytes.
    const std::size_t keyword = text.rfind("startxref");
    if (keyword == std::string_view::npos || text.size() - keyword > 1024) return std::nullopt;
    // 9 is the length of "startxref".
    const auto previous = number_at(text, keyword + 9);
    if (!previous || *previous >= text.size()) return std::nullopt;
    const bool table = text.substr(*previous, 4) == "xref";
    if (!table) {
        // A cross-reference stream is an ordinary object, so an "n 0 obj" header must stand at the
        // offset. Its number is not known beforehand: it is read first, then the whole header is
        // checked against it.
        const auto number = number_at(text, *previous);
        if (!number || !object_header_at(text, static_cast<qpdf_offset_t>(*previous),
                                         QPDFObjGen(static_cast<int>(*number), 0))) {
            return std::nullopt;
        }
    }

    // The first free id must lie above both what /Size claims and the highest id in the table, or
    // a new object would take the place of an existing one. With /Size 10 and an entry for object
    // 12 it is 13. A /Size that is missing or out of range is ignored, and the table alone
    // decides.
    int next_id = 1;
    if (QPDFObjectHandle size = trailer.getKey("/Size"); size.isInteger() && size.getIntValue() > 0 &&
                                                        size.getIntValue() < (1 << 30)) {
        next_id = static_cast<int>(size.getIntValue());
    }
    for (const auto& [id, entry] : q.getXRefTable()) next_id = std::max(next_id, id.getObj() + 1);
    FileUpdate update(q, file, *previous, next_id);
    update.xref_stream_ = !table;
    return update;
}

FileUpdate::FileUpdate(QPDF& q, const Bytes& file, std::size_t previous_xref, int next_id)
    : q_(&q), file_(&file), previous_xref_(previous_xref), next_id_(next_id) {}

// The real dictionary and data stay in `created_` until `append` writes them; qpdf holds just the
// placeholder. Code that needs the stream's content must therefore look in `created_`, as
// `refers_to` does.
QPDFObjectHandle FileUpdate::new_stream(QPDFObjectHandle dictionary, std::string data) {
    const QPDFObjGen id(next_id_++, 0);
    created_.emplace(id, NewStream{std::move(dictionary), std::move(data)});
    // A stand-in under an id the file does not have, which other objects can hold (a null would
    // drop the key holding it) and which unparses as the reference.
    q_->replaceObject(id, QPDFObjectHandle::newDictionary());
    return q_->getObjectByID(id.getObj(), id.getGen());
}

void FileUpdate::rewrite(QPDFObjectHandle object) {
    // A direct object has no id and cannot be written alone, so it is passed over here: the caller
    // has to name the indirect object that contains it.
    if (object.isIndirect()) rewritten_.insert(object.getObjGen());
}

// `refers_to` and `append` test `removed_` before `rewritten_`, so a removal also wins over a
// later `rewrite` of the same id.
void FileUpdate::remove(QPDFObjGen id) {
    rewritten_.erase(id);
    removed_.insert(id);
}

// Runs once, on first need, over the former bytes, which do not change while edits are recorded.
// It matches text and does not parse, so an "n g R" inside a string or stream data counts too:
// such a match can make an object look used, but not unused.
void FileUpdate::index_references() {
    if (indexed_) return;
    indexed_ = true;
    const std::string_view text = text_of(*file_);

    // Who owns the bytes at each place: the object starting there, or a trailer.
    std::vector<std::pair<std::size_t, QPDFObjGen>> owners;
    for (const auto& [id, entry] : q_->getXRefTable()) {
        if (entry.getType() == 1 && entry.getOffset() >= 0) {
            owners.emplace_back(static_cast<std::size_t>(entry.getOffset()), id);
        }
    }
    for (std::size_t at = text.find("trailer"); at != std::string_view::npos; at = text.find("trailer", at + 7)) {
        // Only a "trailer" at the start of a line counts, not the word inside other text.
        if (at > 0 && (text[at - 1] == '\n' || text[at - 1] == '\r')) owners.emplace_back(at, kTrailer);
    }
    std::sort(owners.begin(), owners.end());

    // Every "n g R" with n > 0, delimited on both sides.
    const char* begin = text.data();
    // The search goes from one 'R' to the next and reads each match backwards. For "12 0 R" `p`
    // starts at the 'R', index 5, passes the space to 4, the generation to 3, the space to 2 and
    // the number to 0.
    for (const char* r = static_cast<const char*>(std::memchr(begin, 'R', text.size())); r != nullptr;
         r = static_cast<const char*>(std::memchr(r + 1, 'R', static_cast<std::size_t>(begin + text.size() - r - 1)))) {
        const std::size_t at = static_cast<std::size_t>(r - begin);
        // Turns away longer words such as "RG" or "Root"; an 'R' as the last byte of the file is
        // accepted.
        if (at + 1 < text.size() && !ends_token(text[at + 1])) continue;
        std::size_t p = at;
        // Reads the digits that end at `end` and moves `end` to their start, but only on success.
        // A run of more than ten digits is refused whole rather than cut, and ten digits fit the
        // type.
        const auto digits_before = [&](std::size_t& end) -> std::optional<long long> {
            std::size_t start = end;
            while (start > 0 && is_digit(text[start - 1]) && end - start < 10) --start;
            if (start == end || (start > 0 && is_digit(text[start - 1]))) return std::nullopt;
            long long value = 0;
            for (std::size_t k = start; k < end; ++k) value = value * 10 + (text[k] - '0');
            end = start;
            return value;
        };
        const auto white_before = [&](std::size_t& end) {
            const std::size_t from = end;
            while (end > 0 && is_white(text[end - 1])) --end;
            return end < from;
        };
        if (!white_before(p)) continue;
        const auto generation = digits_before(p);
        if (!generation || !white_before(p)) continue;
        const auto number = digits_before(p);
        // Keeps the number within an `int` for the cast below. Number 0 is no usable object, and
        // with generation 0 it would be taken for `kTrailer`.
        if (!number || *number <= 0 || *number >= (1LL << 31) || *generation > 65535) continue;
        if (p > 0 && !ends_token(text[p - 1])) continue;

        // Finds the first owner that starts after `at`; the one before it owns the place. With
        // owners at 15, 80 and 200, an 'R' at 120 leads to 200 and so to the object at 80. The
        // high id makes an owner starting exactly at `at` sort before the key.
        auto owner = std::upper_bound(owners.begin(), owners.end(), std::pair{at, QPDFObjGen(1 << 30, 0)});
        if (owner == owners.begin()) continue;  // the header
        const QPDFObjGen from = std::prev(owner)->second;
        const QPDFObjGen to(static_cast<int>(*number), static_cast<int>(*generation));
        // An object that refers to itself must not count as being in use for that reason.
        if (from == to) continue;
        file_refers_to_[from].push_back(to);
        file_referrers_[to].push_back(from);
    }
}

// The order of the tests matters: a removed object holds nothing, a created one is read from
// `created_` because qpdf has an empty placeholder for it, and a rewritten one is read from qpdf
// because its bytes in the file are out of date.
FileUpdate::Refs FileUpdate::refers_to(QPDFObjGen id) {
    if (removed_.contains(id)) return {};
    Refs refs;
    if (auto created = created_.find(id); created != created_.end()) {
        collect_references(created->second.dictionary, refs);
    } else if (rewritten_.contains(id)) {
        collect_references(q_->getObject(id), refs);
    } else {
        index_references();
        if (auto found = file_refers_to_.find(id); found != file_refers_to_.end()) refs = found->second;
    }
    return refs;
}

// The index answers for unchanged objects only. Each rewritten or created object is asked for its
// present references instead, so a call takes longer the more objects have been changed.
FileUpdate::Refs FileUpdate::referrers(QPDFObjGen id) {
    index_references();
    Refs found;
    if (auto in_file = file_referrers_.find(id); in_file != file_referrers_.end()) {
        for (const QPDFObjGen& from : in_file->second) {
            if (!changed(from)) found.push_back(from);
        }
    }
    std::vector<QPDFObjGen> changed_objects(rewritten_.begin(), rewritten_.end());
    for (const auto& [created, stream] : created_) changed_objects.push_back(created);
    for (const QPDFObjGen& from : changed_objects) {
        const Refs refs = refers_to(from);
        if (std::find(refs.begin(), refs.end(), id) != refs.end()) found.push_back(from);
    }
    return found;
}

// Gathers what can be reached from `roots`, then takes out whatever is still in use. If 5 refers
// to 6, 6 to 7, and an outside object 9 also to 7, the candidates 5, 6 and 7 shrink to 5 and 6.
// Objects that refer only to one another stay in the result, which a plain count of references
// would miss.
std::set<QPDFObjGen> FileUpdate::unreachable(const std::vector<QPDFObjGen>& roots) {
    std::set<QPDFObjGen> candidates;
    std::vector<QPDFObjGen> work(roots.begin(), roots.end());
    while (!work.empty()) {
        const QPDFObjGen id = work.back();
        work.pop_back();
        if (id == kTrailer || changed(id) || removed_.contains(id) || !candidates.insert(id).second) continue;
        // An empty result means that nothing is known to be unused, so giving up keeps the
        // objects.
        if (candidates.size() > kCandidateLimit) return {};
        for (const QPDFObjGen& next : refers_to(id)) work.push_back(next);
    }
    // Drop every candidate something in use refers to, until none is left to drop.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = candidates.begin(); it != candidates.end();) {
            bool used = false;
            for (const QPDFObjGen& from : referrers(*it)) {
                if (from == kTrailer || (!candidates.contains(from) && !removed_.contains(from))) {
                    used = true;
                    break;
                }
            }
            if (used) {
                // From here on the dropped object counts as in use, and so does what it refers to.
                // Candidates already passed in this round may be affected, hence another round.
                it = candidates.erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
    }
    return candidates;
}

// Compares the file's former references with the present ones: those a rewritten object no longer
// holds, and those a removed object had. The result can repeat an id and can name objects still
// used elsewhere, so it is a starting point for `unreachable`, not a list to delete.
std::vector<QPDFObjGen> FileUpdate::dropped_references() {
    index_references();
    Refs roots;
    for (const QPDFObjGen& id : rewritten_) {
        const Refs now = refers_to(id);
        if (auto before = file_refers_to_.find(id); before != file_refers_to_.end()) {
            for (const QPDFObjGen& old : before->second) {
                if (std::find(now.begin(), now.end(), old) == now.end()) roots.push_back(old);
            }
        }
    }
    for (const QPDFObjGen& id : removed_) {
        if (auto before = file_refers_to_.find(id); before != file_refers_to_.end()) {
            roots.insert(roots.end(), before->second.begin(), before->second.end());
        }
    }
    return roots;
}

// The trailer counts even when `except` names it. The answer rests on `referrers`, and so partly
// on matches in the raw text.
bool FileUpdate::referred_to_by_others(QPDFObjGen id, const std::set<QPDFObjGen>& except) {
    for (const QPDFObjGen& from : referrers(id)) {
        if (from == kTrailer) return true;
        if (!except.contains(from) && !removed_.contains(from)) return true;
    }
    return false;
}

// Stricter than `referred_to_by_others`: each referrer found is looked up in qpdf, and counts only
// if its present value really holds the reference. A chance match inside a string or stream data
// is thus discounted.
bool FileUpdate::held_by_others(QPDFObjGen id, const std::set<QPDFObjGen>& except) {
    for (const QPDFObjGen& from : referrers(id)) {
        if (except.contains(from) || removed_.contains(from)) continue;
        Refs held;
        collect_references(from == kTrailer ? q_->getTrailer() : q_->getObject(from), held);
        if (std::find(held.begin(), held.end(), id) != held.end()) return true;
    }
    return false;
}

// The share of the file from its oldest cross-reference section reached to the end. With 1000
// bytes, the last section at 900 and its /Prev at 700, it is (1000 - 700) / 1000 = 0.3.
double FileUpdate::appended_share() const {
    // The /Prev chain back to the first cross-reference section.
    const std::string_view text = text_of(*file_);
    std::size_t first = previous_xref_;
    for (int hops = 0; hops < 100000; ++hops) {
        const std::size_t trailer = text.find("trailer", first);
        if (trailer == std::string_view::npos) break;
        // Keeps the search for /Prev inside this trailer, so that one of a later revision is not
        // taken for it. Without a "startxref" the limit is the end of the text.
        const std::size_t end = std::min(text.find("startxref", trailer), text.size());
        const std::size_t prev = text.substr(0, end).find("/Prev", trailer);
        if (prev == std::string_view::npos) break;
        const auto offset = number_at(text, prev + 5);
        // Each step must lead to a lower offset, so a chain that points at itself or forward ends
        // the walk.
        if (!offset || *offset >= first) break;
        first = *offset;
    }
    if (text.empty()) return 0;
    return static_cast<double>(text.size() - first) / static_cast<double>(text.size());
}

// The former bytes come first and unchanged, which keeps the offsets in the older sections valid.
// Being const, it leaves the recorded edits as they are, and the id it gives a cross-reference
// stream is not reserved.
Bytes FileUpdate::append() const {
    Bytes out;
    out.reserve(file_->size() + 4096);
    out.assign(file_->begin(), file_->end());
    const auto put = [&](std::string_view s) { out.insert(out.end(), s.begin(), s.end()); };
    // A closing "%%EOF" is a comment up to the end of its line, so without a line break it would
    // swallow the first object's header.
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') put("\n");

    // A set, because an id recorded in several places must be written once, and because the runs
    // below need the ids in ascending order.
    std::set<QPDFObjGen> ids(rewritten_.begin(), rewritten_.end());
    ids.insert(removed_.begin(), removed_.end());
    for (const auto& [id, stream] : created_) ids.insert(id);
    for (const auto& [id, body] : put_) ids.insert(id);

    std::map<QPDFObjGen, std::size_t> offsets;
    for (const QPDFObjGen& id : ids) {
        offsets[id] = out.size();
        // A body put as given is written verbatim and its offset is that of its first byte, so it
        // must begin with its own "n g obj" header. It goes before a rewritten or created version
        // of the same id, but not before a removal.
        if (auto given = put_.find(id); given != put_.end() && !removed_.contains(id)) {
            put(given->second);
            put("\n");
            continue;
        }
        // A removed object becomes a null object instead of a free entry, so a reference left to
        // it reads as null and the entries below can share one form.
        if (removed_.contains(id)) {
            put(fmt::format("{} {} obj\nnull\nendobj\n", id.getObj(), id.getGen()));
        } else if (auto created = created_.find(id); created != created_.end()) {
            put(fmt::format("{} {} obj\n", id.getObj(), id.getGen()));
            put(stream_text(created->second.dictionary, created->second.data));
            put("\nendobj\n");
        } else {
            put(object_text(id, q_->getObject(id)));
            put("\n");
        }
    }

    const std::size_t xref = out.size();
    // /Size must be one more than the highest id in use. If the next free id is 13 but an object
    // was put as 20, it becomes 21.
    long long size = next_id_;
    if (QPDFObjectHandle old = q_->getTrailer().getKey("/Size"); old.isInteger()) size = std::max(size, old.getIntValue());
    // Objects put as given may have ids of their own beyond those reserved here.
    if (!ids.empty()) size = std::max<long long>(size, ids.rbegin()->getObj() + 1);
    // The section of a file whose last one is a stream is a stream too, an object of its own.
    const QPDFObjGen self(static_cast<int>(size), 0);
    // The stream takes the first free id and lists itself: with a size of 13 it becomes object 13
    // and /Size becomes 14. Its offset is also the one "startxref" gives.
    if (xref_stream_) {
        ids.insert(self);
        offsets[self] = xref;
        ++size;
    }

    // Each run of consecutive ids as its first id and its count.
    std::vector<std::pair<QPDFObjGen, std::vector<QPDFObjGen>>> runs;
    // Ids 4, 5 and 9 give two runs: one from 4 with two ids, one from 9 with one.
    for (const QPDFObjGen& id : ids) {
        if (runs.empty() || runs.back().second.back().getObj() + 1 != id.getObj()) runs.push_back({id, {}});
        runs.back().second.push_back(id);
    }
    QPDFObjectHandle trailer = QPDFObjectHandle::newDictionary();
    if (xref_stream_) {
        // Only what a trailer says: the stream keys of the former section describe its own data.
        for (const char* key : {"/Root", "/Info", "/ID"}) {
            if (q_->getTrailer().hasKey(key)) trailer.replaceKey(key, q_->getTrailer().getKey(key));
        }
    } else {
        // A copy, so that the keys set below do not change qpdf's own trailer, which `append` may
        // read again.
        trailer = q_->getTrailer().shallowCopy();
    }
    trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(size));
    trailer.replaceKey("/Prev", QPDFObjectHandle::newInteger(static_cast<long long>(previous_xref_)));
    // Set last, so these references replace keys of the same name taken over from the former
    // trailer.
    for (const auto& [key, id] : trailer_references_) trailer.replaceKey(key, q_->getObject(id));

    if (!xref_stream_) {
        put("xref\n");
        for (const auto& [first, run] : runs) {
            put(fmt::format("{} {}\n", first.getObj(), run.size()));
            // An entry must be exactly 20 bytes, as readers reach it by position: ten digits, a
            // space, five digits, a space, 'n' and two bytes of line end. Offset 1234 is written
            // as 0000001234.
            for (const QPDFObjGen& id : run) put(fmt::format("{:010} {:05} n\r\n", offsets.at(id), id.getGen()));
        }
        put("trailer\n");
        put(trailer.unparseResolved());
    } else {
        // Entries of type 1: a byte, the offset in four bytes, the generation in two.
        std::string entries;
        // Holds the first id and the count of each run in turn: ids 4, 5 and 9 would give [4 2 9
        // 1].
        QPDFObjectHandle index = QPDFObjectHandle::newArray();
        for (const auto& [first, run] : runs) {
            index.appendItem(QPDFObjectHandle::newInteger(first.getObj()));
            index.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(run.size())));
            for (const QPDFObjGen& id : run) {
                const std::size_t offset = offsets.at(id);
                entries += '\1';
                // The highest byte goes first: offset 1234, or 0x4D2, becomes 00 00 04 D2.
                for (int shift = 24; shift >= 0; shift -= 8) entries += static_cast<char>((offset >> shift) & 0xff);
                entries += static_cast<char>((id.getGen() >> 8) & 0xff);
                entries += static_cast<char>(id.getGen() & 0xff);
            }
        }
        trailer.replaceKey("/Type", QPDFObjectHandle::newName("/XRef"));
        // These widths must match the bytes put into `entries` above, seven for each entry; a
        // reader splits the data by them.
        trailer.replaceKey("/W", QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(1),
                                                             QPDFObjectHandle::newInteger(4),
                                                             QPDFObjectHandle::newInteger(2)}));
        trailer.replaceKey("/Index", index);
        put(fmt::format("{} 0 obj\n", self.getObj()));
        // The entries are stored unencoded, which fits a dictionary built here without a /Filter
        // key.
        put(stream_text(trailer, entries));
        put("\nendobj");
    }
    // Both branches end without a line break, so this one starts with it. `xref` is where the new
    // section begins, and the next revision will find it through this number.
    put(fmt::format("\nstartxref\n{}\n%%EOF\n", xref));
    return out;
}

}  // namespace pdf
