#include "pdf/object_model.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/document.h"
#include "pdf/page_tree_repair.h"

namespace pdf {

namespace {

// Parses `file` into `q`; qpdf reads objects lazily, so damage may also surface later, inside the
// callers' try blocks.
void parse(QPDF& q, const Bytes& file) {
    q.setSuppressWarnings(true);  // recoverable damage must not print to stderr
    q.processMemoryFile("document", reinterpret_cast<const char*>(file.data()), file.size());
}

// Collects the written file straight into our buffer type (no second copy of a large file).
class BytesPipeline : public Pipeline {
public:
    explicit BytesPipeline(Bytes& out) : Pipeline("zoxa bytes", nullptr), out_(out) {}
    void write(unsigned char const* data, size_t len) override { out_.insert(out_.end(), data, data + len); }
    void finish() override {}

private:
    Bytes& out_;
};

}  // namespace

Bytes write_pdf(QPDF& q, std::size_t size_hint) {
    Bytes out;
    out.reserve(size_hint + size_hint / 8);
    BytesPipeline pipeline(out);
    QPDFWriter writer(q);
    writer.setOutputPipeline(&pipeline);
    writer.write();
    return out;
}

Result<Bytes> rewrite_pdf(const Bytes& file, const ObjectModelEdit& edit) {
    return catch_object_model_errors([&]() -> Result<Bytes> {
        QPDF q;
        parse(q, file);
        if (auto edited = edit(q); !edited) return fail(edited.error());
        return write_pdf(q, file.size());
    });
}

namespace {

// Writes `q`, parsed from a file of `size` bytes, with its objects in object streams.
Bytes write_compact(QPDF& q, std::size_t size) {
    // A saved file never keeps a page tree that readers may loop in.
    rebuild_broken_page_tree(q);
    Bytes out;
    out.reserve(size / 2);
    BytesPipeline pipeline(out);
    QPDFWriter writer(q);
    writer.setOutputPipeline(&pipeline);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    return out;
}

// A parse and the bytes it reads, freed together: the bytes last.
struct ParsedFile {
    explicit ParsedFile(SharedBytes file) : bytes(std::move(file)) {}
    SharedBytes bytes;
    QPDF q;
};

}  // namespace

Result<Bytes> compact_pdf(const Bytes& file) {
    return catch_object_model_errors([&]() -> Result<Bytes> {
        QPDF q;
        parse(q, file);
        return write_compact(q, file.size());
    });
}

Result<Bytes> compact_pdf(SharedBytes file, BackgroundRelease& release) {
    return catch_object_model_errors([&]() -> Result<Bytes> {
        auto parsed = std::make_shared<ParsedFile>(std::move(file));
        parse(parsed->q, *parsed->bytes);
        Bytes out = write_compact(parsed->q, parsed->bytes->size());
        release.take(std::move(parsed));
        return out;
    });
}

Status read_pdf(const Bytes& file, const ObjectModelEdit& read) {
    return catch_object_model_errors([&]() -> Status {
        QPDF q;
        parse(q, file);
        return read(q);
    });
}

Status rewrite_current(Document& document, const ObjectModelEdit& edit) {
    auto current = document.snapshot();
    if (!current) return fail(current.error());
    auto rewritten = rewrite_pdf(**current, edit);
    if (!rewritten) return fail(rewritten.error());
    return document.reload_bytes(std::move(*rewritten));
}

Status edit_object_model(Document& document, const ObjectModelEdit& edit, bool layout_changed) {
    return document.edit(layout_changed, [&] { return rewrite_current(document, edit); });
}

Status read_object_model(const Document& document, const ObjectModelEdit& read) {
    auto current = document.snapshot();
    if (!current) return fail(current.error());
    return read_pdf(**current, read);
}

}  // namespace pdf
