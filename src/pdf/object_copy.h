#pragma once
// Copying objects from one object-model document into another, with everything they reference.
//
// A reference is followed once per id map: the first time an object is reached a new object is
// reserved for it in the target and recorded in the map before the object itself is copied, so an
// object referenced several times (a font shared by several resources) is copied once and
// reference cycles end. Stream data is copied at once (still encoded, with its filters), so the
// source document may be dropped before the target is written.
//
// Pages, the page tree and the catalog are never copied: a reference to one of them (a GoTo
// destination in an action, a /P entry) becomes null, so that copying an annotation never drags
// the source's whole document along. A reference to an object the source does not have becomes
// null too.

#include <map>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace pdf {

// Source object id → the id of its copy in the target.
using ObjectIdMap = std::map<QPDFObjGen, QPDFObjGen>;

// A new direct dictionary valid in `target`, with every entry of `dictionary` (read in `source`)
// in the same order, each value copied with copy_object_into through `copied`. qpdf's exceptions
// are the caller's.
QPDFObjectHandle copy_object_deep(QPDF& source, QPDFObjectHandle dictionary, QPDF& target, ObjectIdMap& copied);
// The same with a map of its own: nothing is shared with earlier copies.
QPDFObjectHandle copy_object_deep(QPDF& source, QPDFObjectHandle dictionary, QPDF& target);

// `object` made valid in `target`: scalars as they are, arrays and dictionaries copied entry by
// entry, an indirect object (a stream among them) copied once per map.
QPDFObjectHandle copy_object_into(QPDF& source, QPDFObjectHandle object, QPDF& target, ObjectIdMap& copied);

}  // namespace pdf
