#pragma once
// Page-content protection around edits of page objects through the engine.
//
// The engine rewrites a page's whole content from its own objects when page objects change, and
// it loses Type3 text, pattern-painted paths, shadings and inline images on the way. Before such an edit each of
// those pieces is moved into a private form XObject of its own ("ZXT3_" followed by a number,
// dictionary key ZXType3), which the engine carries as one opaque form object; after the edit the
// forms are put back inline. Modules that edit page objects call one helper:
//
//   return doc.edit(false, [&] {
//       return pdf::edit_page_objects(doc, page, [&](FPDF_PAGE p) -> pdf::Status {
//           pdf::engine().FPDFPageObj_Transform(pdf::engine().FPDFPage_GetObject(p, i), 1, 0, 0, 1, dx, dy);
//           return {};
//       });
//   });

#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <qpdf/QPDF.hh>

#include "pdf/app_error.h"
#include "pdf/bytes.h"
#include "pdf/content.h"
#include "pdf/document.h"
#include "pdf/file_update.h"
#include "pdf/matrix.h"

namespace protect {

inline constexpr std::string_view kFormPrefix = "ZXT3_";
inline constexpr std::string_view kFormKey = "/ZXType3";

// What one protection pass made of a page.
struct Protection {
    std::optional<pdf::Bytes> file;      // the rewritten file, when pieces were moved into forms
    std::optional<std::string> gave_up;  // why the page could not be protected, when it could not
};

// Moves the Type3 text, pattern-painted paths, shadings and inline images of page `index` (0-based) into marked
// forms. No file comes back when the page has nothing to move or when the walk gave up (the reason
// is then given). Errors: unreadable file or content, "Page {} inexistante", and "Opérande
// numérique attendu dans le contenu de la page." for text operators with unusable operands.
pdf::Result<Protection> protect_page(const pdf::Bytes& file, std::size_t index);
// The same, with the page found by `locate` in the parsed file (nothing: no such page).
using PageLocator = std::function<std::optional<QPDFObjectHandle>(QPDF&)>;
pdf::Result<Protection> protect_page(const pdf::Bytes& file, std::size_t index, const PageLocator& locate);

// Puts the marked forms that page `index` draws back into its content, merges the resources they
// name into the page's and removes them. Returns the input bytes unchanged when the page has no
// marked form or when a resource name means different things to the page and to a form.
pdf::Result<pdf::Bytes> restore_page(const pdf::Bytes& file, std::size_t index);

enum class Channel { Fill, Stroke };

// The part of the graphics state a form must replay to draw like the page did: the last operation
// of each kind that sets colour, line or text state. The content walk saves and restores it with
// the rest of the state.
class ReplayState {
public:
    // Appends a copy of `operation`, first dropping the recorded operations it replaces.
    void record(const pdf::ContentOperation& operation);
    // True when the channel's colour is a pattern.
    bool is_pattern(Channel channel) const;
    const std::vector<pdf::ContentOperation>& recorded() const { return recorded_; }

private:
    std::vector<pdf::ContentOperation> recorded_;
};

// True for a Tj, ', " or TJ that shows at least one byte.
bool shows_text(const pdf::ContentOperation& operation);
// Operand `index` as a number, or "Opérande numérique attendu dans le contenu de la page.".
pdf::Result<double> number_operand(const std::vector<pdf::Operand>& operands, std::size_t index);
// The first six operands as a matrix (same error).
pdf::Result<pdf::Matrix> tm_operands(const std::vector<pdf::Operand>& operands);
// "/ZXT3_n Do".
pdf::ContentOperation form_do(std::uint32_t n);

// A copy of the page's resources: its own dictionary, else the first one inherited; empty when it
// has none. Setting it back on the page writes it inline.
QPDFObjectHandle page_resources(QPDFObjectHandle page);
// A copy of the dictionary under `key` (reference followed); empty when absent or not one.
QPDFObjectHandle entry_dictionary(QPDFObjectHandle dictionary, std::string_view key);

}  // namespace protect

namespace protect {

// Restoration on a parsed file: `page` is the page's dictionary in `q`. True when the page was
// rewritten; false when it draws no marked form or a resource name conflict abandons it. With
// `update`, the new content and the page go into that revision and the forms are removed there.
pdf::Result<bool> restore_page_in(QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update = nullptr);

}  // namespace protect

namespace pdf {

// A tidy-up of the edited page on the object model (`page` is its dictionary in `q`), run once the
// engine has written the page's content, before restoration and in the same parse: true when it
// changed `q` in a way worth writing. It must leave `q` unchanged when it fails; its failure does
// not fail the edit. When `update` is given, the changes are appended to the file through it
// (every object it changes is named there).
using ObjectModelTidy = std::function<Result<bool>(QPDF& q, QPDFObjectHandle page, FileUpdate* update)>;

// What a change given to edit_page_objects touches. `Page`: only the page it is handed and new
// objects made through the engine document (fonts), and it may run twice (the second time on the
// whole document, when the page alone turned out not to take the edit). The page can then be cut
// out of a large file and edited alone, which costs what the page costs instead of what the file does.
enum class ChangeReach { Document, Page };

namespace detail {
Status edit_page_objects(Document& document, std::size_t index, const std::function<Status(FPDF_PAGE)>& change,
                         const ObjectModelTidy& tidy, ChangeReach reach, PageEditRoad road);
}

// One edit of page `index`'s objects through the engine, with its content protected around it:
// protection, the page opened for editing, `change` (returning Status or Result<T>), the engine's
// content generation, the page closed, then restoration when protection rewrote the page. A step of
// a running change: call it inside Document::edit. Page-object indices computed before the call
// stay valid inside `change`. `tidy`, when given, runs on the file once the content is generated,
// in the same parse as restoration (one serialisation, one write and one reload for both). With
// `reach` Page, a large file the engine wrote has the page cut out and edited alone (lone_page.h),
// as `road` allows; the engine document `change` sees (Document::handle) is then the cut, where
// the page is page 0.
template <typename Change>
auto edit_page_objects(Document& document, std::size_t index, Change&& change, const ObjectModelTidy& tidy = {},
                       ChangeReach reach = ChangeReach::Document, PageEditRoad road = PageEditRoad::Auto)
    -> std::invoke_result_t<Change&, FPDF_PAGE> {
    using R = std::invoke_result_t<Change&, FPDF_PAGE>;
    if constexpr (std::is_same_v<R, Status>) {
        return detail::edit_page_objects(document, index, change, tidy, reach, road);
    } else {
        std::optional<typename R::value_type> value;
        auto done = detail::edit_page_objects(document, index, [&](FPDF_PAGE page) -> Status {
            auto result = change(page);
            if (!result) return fail(result.error());
            value.emplace(std::move(*result));
            return {};
        }, tidy, reach, road);
        if (!done) return fail(done.error());
        return std::move(*value);
    }
}

}  // namespace pdf
