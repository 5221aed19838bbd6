#pragma once
// An object of a parsed PDF as text, by value: two files compare equal whatever their object
// numbers, their compression or how a save wrote unchanged streams.

#include <set>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

namespace test {

// Streams by their dictionary less /Length, /Filter and /DecodeParms, then their decoded data;
// references followed; dictionary keys in `skipped` (back links such as /Parent) left out.
std::string object_value_text(QPDFObjectHandle object, const std::set<std::string>& skipped = {});

}  // namespace test
