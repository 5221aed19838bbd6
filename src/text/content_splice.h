#pragma once
// Writing a paragraph back without the engine rewriting the rest of the page.
//
// The engine writes new page objects into a content stream of their own and leaves the page's
// other streams alone, as long as none of their objects changed. A commit therefore only adds
// the new text through the engine; the old text is then taken out of the page's own content on
// the object model, where every other operation keeps its value, and the new stream is put where
// the old text stood in the stacking order. To find the old text's operations, the content is
// walked as the engine walks it to make page objects, and the walk must agree with the engine's
// objects (their number, kinds and font sizes) before anything is touched.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/app_error.h"
#include "pdf/content.h"
#include "pdf/file_update.h"

namespace text {

// A page object as the engine numbers its kind (FPDFPageObj_GetType) and, for text, its font size.
struct EngineObject {
    int type = 0;
    float font_size = 0;
    // Same kind and, within what two number readers may differ by, the same font size.
    bool matches(const EngineObject& other) const;
};

// A page object the content draws: what the engine makes of it and the operation that draws it.
struct DrawnObject {
    EngineObject object;
    std::size_t operation = 0;
};

// What an XObject or shading name of the page's resources is: the engine's object type (image
// 3, form 5, shading 4), nothing when the page has no such resource or draws nothing with it.
using ResourceKind = std::function<std::optional<int>(std::string_view category, std::string_view name)>;

// The page objects the operations draw, in the engine's order.
std::vector<DrawnObject> drawn_objects(const std::vector<pdf::ContentOperation>& operations,
                                       const ResourceKind& kind);

// The operations with the text objects at `removed` (indices into `objects`, all text) taken out
// and `added` (the content the engine wrote for the new objects, a stream of its own drawn after
// all of `operations`) drawn where the first of them stood. Fonts selected only for the removed
// text are no longer selected. Nothing when that cannot be done with every other object drawn as
// before: an index that is no text, other text placed after removed text without being placed
// anew, or an `added` that is not the engine's self-contained stream.
std::optional<std::vector<pdf::ContentOperation>> splice_text(const std::vector<pdf::ContentOperation>& operations,
                                                              const std::vector<DrawnObject>& objects,
                                                              const std::set<std::size_t>& removed,
                                                              std::vector<pdf::ContentOperation> added);

// The same on a parsed file after the engine wrote the page's new objects (`added`: it then
// added its stream after the page's own ones): the page's own streams become one, with the
// `removed` objects' text taken out and the engine's stream in its place, when walking them gives
// the objects the engine had before, `before`. The page's new content when it was rewritten;
// nothing, with nothing changed, when it could not be. With `update`, the changed objects are
// named there. qpdf's exceptions are the caller's to catch.
std::optional<std::vector<pdf::ContentOperation>> splice_page_text(QPDF& q, QPDFObjectHandle page,
                                                                   pdf::FileUpdate* update,
                                                                   const std::vector<EngineObject>& before,
                                                                   const std::set<std::size_t>& removed, bool added);

}  // namespace text
