#include "pdf/object_copy.h"

namespace pdf {

QPDFObjectHandle copy_object_deep(QPDF& source, QPDFObjectHandle dictionary, QPDF& target) {
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    for (const std::string& key : dictionary.getKeys()) {
        copy.replaceKey(key, copy_object_into(source, dictionary.getKey(key), target));
    }
    return copy;
}

QPDFObjectHandle copy_object_into(QPDF& source, QPDFObjectHandle object, QPDF& target) {
    if (object.isIndirect()) {
        // Stream data is copied now rather than read from `source` when the target is written.
        source.setImmediateCopyFrom(true);
        if (object.isNull()) return QPDFObjectHandle::newNull();  // a reference to a missing object
        return target.copyForeignObject(object);
    }
    if (object.isArray()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newArray();
        for (int i = 0; i < object.getArrayNItems(); ++i) {
            copy.appendItem(copy_object_into(source, object.getArrayItem(i), target));
        }
        return copy;
    }
    if (object.isDictionary()) return copy_object_deep(source, object, target);
    return object.shallowCopy();
}

}  // namespace pdf
