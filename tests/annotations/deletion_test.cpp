/*
 * Checks what deleting annotations removes and what it leaves, by reading the page's /Annots list
 * and the form's field tree back from the document's bytes. Helpers first rewrite a built file to
 * link a pop-up to its parent or to gather widgets under one field, then the result is opened and
 * indices are deleted. Each annotation carries a name in /NM, so the expectations list survivors
 * by name and do not depend on indices that shift. Successful deletions are expected to be one
 * undo step, and refused ones to leave the file as it was.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotation_test_support.h"
#include "annotations/deletion.h"

// Deleting annotations: what leaves the page (the annotation, its pop-up, a widget's field), what
// stays where, and the undo step.

namespace {

class Deletion : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes) { return test::open_document(dir_, bytes); }
    test::TempDir dir_;
};

// The result is not an array when the page has no /Annots, so callers that may meet such a page
// test for that first.
QPDFObjectHandle page_annots(QPDF& q, std::size_t page) {
    return QPDFPageDocumentHelper(q).getAllPages().at(page).getObjectHandle().getKey("/Annots");
}

// The /NM of each annotation of the page, in /Annots order.
std::vector<std::string> names(const Document& doc, std::size_t page = 0) {
    std::vector<std::string> out;
    auto bytes = doc.snapshot();
    EXPECT_TRUE(bytes);
    auto read = pdf::read_pdf(**bytes, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle annots = page_annots(q, page);
        // A missing list counts as no annotations, so deleting the last one may either empty
        // /Annots or remove it.
        if (!annots.isArray()) return {};
        for (auto item : annots.getArrayAsVector()) out.push_back(item.getKey("/NM").getUTF8Value());
        return {};
    });
    EXPECT_TRUE(read) << read.error().full_message();
    return out;
}

// Links the annotation at `parent` to the one at `popup` (both on page 0) as its pop-up.
pdf::Bytes with_popup(const pdf::Bytes& file, int parent, int popup) {
    // Sets both directions of the link, /Popup on the parent and /Parent on the pop-up. The roles
    // come from the two positions alone, whatever the subtypes of the annotations there.
    auto out = pdf::rewrite_pdf(file, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle annots = page_annots(q, 0);
        annots.getArrayItem(parent).replaceKey("/Popup", annots.getArrayItem(popup));
        annots.getArrayItem(popup).replaceKey("/Parent", annots.getArrayItem(parent));
        return {};
    });
    EXPECT_TRUE(out);
    return *out;
}

// Gathers the widgets at `kids` (page 0, all listed in /Fields) under one parent field "Nom".
pdf::Bytes with_parent_field(const pdf::Bytes& file, std::vector<int> kids) {
    // Turns separate fields into the kids of one field. With k1, k2 and seul listed and kids 0 and
    // 1 chosen, /Fields becomes Nom with two kids, followed by seul.
    auto out = pdf::rewrite_pdf(file, [&](QPDF& q) -> pdf::Status {
        QPDFObjectHandle annots = page_annots(q, 0);
        QPDFObjectHandle parent = q.makeIndirectObject(QPDFObjectHandle::parse("<< /FT /Tx /T (Nom) /Kids [] >>"));
        QPDFObjectHandle fields = QPDFObjectHandle::newArray();
        for (int kid : kids) {
            QPDFObjectHandle widget = annots.getArrayItem(kid);
            widget.replaceKey("/Parent", parent);
            // Without a /T of its own, a widget is no longer a named field and takes its name from
            // the parent. Its /NM stays, so names() can still identify it.
            widget.removeKey("/T");
            parent.getKey("/Kids").appendItem(widget);
        }
        fields.appendItem(parent);
        for (auto field : q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayAsVector()) {
            // The chosen widgets have just been given a /Parent, so this test leaves them out of
            // the top level; listing them in both places would make them count twice.
            if (!field.hasKey("/Parent")) fields.appendItem(field);
        }
        q.getRoot().getKey("/AcroForm").replaceKey("/Fields", fields);
        return {};
    });
    EXPECT_TRUE(out);
    return *out;
}

// The /T of each top-level field, and the number of kids of each.
std::vector<std::pair<std::string, int>> fields(const Document& doc) {
    std::vector<std::pair<std::string, int>> out;
    auto bytes = doc.snapshot();
    auto read = pdf::read_pdf(**bytes, [&](QPDF& q) -> pdf::Status {
        for (auto field : q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayAsVector()) {
            // A field without /Kids is its own widget and is reported with 0 kids, which differs
            // from a parent whose list has shrunk.
            QPDFObjectHandle kids = field.getKey("/Kids");
            out.emplace_back(field.getKey("/T").getUTF8Value(), kids.isArray() ? kids.getArrayNItems() : 0);
        }
        return {};
    });
    EXPECT_TRUE(read) << read.error().full_message();
    return out;
}

std::string square(const char* name) {
    return std::string("<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /NM (") + name + ") >>";
}

// The same name goes into /T and /NM, so one widget can be followed both in the field tree and in
// the page's list.
std::string widget(const char* name) {
    return std::string("<< /Type /Annot /Subtype /Widget /FT /Tx /T (") + name + ") /NM (" + name +
           ") /Rect [10 60 90 80] >>";
}

TEST_F(Deletion, RemovesTheChosenAnnotationsAndKeepsTheOthersInOrder) {
    // Indices may come unsorted and repeated: {0, 0, 2, 1} removes three annotations, not four.
    // All of them refer to the list as it was before the call, so {2, 0} leaves b whichever is
    // removed first.
    const struct Case {
        std::vector<std::size_t> indices;
        std::vector<std::string> left;
    } cases[] = {
        {{0}, {"b", "c"}},
        {{2}, {"a", "b"}},
        {{1}, {"a", "c"}},
        {{2, 0}, {"b"}},
        {{0, 0, 2, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.indices));
        // The middle annotation is written directly inside the /Annots array while the others are
        // indirect objects, so both forms are deleted and kept in turn.
        Document doc = open(test::PdfBuilder().page(200, 200).annotation(square("a")).inline_annotation(square("b"))
                                .annotation(square("c")).bytes());
        const pdf::Bytes before = **doc.snapshot();
        // A single index goes through delete_annotation and several through delete_annotations, so
        // both entry points meet the same expectations.
        auto done = c.indices.size() == 1 ? annotations::delete_annotation(doc, 0, c.indices[0]) : annotations::delete_annotations(doc, 0, c.indices);
        ASSERT_TRUE(done) << done.error().full_message();
        EXPECT_EQ(names(doc), c.left);
        // Several annotations deleted together still make one step, so a single undo restores them
        // all.
        ASSERT_EQ(doc.undo_stack().size(), 1u);
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(**doc.snapshot(), before);  // undo gives the file back exactly
    }
}

TEST_F(Deletion, RefusesIndicesPastTheEndAndChangesNothing) {
    Document doc = open(test::PdfBuilder().page(200, 200).annotation(square("a")).annotation(square("b")).bytes());
    const pdf::Bytes before = **doc.snapshot();

    // With two annotations, index 2 is the first one past the end.
    auto past_annotations = annotations::delete_annotation(doc, 0, 2);
    ASSERT_FALSE(past_annotations);
    EXPECT_EQ(past_annotations.error().kind(), pdf::AppError::Kind::Engine);

    auto past_pages = annotations::delete_annotation(doc, 1, 0);
    ASSERT_FALSE(past_pages);
    EXPECT_EQ(past_pages.error().message(), "Page 2 inexistante");

    // Index 0 is valid, but the bad index 5 must stop the whole call before anything is lost; the
    // names checked below still include a.
    auto one_bad_of_two = annotations::delete_annotations(doc, 0, {0, 5});
    ASSERT_FALSE(one_bad_of_two);

    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(names(doc), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(**doc.snapshot(), before);
}

TEST_F(Deletion, APopUpGoesWithItsParentWhereverItIsListed) {
    // The list order is a, b, c, and parent and popup say which positions get linked. With 2 and
    // 0, c is the parent and a its pop-up, so deleting index 2 takes a along and leaves b.
    // Deleting a pop-up by itself does not remove its parent.
    const struct Case {
        const char* name;
        int parent, popup;
        std::vector<std::size_t> chosen;
        std::vector<std::string> left;
    } cases[] = {
        {"pop-up after its note", 1, 2, {1}, {"a"}},
        {"pop-up before its note", 2, 0, {2}, {"b"}},
        // Listed before the call, the indices still name the same annotations after the pop-up
        // listed earlier went.
        {"several, pop-up listed first", 2, 0, {1, 2}, {}},
        {"pop-up chosen with its parent", 1, 2, {1, 2}, {"a"}},
        {"the pop-up alone", 1, 2, {2}, {"a", "b"}},
    };
    // Typed /Annot, the engine can name the pop-up; untyped, the object model removes it.
    for (const Case& c : cases) for (const char* type : {"/Type /Annot", ""}) {
        // The trace includes the type text because each case runs twice, with and without /Type,
        // and the two runs would otherwise look alike in a failure.
        SCOPED_TRACE(std::string(c.name) + " " + type);
        const std::string text = std::string("<< ") + type + " /Subtype /Text /Rect [0 0 18 18] /Contents (secret) /NM (b) >>";
        const std::string popup = std::string("<< ") + type + " /Subtype /Popup /Rect [20 20 120 80] /NM (c) >>";
        const pdf::Bytes file = with_popup(
            test::PdfBuilder().page(200, 200).annotation(square("a")).annotation(text).annotation(popup).bytes(),
            c.parent, c.popup);
        Document doc = open(file);
        auto done = annotations::delete_annotations(doc, 0, c.chosen);
        ASSERT_TRUE(done) << done.error().full_message();
        EXPECT_EQ(names(doc), c.left);
    }
}

TEST_F(Deletion, AWidgetLeavesTheFieldTree) {
    // The page lists k1, k2, seul and s as indices 0 to 3; the first two become kids of Nom, and s
    // has no field at all.
    const pdf::Bytes file = with_parent_field(test::PdfBuilder()
                                                  .page(200, 200)
                                                  .field(widget("k1"))
                                                  .field(widget("k2"))
                                                  .field(widget("seul"))
                                                  .annotation(square("s"))
                                                  .bytes(),
                                              {0, 1});
    // Both lists are checked because a widget lives in two places: removed from the page alone it
    // would remain as a field with nothing to show. A parent stays while it has a kid left and
    // goes with the last one.
    const struct Case {
        const char* name;
        std::vector<std::size_t> chosen;
        std::vector<std::pair<std::string, int>> fields;
        std::vector<std::string> left;
    } cases[] = {
        {"one kid of two: the parent keeps the other", {0}, {{"Nom", 1}, {"seul", 0}}, {"k2", "seul", "s"}},
        {"both kids: the parent goes", {0, 1}, {{"seul", 0}}, {"seul", "s"}},
        {"a field of its own", {2}, {{"Nom", 2}}, {"k1", "k2", "s"}},
        {"a widget and a square together", {2, 3}, {{"Nom", 2}}, {"k1", "k2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened again from the same bytes for each case, so the indices mean the same annotations
        // every time and the undo count starts from zero.
        Document doc = open(file);
        auto done = annotations::delete_annotations(doc, 0, c.chosen);
        ASSERT_TRUE(done) << done.error().full_message();
        EXPECT_EQ(fields(doc), c.fields);
        EXPECT_EQ(names(doc), c.left);
        // The page list and the field tree change in the same step, even when a widget and a plain
        // annotation are deleted together.
        EXPECT_EQ(doc.undo_stack().size(), 1u);
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(names(doc), (std::vector<std::string>{"k1", "k2", "seul", "s"}));
    }
}

}  // namespace
