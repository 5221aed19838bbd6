// Copying and pasting page elements: what the clipboard holds, where pasted elements land, one
// undo step, and pages whose content the engine would damage.
#include <gtest/gtest.h>

#include <map>

#include <qpdf/QPDF.hh>

#include "annotations/annotation_types.h"
#include "annotations/element_bounds.h"
#include "annotations/listing.h"
#include "objects/element_clipboard.h"
#include "objects/element_operations.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "support/content_fixture.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

using pdf::ElementRef;
using pdf::ElementRefKind;

// Indexes start at 0 and count page objects and annotations separately, so object 0 and annotation
// 0 can stand side by side in one list.
ElementRef object(std::uint64_t i) { return {ElementRefKind::PageObject, i}; }
ElementRef annotation(std::uint64_t i) { return {ElementRefKind::Annotation, i}; }

// Returns a copy, which later edits to the document cannot alter.
pdf::Bytes bytes_of(const Document& doc) { return **doc.snapshot(); }

// Three rectangles (objects 0 … 2), a link to page 2, a square with an author, a note going to
// page 2 on entering.
pdf::Bytes source_file() {
    // The {page N} marks count from 0 and become references to pages. The annotations carry them
    // in several places (/Dest, /P, /IRT and the action in /AA), each a way by which a whole page
    // could be dragged into the clipboard.
    return test::PdfBuilder()
        .page(300, 300)
        .rect(10, 10, 20, 20, {1, 0, 0})
        .rect(50, 10, 20, 20, {0, 1, 0})
        .rect(90, 10, 20, 20, {0, 0, 1})
        .annotation("<< /Type /Annot /Subtype /Link /Rect [10 100 60 120] /Dest [{page 1} /Fit] >>")
        .annotation("<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /T (Ana) /NM (zovazir-ovida) "
                    "/P {page 0} /IRT {page 1} >>")
        .annotation("<< /Type /Annot /Subtype /Text /Rect [200 200 220 220] /Contents (Hé) "
                    "/AA << /E << /S /GoTo /D [{page 1} /Fit] >> >> >>")
        .page(300, 300)
        .bytes();
}

// The clipboard's annotation dictionaries, as copied: key → value written out (references
// resolved one level), and how many page objects the clipboard's file holds.
using Entries = std::map<std::string, std::string>;
std::vector<Entries> copied_annotations(const pdf::ElementClipboard& clipboard, int& pages) {
    std::vector<Entries> found;
    pages = 0;
    auto read = pdf::read_pdf(*clipboard.annotations_pdf, [&](QPDF& q) -> pdf::Status {
        // The copied annotations sit in an array in the catalog of a PDF of their own, not on a
        // page.
        QPDFObjectHandle list = q.getRoot().getKey(std::string(pdf::kCopiedAnnotationsKey));
        for (int i = 0; i < list.getArrayNItems(); ++i) {
            Entries entries;
            QPDFObjectHandle annotation = list.getArrayItem(i);
            // Only the value itself is resolved. References nested inside it stay written as
            // references, unless they have become null.
            for (const std::string& key : annotation.getKeys()) entries[key] = annotation.getKey(key).unparseResolved();
            found.push_back(std::move(entries));
        }
        for (QPDFObjectHandle o : q.getAllObjects()) {
            // The name is read after checking that /Type is one, as many dictionaries have no
            // /Type.
            if (o.isDictionary() && o.getKey("/Type").isName() && o.getKey("/Type").getName() == "/Page") ++pages;
        }
        return {};
    });
    // The text after << is evaluated only when the check fails, so a good result is never asked
    // for its error.
    EXPECT_TRUE(read) << read.error().full_message();
    return found;
}

TEST(CopyElements, KeepsOnlyWhatWasCopiedAndDropsWhatTiesItToItsPage) {
    test::TempDir dir;
    Document doc = test::open_document(dir, source_file());
    const pdf::Bytes before = bytes_of(doc);

    // The list is given out of page order on purpose.
    auto objects_only = objects::copy_elements(doc, 0, {object(2), object(0)});
    ASSERT_TRUE(objects_only) << objects_only.error().full_message();
    EXPECT_TRUE(objects_only->first.objects_pdf);
    // A kind of element that was not copied has no file at all, rather than an empty one.
    EXPECT_FALSE(objects_only->first.annotations_pdf);
    EXPECT_EQ(objects_only->second, 2u);
    // The union of both rectangles: object 0 spans 10 to 30 across and object 2 spans 90 to 110.
    // Object 1 lies between them without being copied, so the count above stays at 2.
    EXPECT_EQ(objects_only->first.bounds, (pdf::Rect{10, 10, 110, 30}));

    auto annotations_only = objects::copy_elements(doc, 0, {annotation(0), annotation(1), annotation(2)});
    ASSERT_TRUE(annotations_only) << annotations_only.error().full_message();
    EXPECT_FALSE(annotations_only->first.objects_pdf);
    // Starts at a value no count can give, so the check for 0 below proves that it was written.
    int pages = -1;
    const auto copied = copied_annotations(annotations_only->first, pages);
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(pages, 0);  // the note's action led to page 2: no page came along
    EXPECT_FALSE(copied[0].contains("/Dest"));
    for (const char* key : {"/P", "/IRT"}) EXPECT_FALSE(copied[1].contains(key)) << key;
    // What describes the annotation itself, its name and author, survives.
    EXPECT_EQ(copied[1].at("/NM"), "(zovazir-ovida)");
    EXPECT_EQ(copied[1].at("/T"), "(Ana)");
    // The action is kept in shape, but its page reference is now null. That cuts the path that
    // would have brought the page along.
    EXPECT_EQ(copied[2].at("/AA"), "<< /E << /D [ null /Fit ] /S /GoTo >> >>");

    // Copying only reads: the bytes are the same and there is nothing to undo.
    EXPECT_EQ(bytes_of(doc), before);
    EXPECT_TRUE(doc.undo_stack().empty());
}

// Selecting nothing and selecting only elements that are no longer there are told apart by their
// messages.
TEST(CopyElements, RefusesEmptyAndVanishedLists) {
    test::TempDir dir;
    Document doc = test::open_document(dir, source_file());
    struct Case {
        std::vector<ElementRef> list;
        const char* message;
    };
    const Case cases[] = {{{}, "Aucun élément sélectionné."},
                          {{object(40), annotation(9)}, "Éléments introuvables."}};
    for (const Case& c : cases) {
        auto copy = objects::copy_elements(doc, 0, c.list);
        ASSERT_FALSE(copy);
        EXPECT_EQ(copy.error().message(), c.message);
    }
}

TEST(PasteElements, LandsInPlaceOrMovedAsOneUndoStep) {
    test::TempDir dir;
    Document doc = test::open_document(dir, source_file());
    auto copy = objects::copy_elements(doc, 0, {object(0), object(1), object(2), annotation(1)});
    ASSERT_TRUE(copy);
    // Taken after the copy and before the first paste, as this is the state that the three undos
    // at the end must reach.
    const pdf::Bytes before = bytes_of(doc);

    // In place on page 2: the annotation first, then one form object holding the three rectangles.
    auto pasted = objects::paste_elements(doc, copy->first, 1, 0, 0);
    ASSERT_TRUE(pasted) << pasted.error().full_message();
    // The returned references use the indexes on the target page, not those of the source:
    // annotation 1 of page 1 is annotation 0 here.
    EXPECT_EQ(*pasted, (std::vector<ElementRef>{annotation(0), object(0)}));
    EXPECT_EQ(annotations::annotations(doc, 1)->at(0).rect, (pdf::Rect{100, 100, 150, 150}));
    // The form's bounds reach from the first rectangle's left, 10, to the last one's right, 110.
    EXPECT_EQ(*annotations::element_rect(doc, 1, ElementRefKind::PageObject, 0), (pdf::Rect{10, 10, 110, 30}));
    // No object 1 on the page: the three rectangles did not arrive one by one.
    EXPECT_FALSE(annotations::element_rect(doc, 1, ElementRefKind::PageObject, 1));
    EXPECT_EQ(doc.undo_stack().size(), 1u);

    // Again, moved by (100, 50): a second, independent set on top.
    auto again = objects::paste_elements(doc, copy->first, 1, 100, 50);
    ASSERT_TRUE(again) << again.error().full_message();
    // The new set is appended after the first, so the references handed out earlier still point to
    // the same elements.
    EXPECT_EQ(*again, (std::vector<ElementRef>{annotation(1), object(1)}));
    // Each corner moves by (100, 50): left 100 becomes 200 and bottom 100 becomes 150.
    EXPECT_EQ(annotations::annotations(doc, 1)->at(1).rect, (pdf::Rect{200, 150, 250, 200}));
    const pdf::Rect moved = *annotations::element_rect(doc, 1, ElementRefKind::PageObject, 1);
    // The offset applies to the form as a whole: 10 + 100 = 110 and 10 + 50 = 60.
    EXPECT_NEAR(moved.left, 110, 0.01);
    EXPECT_NEAR(moved.bottom, 60, 0.01);
    EXPECT_EQ(doc.undo_stack().size(), 2u);

    // Deleting the form object removes the three pasted rectangles at once.
    ASSERT_TRUE(objects::delete_elements(doc, 1, {object(1)}));
    EXPECT_FALSE(annotations::element_rect(doc, 1, ElementRefKind::PageObject, 1));

    // Undoes the deletion, then the second paste, then the first. Together with the stack sizes
    // checked above, this shows that a paste of both kinds is a single step.
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(bytes_of(doc), before);
}

TEST(PasteElements, AFailedPasteLeavesTheDocumentAsItWas) {
    test::TempDir dir;
    Document doc = test::open_document(dir, source_file());
    auto copy = objects::copy_elements(doc, 0, {annotation(1), object(0)});
    ASSERT_TRUE(copy);
    const pdf::Bytes before = bytes_of(doc);
    // The annotation part succeeds, the object part cannot read its file.
    pdf::ElementClipboard broken = copy->first;
    // Annotations are pasted before objects, so this failure strikes halfway and the annotation
    // already added has to be taken back.
    broken.objects_pdf = pdf::to_bytes("pas un PDF");
    EXPECT_FALSE(objects::paste_elements(doc, broken, 0, 0, 0));
    // The source has two pages, so index 5 names none.
    EXPECT_FALSE(objects::paste_elements(doc, copy->first, 5, 0, 0));
    auto nan = objects::paste_elements(doc, copy->first, 0, std::numeric_limits<float>::quiet_NaN(), 0);
    ASSERT_FALSE(nan);
    EXPECT_EQ(nan.error().message(), "Valeur numérique invalide.");
    EXPECT_EQ(bytes_of(doc), before);
    EXPECT_TRUE(doc.undo_stack().empty());
}

// Type3 text and a pattern fill copied and pasted onto a blank page look as they did.
TEST(PasteElements, KeepsContentTheEngineWouldDamage) {
    test::ContentPdf pdf;
    QPDFObjectHandle res = pdf.resources({{"/Font", "/T3", pdf.type3_font()}, {"/Pattern", "/P0", pdf.pattern()}});
    // Two page objects come from this content: the text in the Type3 font and the rectangle filled
    // with the pattern. These are the two elements copied below.
    pdf.page({"BT /T3 20 Tf 10 160 Td (aa) Tj ET\nq /Pattern cs /P0 scn 10 90 80 40 re f Q\n"}, res);
    pdf.page({""}, pdf.resources({}));
    test::TempDir dir;
    Document doc = test::open_document(dir, pdf.bytes());
    auto copy = objects::copy_elements(doc, 0, {object(0), object(1)});
    ASSERT_TRUE(copy) << copy.error().full_message();
    ASSERT_TRUE(objects::paste_elements(doc, copy->first, 1, 0, 0));
    // Both pages are rendered with the same second argument, so that the two pixel buffers can be
    // compared index by index.
    auto source = doc.render_page(0, 200);
    auto target = doc.render_page(1, 200);
    ASSERT_TRUE(source && target);
    int differing = 0;
    // Compares channel by channel and allows a difference of 2 for rounding in the renderer.
    for (std::size_t i = 0; i < source->pixels.size(); ++i) differing += std::abs(source->pixels[i] - target->pixels[i]) > 2;
    EXPECT_EQ(differing, 0);
    // Some of the page is painted at all.
    int painted = 0;
    // Steps over whole pixels of four bytes and tests the second channel. Without this count, two
    // blank pages would also pass as equal.
    for (std::size_t i = 0; i < target->pixels.size(); i += 4) painted += target->pixels[i + 1] < 200;
    EXPECT_GT(painted, 500);
}

}  // namespace
