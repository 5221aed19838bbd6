#include "annotations/redaction_pages.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/object_model.h"

namespace pdf {

namespace {

// What MuPDF needs of a page to redact it: where its content draws, and with what. Inherited
// entries are looked up through the page tree and stated on the copy.
constexpr const char* kDrawingKeys[] = {"/MediaBox", "/CropBox", "/Rotate", "/UserUnit", "/Resources", "/Contents",
                                        "/Group"};

// qpdf copies only indirect objects from one document to another.
QPDFObjectHandle copy_from(QPDF& into, QPDF& from, QPDFObjectHandle object) {
    if (!object.isIndirect()) object = from.makeIndirectObject(object);
    return into.copyForeignObject(object);
}

}  // namespace

Bytes pages_alone(QPDF& q, const std::vector<QPDFPageObjectHelper>& pages, std::span<const std::uint64_t> indices) {
    QPDF part;
    part.emptyPDF();
    QPDFPageDocumentHelper part_pages(part);
    for (std::uint64_t index : indices) {
        QPDFPageObjectHelper page = pages.at(index);
        QPDFObjectHandle drawn = QPDFObjectHandle::newDictionary();
        drawn.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        for (const char* key : kDrawingKeys) {
            QPDFObjectHandle value = page.getAttribute(key, false);
            if (!value.isNull()) drawn.replaceKey(key, value);
        }
        // Made a page of `q` for the copy only: nothing refers to it, so no write of `q` keeps it.
        part_pages.addPage(QPDFPageObjectHelper(copy_from(part, q, drawn)), false);
    }
    Bytes out;
    QPDFWriter writer(part);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    out.assign(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
    return out;
}

void take_back_pages(QPDF& q, const std::vector<QPDFPageObjectHelper>& pages, std::span<const std::uint64_t> indices,
                     const Bytes& redacted) {
    QPDF part;
    part.setSuppressWarnings(true);
    part.processMemoryFile("caviardage", reinterpret_cast<const char*>(redacted.data()), redacted.size());
    const std::vector<QPDFPageObjectHelper> done = QPDFPageDocumentHelper(part).getAllPages();
    if (done.size() != indices.size()) throw std::runtime_error("pages caviardées perdues en route");
    for (std::size_t i = 0; i < indices.size(); ++i) {
        QPDFObjectHandle source = done[i].getObjectHandle();
        QPDFObjectHandle target = pages.at(indices[i]).getObjectHandle();
        for (const char* key : {"/Contents", "/Resources"}) {
            QPDFObjectHandle value = source.getKey(key);
            if (value.isNull()) {
                target.removeKey(key);
            } else {
                target.replaceKey(key, copy_from(q, part, value));
            }
        }
        target.removeKey("/Thumb");
    }
}

}  // namespace pdf
