#pragma once
// What the cut of a page (lone_page.cpp) and its graft (lone_page_graft.cpp) both read in objects.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace pdf::lone {

// The references a value holds, not following them; /Parent entries are left out (they lead to
// the page tree, or from a widget to its field and its other widgets).
void references_in(QPDFObjectHandle value, std::vector<QPDFObjectHandle>& out);
// A stream's data as bytes.
std::string_view raw_text(const std::shared_ptr<Buffer>& data);
// "n g R".
std::string reference(QPDFObjGen id);

}  // namespace pdf::lone
