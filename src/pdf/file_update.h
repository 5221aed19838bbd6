#pragma once
// Appending the objects that one pass over a parsed file changed, instead of writing the whole file
// anew.
//
// A whole write makes qpdf read every object of the file (and creating one stream object first
// resolves them all), which on a large document costs several times the few objects an edit of
// one page touches. A file the engine wrote (plain cross-reference table, no object streams) can
// instead take one appended revision holding only the changed objects; the engine's next save
// writes the file whole again and leaves out what no longer has a reference.
//
//   auto update = pdf::FileUpdate::open(q, file);   // nothing: write the whole file as before
//   page.replaceKey("/Contents", update->new_stream(QPDFObjectHandle::newDictionary(), data));
//   update->rewrite(page);
//   pdf::Bytes result = update->append();
//
// Which objects still have a reference is read from the file's own bytes: every reference written
// there, attributed to the object whose bytes hold it. Anything the scan might misread (bytes of a
// binary stream that look like a reference) only ever counts as one more reference, so objects can
// be kept that were free, never dropped while used.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/bytes.h"

namespace pdf {

// The whole text of indirect object `id` with the value `object` ("n g obj" … "endobj"); a stream is
// written with its data as stored and the /Length of that data.
std::string object_text(QPDFObjGen id, QPDFObjectHandle object);

class FileUpdate {
public:
    // Nothing when `file` cannot take a revision this way (encrypted, a cross-reference stream,
    // objects inside object streams, damage qpdf already had to mend). `q` is a parse of `file`;
    // both must outlive the update. qpdf's exceptions are the caller's to catch.
    static std::optional<FileUpdate> open(QPDF& q, const Bytes& file);
    // For a revision of objects given whole (put, remove, refer_from_trailer) only, which reads
    // nothing of the file's bytes: any unencrypted file whose last cross-reference section is a
    // table or a stream. The revision's section is then of the same kind.
    static std::optional<FileUpdate> open_for_objects(QPDF& q, const Bytes& file);

    // A new stream object with `dictionary` (a direct dictionary; /Length is set when written) and
    // `data`, written as given. The reference returned is for other objects of `q` to hold; the
    // stream itself cannot be read back through `q`.
    QPDFObjectHandle new_stream(QPDFObjectHandle dictionary, std::string data);
    // `object`, an indirect object of `q`, was changed: its current value goes into the revision.
    void rewrite(QPDFObjectHandle object);
    // Object `id` is written as null: every reference to it then means nothing.
    void remove(QPDFObjGen id);
    bool is_rewritten(QPDFObjGen id) const { return rewritten_.contains(id); }
    // Takes back `rewrite` for an object put back as it was.
    void forget(QPDFObjGen id) { rewritten_.erase(id); }
    // An id for a new object, after every id of the file.
    QPDFObjGen reserve() { return QPDFObjGen(next_id_++, 0); }
    // Object `id` is written as `text` ("n g obj" … "endobj", the object's whole text), byte for
    // byte: for objects taken from another file. They take no part in the reference searches below.
    void put(QPDFObjGen id, std::string text) { put_[id] = std::move(text); }
    // The revision's trailer names object `id` as `key` (/Root, /Info) instead of the file's.
    void refer_from_trailer(const std::string& key, QPDFObjGen id) { trailer_references_[key] = id; }
    // The first id after those of the file and of the new objects so far.
    int next_id() const { return next_id_; }
    // The share of the file from its first cross-reference section on: the revisions appended
    // since the file was last written whole (close to 0 for a file written whole).
    double appended_share() const;

    // The objects that nothing in use refers to once this revision is written, among `roots` and
    // the objects they lead to. The trailer is in use, and so is every object not removed and not
    // found here; new and rewritten objects are never among them.
    std::set<QPDFObjGen> unreachable(const std::vector<QPDFObjGen>& roots);
    // Objects dropped by the rewrites and removals so far: what the revision may have left without
    // a reference (the roots for `unreachable`).
    std::vector<QPDFObjGen> dropped_references();
    // Whether an object in use other than those of `except` (or the trailer) refers to `id`.
    bool referred_to_by_others(QPDFObjGen id, const std::set<QPDFObjGen>& except);
    // The same, with each referrer the file's bytes name checked against its value in `q`: the
    // body an object had in an earlier revision is read as part of the object or the trailer
    // before it, which then seems to refer to what that old body did.
    bool held_by_others(QPDFObjGen id, const std::set<QPDFObjGen>& except);

    bool empty() const { return rewritten_.empty() && created_.empty() && removed_.empty() && put_.empty(); }
    // `file` followed by the revision.
    Bytes append() const;

private:
    FileUpdate(QPDF& q, const Bytes& file, std::size_t previous_xref, int next_id);

    struct NewStream {
        QPDFObjectHandle dictionary;
        std::string data;
    };
    using Refs = std::vector<QPDFObjGen>;

    void index_references();
    bool changed(QPDFObjGen id) const { return rewritten_.contains(id) || created_.contains(id); }
    // References held now: the current value for changed objects, the file's bytes otherwise.
    Refs refers_to(QPDFObjGen id);
    Refs referrers(QPDFObjGen id);

    QPDF* q_;
    const Bytes* file_;
    std::size_t previous_xref_;
    int next_id_;
    std::set<QPDFObjGen> rewritten_;
    std::map<QPDFObjGen, NewStream> created_;
    std::set<QPDFObjGen> removed_;
    std::map<QPDFObjGen, std::string> put_;
    std::map<std::string, QPDFObjGen> trailer_references_;
    bool xref_stream_ = false;
    bool indexed_ = false;
    std::map<QPDFObjGen, Refs> file_refers_to_;   // by the object whose bytes hold the reference
    std::map<QPDFObjGen, Refs> file_referrers_;   // the reverse; the trailer is object 0
};

}  // namespace pdf
