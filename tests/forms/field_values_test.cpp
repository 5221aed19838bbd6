/*
 * Checks filling form fields by name and setting them by page and annotation index, including the
 * resulting file bytes, listings and undo steps. The fixture tests share one hand-written form
 * with text, check box, radio and read-only fields, while the later tests build small PDFs with
 * qpdf for parent cycles, same-named radio groups and states stored as strings. A typical test
 * changes the document, parses a new snapshot with ParsedFile, and often asks the annotation
 * listing for the same state. Refusal tests compare the whole file before and after, so a partial
 * change would show up as well as a wrong message.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "form_test_support.h"
#include "forms/form_operations.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/form_fixtures.h"
#include "support/pdf_builder.h"

namespace {

using test::ParsedFile;

// Gives each test its own freshly opened form, so undo counts start from zero and no test depends
// on another. The tests address page 0 by annotation index: 0 is the text field, 2 the check box,
// 3 and 4 the radio buttons, 5 the turned text field and 8 the read-only one, while 1 and 7 are
// not fields.
class FieldValues : public testing::Test {
protected:
    void SetUp() override { doc_.emplace(test::open_document(dir_, test::hand_written_form())); }
    Document& doc() { return *doc_; }
    // Returns the bytes by value, so a result kept from before an operation still holds the old
    // file when it is compared afterwards.
    pdf::Bytes bytes() { return *doc().snapshot_vec(); }

    // Declared before the document, so it is destroyed after it: the directory outlives the
    // document opened in it.
    test::TempDir dir_;
    std::optional<Document> doc_;
};

TEST_F(FieldValues, NamesAreFullyQualifiedOncePerWidget) {
    // The name joins the parents' partial names with dots, outermost first. "choix" comes twice
    // because the list follows widgets, not fields, and that group has two buttons.
    const std::vector<std::string> want = {"client.nom", "accord", "choix", "choix", "tourne", "cache", "fige"};
    EXPECT_EQ(forms::form_field_names(doc()), want);
    Document blank = test::open_document(dir_, test::PdfBuilder().page(100, 100).bytes(), "blank.pdf");
    EXPECT_TRUE(forms::form_field_names(blank).empty());
}

TEST_F(FieldValues, FillFindsTheFullNameAndLeavesTheCommentOfThatAuthorAlone) {
    // The full name is needed here: the partial name "nom" alone is refused in FillRefusals.
    ASSERT_TRUE(forms::fill_field(doc(), "client.nom", "Zoé")) << "fill";
    EXPECT_EQ(doc().undo_stack().size(), 1u);
    // ParsedFile takes its snapshot in the constructor, so it has to be created after the change
    // it is meant to check.
    ParsedFile file(doc());
    QPDFObjectHandle widget = file.annotation(0);
    // V goes on the terminal field, here the widget that carries the partial name.
    EXPECT_EQ(widget.getKey("/V").getUTF8Value(), "Zoé");
    // A missing key reads as null in qpdf. A value written on the parent "client" as well would
    // leave two places to keep in step.
    EXPECT_TRUE(widget.getKey("/Parent").getKey("/V").isNull());
    // The engine drew the new value inside the change.
    QPDFObjectHandle normal = widget.getKey("/AP").getKey("/N");
    ASSERT_TRUE(normal.isStream());
    // "Ancien" is the text shown before the fill. Finding it in the new stream would mean that /V
    // changed while the page still displayed the old value.
    EXPECT_EQ(file.stream_text(normal).find("Ancien"), std::string::npos);
    // In a comment /T holds the author, and this one equals the full field name. A search by /T
    // that ignored the annotation's subtype could therefore write the value here.
    QPDFObjectHandle comment = file.annotation(1);
    EXPECT_EQ(comment.getKey("/T").getUTF8Value(), "client.nom");
    EXPECT_TRUE(comment.getKey("/V").isNull());
    EXPECT_TRUE(comment.getKey("/AP").getKey("/N").isStream());
    // The listing reads the new value back.
    auto listed = annotations::annotations(doc(), 0);
    ASSERT_TRUE(listed);
    EXPECT_EQ((*listed)[0].form->value, "Zoé");
}

TEST_F(FieldValues, FillRefusals) {
    const pdf::Bytes before = bytes();
    // A name of blanks counts as empty. "nom" is only the partial name and "client" only a parent,
    // so neither is found. "choix" is found, but radio groups cannot be filled by name; they are
    // set through set_field_value with a button's index.
    const struct Case {
        const char* name;
        const char* value;
        const char* message;
    } cases[] = {
        {"  ", "x", "Nom de champ vide."},
        {"nom", "x", "Champ « nom » introuvable dans le PDF."},
        {"client", "x", "Champ « client » introuvable dans le PDF."},
        {"fige", "false", "Ce champ est en lecture seule."},
        {"choix", "true", "Type de champ non modifiable dans cette version."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto done = forms::fill_field(doc(), c.name, c.value);
        // Fatal rather than EXPECT, because the next line reads the error, which exists only when
        // the call failed.
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().full_message(), c.message);
    }
    // Compared once after the loop: if one of the five refusals had altered the file, the
    // difference would still be there.
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(doc().undo_stack().empty());
}

TEST_F(FieldValues, CheckBoxUsesItsOwnOnStateOneUndoStepPerClick) {
    // The values cover both spellings of each state: "false" and "0" turn the box off, "TRUE" and
    // "Oui" turn it on, whatever the case of the letters. They alternate, so from the second step
    // on each click really changes the state.
    const struct Step {
        const char* value;
        const char* state;
        bool checked;
    } steps[] = {{"false", "Off", false}, {"TRUE", "On", true}, {"0", "Off", false}, {"Oui", "On", true}};
    std::size_t undo = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        auto done = forms::set_field_value(doc(), 0, 2, step.value);
        // The result has two levels: the first test asks whether the call succeeded, the
        // dereferenced one whether it changed something.
        ASSERT_TRUE(done) << done.error().full_message();
        EXPECT_TRUE(*done);
        // The counter is raised before the comparison, so the four clicks expect stack sizes 1, 2,
        // 3 and 4.
        EXPECT_EQ(doc().undo_stack().size(), ++undo);
        ParsedFile file(doc());
        QPDFObjectHandle box = file.annotation(2);
        // /AS selects the appearance that is drawn and /V holds the field's value. Both must name
        // the same state, or the box would show one thing and report another.
        EXPECT_EQ(ParsedFile::name(box.getKey("/AS")), step.state);
        EXPECT_EQ(ParsedFile::name(box.getKey("/V")), step.state);
        // The appearance states are still the file's own.
        EXPECT_EQ(box.getKey("/AP").getKey("/N").getKeys(), (std::set<std::string>{"/On", "/Off"}));
        auto listed = annotations::annotations(doc(), 0);
        ASSERT_TRUE(listed);
        EXPECT_EQ((*listed)[2].form->checked, step.checked);
    }
}

TEST_F(FieldValues, RadioSelectsItsButtonAndTurnsTheOthersOff) {
    // Annotation 4 is the group's second button, whose own state is named "B". The value passed is
    // only true-like; the name written comes from the button.
    auto done = forms::set_field_value(doc(), 0, 4, "true");
    ASSERT_TRUE(done) << done.error().full_message();
    EXPECT_TRUE(*done);
    {
        // The inner block ends the life of this parsed copy, which describes the file only as it
        // stands after the first choice.
        ParsedFile file(doc());
        EXPECT_EQ(ParsedFile::name(file.annotation(3).getKey("/AS")), "Off");
        EXPECT_EQ(ParsedFile::name(file.annotation(4).getKey("/AS")), "B");
        // These buttons are children of one field, so the choice is stored once on the parent and
        // the button itself carries no /V.
        EXPECT_EQ(ParsedFile::name(file.annotation(4).getKey("/Parent").getKey("/V")), "B");
        EXPECT_TRUE(file.annotation(4).getKey("/V").isNull());
    }
    // A value that is not true-like changes nothing and says so.
    const pdf::Bytes before = bytes();
    // Success holding false is the third outcome beside an error and a change: the request was
    // valid but had no effect, so no undo step is added and the bytes stay equal.
    auto ignored = forms::set_field_value(doc(), 0, 3, "false");
    ASSERT_TRUE(ignored);
    EXPECT_FALSE(*ignored);
    EXPECT_EQ(doc().undo_stack().size(), 1u);
    EXPECT_EQ(bytes(), before);
}

TEST_F(FieldValues, SetValueRefusals) {
    const pdf::Bytes before = bytes();
    // Annotation 8 is a field but read-only, 1 and 7 exist without being form fields, and 20 lies
    // past the end of the page's list. Each case has to get its own message.
    const struct Case {
        std::uint64_t annotation;
        const char* message;
    } cases[] = {
        {8, "Ce champ est en lecture seule."},
        {1, "Cette annotation n'est pas un champ de formulaire."},
        {7, "Cette annotation n'est pas un champ de formulaire."},
        {20, "Annotation introuvable."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annotation);
        auto done = forms::set_field_value(doc(), 0, c.annotation, "true");
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().full_message(), c.message);
    }
    // Page indices start at 0 but messages count from 1, so index 3 is reported as page 4.
    auto missing_page = forms::set_field_value(doc(), 3, 0, "true");
    ASSERT_FALSE(missing_page);
    EXPECT_EQ(missing_page.error().full_message(), "Page 4 inexistante");
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(doc().undo_stack().empty());
}

TEST_F(FieldValues, TextThroughSetValueIsDrawnByTheEngine) {
    auto done = forms::set_field_value(doc(), 0, 5, "Horizontal");
    ASSERT_TRUE(done) << done.error().full_message();
    ParsedFile file(doc());
    QPDFObjectHandle widget = file.annotation(5);
    EXPECT_EQ(widget.getKey("/V").getUTF8Value(), "Horizontal");
    ASSERT_TRUE(widget.getKey("/AP").getKey("/N").isStream());
    // "Vertical" is the text of the old appearance. Its absence shows that the stream was drawn
    // again and not merely kept beside the new /V.
    EXPECT_EQ(file.stream_text(widget.getKey("/AP").getKey("/N")).find("Vertical"), std::string::npos);
}

// A walk up /Parent that did not notice the repeat would never end on this file.
TEST(FieldTree, CyclicParentsEndTheWalk) {
    // The widget "a" has the parent "b", whose parent is "a" again.
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>"));
    QPDFPageDocumentHelper(q).addPage(page, false);
    // Takes the page from the page tree again, so the edits below go to the object that will be
    // written.
    page = q.getAllPages().front();
    QPDFObjectHandle widget = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [10 10 100 30] >>"));
    QPDFObjectHandle parent = q.makeIndirectObject(QPDFObjectHandle::parse("<< /T (b) >>"));
    // The loop is closed with replaceKey on two indirect objects, so the writer can store each
    // link as a reference. Direct dictionaries could not contain each other.
    widget.replaceKey("/Parent", parent);
    parent.replaceKey("/Parent", widget);
    page.replaceKey("/Annots", QPDFObjectHandle::newArray());
    page.getKey("/Annots").appendItem(widget);
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    test::TempDir dir;
    Document doc = test::open_document(dir, pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()));
    // Each node counts once in the name: the walk collects "a", then "b", and stops on meeting "a"
    // again. Put outermost first, that gives "b.a".
    auto done = forms::fill_field(doc, "b.a", "ok");
    ASSERT_TRUE(done) << done.error().full_message();
    ParsedFile file(doc);
    // The value belongs on the widget where the walk began, even though its ancestors lead back to
    // it.
    EXPECT_EQ(file.annotation(0).getKey("/V").getUTF8Value(), "ok");
}

}  // namespace

namespace {

// A radio group written as LaTeX's hyperref writes it: one field of the same name for each button,
// each with an appearance for its own choice only, the chosen value on every one, no state.
pdf::Bytes same_named_radios() {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 100] >>"));
    QPDFPageDocumentHelper(q).addPage(page, false);
    page = q.getAllPages().front();
    QPDFObjectHandle star = QPDFObjectHandle::newStream(&q, "0 g 2 2 6 6 re f");
    star.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    star.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    star.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 10 10]"));
    page.replaceKey("/Annots", QPDFObjectHandle::newArray());
    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    const char* choices[] = {"viande", "poisson", "vege"};
    // The x position moves by 40 for each button: the rectangles start at 20, 60 and 100 and are
    // 10 wide, so the buttons do not overlap.
    for (int i = 0; i < 3; ++i) {
        QPDFObjectHandle widget = q.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 49152 /T (repas) /V /viande /F 4 "
            "/MK << /BC [1 0 0] /BG [1 1 1] >> /Rect [" + std::to_string(20 + 40 * i) + " 40 " +
            std::to_string(30 + 40 * i) + " 50] >>"));
        // A new dictionary for each button holds only that button's choice. None has an /Off
        // entry, which matters for the change tested below.
        QPDFObjectHandle normal = QPDFObjectHandle::newDictionary();
        normal.replaceKey(std::string("/") + choices[i], star);  // one stream for all three, as hyperref does
        widget.replaceKey("/AP", QPDFObjectHandle::newDictionary());
        widget.getKey("/AP").replaceKey("/N", normal);
        page.getKey("/Annots").appendItem(widget);
        // Each widget is also its own field, so the same indirect object is listed in both /Annots
        // and /Fields.
        fields.appendItem(widget);
    }
    q.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::newDictionary());
    q.getRoot().getKey("/AcroForm").replaceKey("/Fields", fields);
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

// Gives one flag per annotation, in page order; an annotation without form data counts as
// unchecked. If the listing fails the vector is empty, which makes a comparison with the expected
// states fail instead of stopping the program.
std::vector<bool> checked(const Document& doc) {
    std::vector<bool> states;
    auto listed = annotations::annotations(doc, 0);
    if (!listed) return states;
    for (const auto& record : *listed) states.push_back(record.form && record.form->checked);
    return states;
}

TEST(RadioGroup, SameNamedFieldsTakeOneChoiceWrittenAsNames) {
    test::TempDir dir;
    Document doc = test::open_document(dir, same_named_radios());
    // Without /AS the state has to come from /V: all three say /viande, and only the first button
    // has an appearance of that name.
    EXPECT_EQ(checked(doc), (std::vector<bool>{true, false, false}));

    auto done = forms::set_field_value(doc, 0, 2, "true");
    ASSERT_TRUE(done) << done.error().full_message();
    EXPECT_EQ(checked(doc), (std::vector<bool>{false, false, true}));
    ParsedFile file(doc);
    const char* shown[] = {"Off", "Off", "vege"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QPDFObjectHandle widget = file.annotation(i);
        // Checked separately because ParsedFile::name returns an empty string for anything that is
        // not a name, which would hide the cause of a mismatch.
        ASSERT_TRUE(widget.getKey("/AS").isName());
        EXPECT_EQ(ParsedFile::name(widget.getKey("/AS")), shown[i]);
        ASSERT_TRUE(widget.getKey("/V").isName());
        // Each button is a field of its own here, so the choice must be repeated on all three; a
        // /V left at "viande" would contradict the others.
        EXPECT_EQ(ParsedFile::name(widget.getKey("/V")), "vege");
        // The state shown has an appearance; the file's own appearance keeps its look.
        QPDFObjectHandle normal = widget.getKey("/AP").getKey("/N");
        // For the first two buttons this looks up /Off, which the source file lacks, so the change
        // has to supply that appearance.
        EXPECT_TRUE(normal.getKey("/" + std::string(shown[i])).isStream());
    }
    EXPECT_EQ(file.stream_text(file.annotation(0).getKey("/AP").getKey("/N").getKey("/viande")), "0 g 2 2 6 6 re f");
}

// States written as strings are read as the names they stand for, and written back as names.
TEST(ButtonStates, StringsAreReadAsNames) {
    const struct Case {
        const char* label;
        // Holds only the entries that differ between cases; the subtype, rectangle and appearances
        // are added around it below.
        std::string widget;
        bool checked;
    } cases[] = {
        {"check box on", "/FT /Btn /T (c) /AS (Yes) /V (Yes)", true},
        {"check box off", "/FT /Btn /T (c) /AS (Off) /V (Off)", false},
        {"radio without a state, its value chosen", "/FT /Btn /Ff 49152 /T (r) /V (Yes)", true},
        {"radio without a state, another value", "/FT /Btn /Ff 49152 /T (r) /V /Autre", false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QPDF q;
        q.emptyPDF();
        QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 100] >>"));
        QPDFPageDocumentHelper(q).addPage(page, false);
        page = q.getAllPages().front();
        QPDFObjectHandle widget = q.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Widget " + c.widget + " /Rect [10 10 20 20] >>"));
        QPDFObjectHandle normal = QPDFObjectHandle::newDictionary();
        // Both states get a stream, so the expected state can be found whether the button is on or
        // off.
        for (const char* state : {"/Yes", "/Off"}) {
            QPDFObjectHandle look = QPDFObjectHandle::newStream(&q, "0 g 0 0 10 10 re f");
            look.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            look.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 10 10]"));
            normal.replaceKey(state, look);
        }
        widget.replaceKey("/AP", QPDFObjectHandle::newDictionary());
        widget.getKey("/AP").replaceKey("/N", normal);
        page.replaceKey("/Annots", QPDFObjectHandle::newArray());
        page.getKey("/Annots").appendItem(widget);
        q.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::parse("<< /Fields [] >>"));
        q.getRoot().getKey("/AcroForm").getKey("/Fields").appendItem(widget);
        QPDFWriter writer(q);
        writer.setOutputMemory();
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        Document doc = test::open_document(dir, pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()));
        EXPECT_EQ(checked(doc), std::vector<bool>{c.checked});
        ParsedFile file(doc);
        // No operation ran between opening and this snapshot, so the names are there without an
        // edit. The radio cases start with no /AS at all and must still gain one: "Yes" when /V
        // matches the button's state, "Off" for /Autre.
        EXPECT_TRUE(file.annotation(0).getKey("/AS").isName());
        EXPECT_EQ(ParsedFile::name(file.annotation(0).getKey("/AS")), c.checked ? "Yes" : "Off");
        EXPECT_TRUE(file.annotation(0).getKey("/V").isName());
    }
}

}  // namespace
