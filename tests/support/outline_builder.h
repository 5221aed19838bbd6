#pragma once
// Documents with a bookmark tree, built with the object model for outline tests.
//
//   auto bytes = test::with_outline({{"Un", 0, {{"Un-un", 2, {}}}}, {"Deux", 1, {}}});
//
// The outline root and every item are indirect objects; each item has /Parent, /Prev, /Next,
// and, with children, /First, /Last and /Count (the number of children).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>

#include "pdf/bytes.h"

namespace test {

// One bookmark of a tree to build: its title (none when empty), its destination page, children.
struct Mark {
    std::string title;
    std::optional<int> page;
    std::vector<Mark> children;
};

// Adds `marks` as the children of `parent` (an indirect dictionary) and returns `parent`.
QPDFObjectHandle build_marks(QPDF& q, QPDFObjectHandle parent, const std::vector<Mark>& marks);

// `base` (three 100 × 100 pages when empty) with the given outline; `twist` may then change or
// damage the file.
pdf::Bytes with_outline(const std::vector<Mark>& marks, const std::function<void(QPDF&)>& twist = {},
                        const pdf::Bytes& base = {});

}  // namespace test
