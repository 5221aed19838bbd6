#include "pdf/object_copy.h"

#include <qpdf/Buffer.hh>

namespace pdf {

namespace {

// Objects that belong to the source document as a whole rather than to what is copied.
bool document_structure(QPDF& source, QPDFObjectHandle object) {
    if (object.getObjGen() == source.getRoot().getObjGen()) return true;
    if (!object.isDictionary()) return false;
    QPDFObjectHandle type = object.getKey("/Type");
    return type.isName() && (type.getName() == "/Page" || type.getName() == "/Pages" || type.getName() == "/Catalog");
}

QPDFObjectHandle copy_direct(QPDF& source, QPDFObjectHandle object, QPDF& target, ObjectIdMap& copied) {
    if (object.isArray()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newArray();
        for (int i = 0; i < object.getArrayNItems(); ++i) {
            copy.appendItem(copy_object_into(source, object.getArrayItem(i), target, copied));
        }
        return copy;
    }
    if (object.isDictionary()) return copy_object_deep(source, object, target, copied);
    return object.shallowCopy();
}

// A stream is an object of its own from the start; it is recorded before its dictionary is copied.
QPDFObjectHandle copy_stream(QPDF& source, QPDFObjectHandle stream, QPDF& target, ObjectIdMap& copied) {
    QPDFObjectHandle copy = QPDFObjectHandle::newStream(&target);
    copied.emplace(stream.getObjGen(), copy.getObjGen());
    QPDFObjectHandle dictionary = copy_object_deep(source, stream.getDict(), target, copied);
    copy.replaceDict(dictionary);
    // The bytes as stored, with the filters that decode them.
    copy.replaceStreamData(stream.getRawStreamData(), dictionary.getKey("/Filter"), dictionary.getKey("/DecodeParms"));
    return copy;
}

}  // namespace

QPDFObjectHandle copy_object_deep(QPDF& source, QPDFObjectHandle dictionary, QPDF& target, ObjectIdMap& copied) {
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    for (const std::string& key : dictionary.getKeys()) {
        copy.replaceKey(key, copy_object_into(source, dictionary.getKey(key), target, copied));
    }
    return copy;
}

QPDFObjectHandle copy_object_deep(QPDF& source, QPDFObjectHandle dictionary, QPDF& target) {
    ObjectIdMap copied;
    return copy_object_deep(source, dictionary, target, copied);
}

QPDFObjectHandle copy_object_into(QPDF& source, QPDFObjectHandle object, QPDF& target, ObjectIdMap& copied) {
    if (!object.isIndirect()) return copy_direct(source, object, target, copied);
    const QPDFObjGen id = object.getObjGen();
    if (auto known = copied.find(id); known != copied.end()) return target.getObject(known->second);
    if (object.isNull() || document_structure(source, object)) return QPDFObjectHandle::newNull();
    if (object.isStream()) return copy_stream(source, object, target, copied);
    // Reserved and recorded before the object is copied: a cycle back to it finds the record.
    QPDFObjectHandle reserved = QPDFObjectHandle::newReserved(&target);
    copied.emplace(id, reserved.getObjGen());
    target.replaceReserved(reserved, copy_direct(source, object, target, copied));
    return reserved;
}

}  // namespace pdf
