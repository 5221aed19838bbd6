#pragma once
// Copying objects from one object-model document into another, with everything they reference.
//
// Indirect objects go through QPDF::copyForeignObject: the target keeps one record per source
// document of what it already copied, so an object referenced several times (a font shared by
// several resources) is copied once, and reference cycles end. Stream data is copied at once, so
// the source document may be dropped before the target is written. References to pages of the
// source become null, as do references to objects the source does not have.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace pdf {

// A new direct dictionary valid in `target`, with every entry of `dictionary` (read in `source`)
// in the same order, each value copied with copy_object_into. qpdf's exceptions are the caller's.
QPDFObjectHandle copy_object_deep(QPDF& source, QPDFObjectHandle dictionary, QPDF& target);

// `object` made valid in `target`: scalars as they are, arrays and dictionaries copied entry by
// entry, an indirect object (a stream among them) through the target's record of copies.
QPDFObjectHandle copy_object_into(QPDF& source, QPDFObjectHandle object, QPDF& target);

}  // namespace pdf
