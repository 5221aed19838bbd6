/*
 * Creates form fields in small documents, then reads the result back through parsers that do not
 * share the code under test. The usual path is a `FieldSpec` from `field_named`, a call to
 * `create_form_field`, and a fresh `ParsedFile` of the document, whose dictionaries and content
 * streams are compared with exact values. Filling and flattening start from fields created the
 * same way. `qpdf_accepts` checks the structure of the whole file, and the last test also renders
 * pages with poppler to see that a filled value is really drawn. A `ParsedFile` is built again
 * after each change that is to be examined.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "form_test_support.h"
#include "forms/field_spec.h"
#include "forms/form_operations.h"
#include "pdf/content.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "platform/child_process.h"
#include "support/document_fixture.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"

namespace {

using test::ParsedFile;

// The defaults describe an empty 10-point text field, so a case states only what it varies.
pdf::FieldSpec field_named(std::string name, pdf::FieldKind kind = pdf::FieldKind::Text, std::string value = "",
                    std::vector<std::string> options = {}, float size = 10) {
    pdf::FieldSpec s;
    s.name = std::move(name);
    s.kind = kind;
    s.value = std::move(value);
    s.options = std::move(options);
    s.font_size = size;
    return s;
}

// The bytes of every string a content stream shows, joined.
std::string shown_bytes(test::ParsedFile& file, QPDFObjectHandle stream) {
    // A stream that can't be decoded gives an empty string, which makes the caller's comparison
    // fail instead of stopping the test here.
    auto ops = pdf::decode_content(file.stream_text(stream));
    std::string shown;
    if (!ops) return shown;
    for (const pdf::ContentOperation& op : *ops) {
        if (op.op == "Tj" && !op.operands.empty()) shown += op.operands.back().text;
        if (op.op == "TJ" && !op.operands.empty()) {
            // The array of a TJ mixes strings with spacing numbers, and only the strings are shown
            // text.
            for (const pdf::Operand& item : op.operands.back().items) {
                if (item.is_string()) shown += item.text;
            }
        }
    }
    return shown;
}

// qpdf --check accepts the document's current file.
bool qpdf_accepts(const test::TempDir& dir, const Document& doc) {
    // The name is fixed, so each call overwrites the file of the one before.
    const auto path = dir / "verifie.pdf";
    auto bytes = doc.snapshot_vec();
    if (!bytes || !pdf::write_file_synced(path, *bytes, std::nullopt)) return false;
    // --no-warn only silences the messages: qpdf still exits with a non-zero status on warnings,
    // so a file that merely causes warnings is refused too.
    auto child = platform::ChildProcess::spawn("/usr/bin/qpdf", {"--check", "--no-warn", path.string()});
    if (!child) return false;
    auto status = child->wait();
    // The exit status means something only when the process ended by itself, so WIFEXITED is
    // tested first.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

class FieldCreation : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes = test::PdfBuilder().page(595, 842).bytes()) {
        return test::open_document(dir_, bytes);
    }
    test::TempDir dir_;
};

TEST_F(FieldCreation, EdgeCases) {
    // The DA column shows how the font size is fitted to the box. It is capped 2 points below the
    // height, so 100 in a box 30 high becomes 28. Sizes that are too small are raised, 2 becoming
    // 6. The cap wins over that minimum: a box 6 high gets 4. The last row has two faults, a
    // narrow box and an empty name, and fixes which one is reported.
    const struct Case {
        const char* label;
        pdf::Rect rect;
        pdf::FieldSpec field_spec;
        const char* error;  // "" on success
        const char* da;     // expected DA on success
    } cases[] = {
        {"5.9 wide", {100, 100, 105.9f, 140}, field_named("a"), "Le champ est trop petit.", ""},
        {"6 × 6", {100, 100, 106, 106}, field_named("b"), "", "/Helv 4.0 Tf 0 g"},
        {"size 100 in 30", {100, 200, 300, 230}, field_named("c", pdf::FieldKind::Text, "", {}, 100), "", "/Helv 28.0 Tf 0 g"},
        {"size 2", {100, 300, 300, 360}, field_named("d", pdf::FieldKind::Text, "", {}, 2), "", "/Helv 6.0 Tf 0 g"},
        {"blank name", {100, 400, 300, 424}, field_named("   "), "Le nom du champ est vide.", ""},
        {"dotted name", {100, 400, 300, 424}, field_named("client.nom"), "Le nom du champ ne peut pas contenir de point.", ""},
        {"list without options", {100, 400, 300, 424}, field_named("e", pdf::FieldKind::ListBox, "", {" ", ""}),
         "Ajoutez au moins une option.", ""},
        {"too small before the name", {100, 400, 103, 424}, field_named(""), "Le champ est trop petit.", ""},
    };
    // All cases work on the same document, so the fields made by earlier rows are still there for
    // the duplicate check after the loop.
    Document doc = open();
    std::size_t undo = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto done = forms::create_form_field(doc, 0, c.rect, c.field_spec);
        if (*c.error != '\0') {
            ASSERT_FALSE(done);
            EXPECT_EQ(done.error().full_message(), c.error);
            // A refused field must leave no undo step behind.
            EXPECT_EQ(doc.undo_stack().size(), undo);
            continue;
        }
        ASSERT_TRUE(done) << done.error().full_message();
        EXPECT_EQ(doc.undo_stack().size(), ++undo);
        ParsedFile file(doc);
        QPDFObjectHandle annots = file.page().getKey("/Annots");
        // A new field is appended to /Annots, so the last entry is the one this case made.
        QPDFObjectHandle field = annots.getArrayItem(annots.getArrayNItems() - 1);
        EXPECT_EQ(field.getKey("/DA").getStringValue(), c.da);
    }
    // Names are compared after trimming: "  b " collides with the "b" made by the 6 × 6 case.
    auto duplicate = forms::create_form_field(doc, 0, {10, 10, 200, 40}, field_named("  b "));
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().full_message(), "Un champ porte déjà ce nom.");
    // The page index counts from zero and the message from one, so index 3 is reported as page 4.
    auto missing = forms::create_form_field(doc, 3, {10, 10, 200, 40}, field_named("z"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().full_message(), "Page 4 inexistante");
    EXPECT_TRUE(qpdf_accepts(dir_, doc));
}

TEST_F(FieldCreation, KindsTheirEntriesAndAppearances) {
    Document doc = open();
    ASSERT_TRUE(forms::create_form_field(doc, 0, {100, 700, 260, 724}, field_named("nomé", pdf::FieldKind::Text, "Œ–é α")));
    ASSERT_TRUE(forms::create_form_field(doc, 0, {100, 650, 120, 670}, field_named("oui", pdf::FieldKind::CheckBox, " oui ")));
    ASSERT_TRUE(forms::create_form_field(doc, 0, {130, 650, 150, 670}, field_named("non", pdf::FieldKind::CheckBox, "Oui")));
    ASSERT_TRUE(forms::create_form_field(doc, 0, {100, 600, 260, 624},
                                      field_named("combo", pdf::FieldKind::ComboBox, "B", {"A", " ", "B "})));
    ASSERT_TRUE(forms::create_form_field(doc, 0, {300, 600, 460, 624},
                                      field_named("combo2", pdf::FieldKind::ComboBox, "C", {"A", "B"})));
    ASSERT_TRUE(forms::create_form_field(doc, 0, {100, 500, 260, 550},
                                      field_named("liste", pdf::FieldKind::ListBox, "B", {"A", "B", "C", "D", "E", "F", "G"}, 8)));
    ASSERT_TRUE(qpdf_accepts(dir_, doc));

    ParsedFile file(doc);
    // Annotations keep their order of creation, so the index follows the calls above.
    auto annot = [&](int i) { return file.page().getKey("/Annots").getArrayItem(i); };
    // Text: a UTF-16 name, the value in WinAnsi bytes, a Greek letter as "?".
    EXPECT_EQ(annot(0).getKey("/T").getStringValue(), std::string("\xFE\xFF\x00n\x00o\x00m\x00\xE9", 10));
    // In WinAnsi, Œ is 8C, the en dash 96 and é E9. Alpha has no code there, hence the question
    // mark.
    EXPECT_EQ(shown_bytes(file, annot(0).getKey("/AP").getKey("/N")), "\x8C\x96\xE9 ?");
    EXPECT_EQ(ParsedFile::name(annot(0).getKey("/FT")), "Tx");
    // Check boxes: " oui " is checked, "Oui" is not.
    EXPECT_EQ(ParsedFile::name(annot(1).getKey("/AS")), "Yes");
    EXPECT_EQ(ParsedFile::name(annot(1).getKey("/V")), "Yes");
    EXPECT_EQ(ParsedFile::name(annot(2).getKey("/AS")), "Off");
    // A check box needs one appearance for each state, because /AS selects which of them a viewer
    // draws.
    EXPECT_EQ(annot(1).getKey("/AP").getKey("/N").getKeys(), (std::set<std::string>{"/Yes", "/Off"}));
    // Combo boxes: cleaned options, the value when listed, else the first option.
    EXPECT_EQ(annot(3).getKey("/Opt").unparse(), "[ (A) (B) ]");
    EXPECT_EQ(annot(3).getKey("/V").getUTF8Value(), "B");
    // 131072 is 1 << 17, the PDF flag that tells a combo box from a list box, as both are choice
    // fields.
    EXPECT_EQ(annot(3).getKey("/Ff").getIntValue(), 131072);
    EXPECT_EQ(annot(4).getKey("/V").getUTF8Value(), "A");
    // List box 50 high at size 8: five rows, baselines 8 below tops 48, 38, 28, 18 and 8.
    auto list_ops = pdf::decode_content(file.stream_text(annot(5).getKey("/AP").getKey("/N")));
    ASSERT_TRUE(list_ops);
    std::vector<double> baselines;
    for (const auto& op : *list_ops) {
        // The second operand of Td is the vertical offset, which is the baseline of the row.
        if (op.op == "Td") baselines.push_back(*op.operands[1].number());
    }
    EXPECT_EQ(baselines, (std::vector<double>{40, 30, 20, 10, 0}));
    // Rows are 10 points apart, the size of 8 plus 2, so 50 points hold five of the seven options
    // and F and G are not drawn.
    EXPECT_EQ(shown_bytes(file, annot(5).getKey("/AP").getKey("/N")), "ABCDE");

    // The form: Fields lists the six, DA and DR with Helv were added once.
    QPDFObjectHandle form = file.q().getRoot().getKey("/AcroForm");
    ASSERT_TRUE(form.isIndirect());
    EXPECT_EQ(form.getKey("/Fields").getArrayNItems(), 6);
    // Size 0 is PDF's automatic size. It is only the form's default, as the fields carry a DA with
    // their own size.
    EXPECT_EQ(form.getKey("/DA").getStringValue(), "/Helv 0 Tf 0 g");
    EXPECT_TRUE(form.getKey("/DR").getKey("/Font").getKey("/Helv").isDictionary());
    // The names come back as UTF-8, although "nomé" is stored in UTF-16.
    EXPECT_EQ(forms::form_field_names(doc),
              (std::vector<std::string>{"nomé", "oui", "non", "combo", "combo2", "liste"}));
}

TEST_F(FieldCreation, ExistingFormsAreExtended) {
    // An inline AcroForm whose Fields refers to a dictionary: it becomes an object of its own and
    // Fields an array holding the new field.
    QPDF q;
    q.emptyPDF();
    QPDFPageDocumentHelper(q).addPage(
        q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 300] >>")), false);
    QPDFObjectHandle form = QPDFObjectHandle::parse("<< /DA (/Helv 9 Tf 0 g) /NeedAppearances true >>");
    // /Fields should be an array, so a reference to a dictionary gives the code an entry of the
    // wrong type to replace.
    form.replaceKey("/Fields", q.makeIndirectObject(QPDFObjectHandle::parse("<< /Bad true >>")));
    q.getRoot().replaceKey("/AcroForm", form);
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // The bytes are copied out of the writer's buffer, so the document does not depend on the
    // writer.
    Document doc = open(pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()));

    ASSERT_TRUE(forms::create_form_field(doc, 0, {10, 10, 200, 40}, field_named("premier")));
    ParsedFile file(doc);
    QPDFObjectHandle made = file.q().getRoot().getKey("/AcroForm");
    ASSERT_TRUE(made.isIndirect());
    ASSERT_TRUE(made.getKey("/Fields").isArray());
    // A count of one shows that the dictionary was dropped and not kept as an element beside the
    // new field.
    EXPECT_EQ(made.getKey("/Fields").getArrayNItems(), 1);
    // The form's own DA survives with its size of 9: the default is added only where none exists.
    EXPECT_EQ(made.getKey("/DA").getStringValue(), "/Helv 9 Tf 0 g");
    EXPECT_TRUE(made.getKey("/NeedAppearances").getBoolValue());
}

TEST_F(FieldCreation, CreatedFilledAndFlattened) {
    Document doc = open();
    ASSERT_TRUE(forms::create_form_field(doc, 0, {100, 700, 260, 724}, field_named("nom")));
    ASSERT_TRUE(forms::fill_field(doc, "nom", "Zoé"));
    {
        // This parse shows the document before flattening. Its scope ends here so that the checks
        // after flattening use a new one.
        ParsedFile file(doc);
        QPDFObjectHandle field = file.annotation(0);
        EXPECT_EQ(field.getKey("/V").getUTF8Value(), "Zoé");
        // Filling has to update both /V and the appearance; otherwise a viewer would go on drawing
        // the old text.
        EXPECT_NE(shown_bytes(file, field.getKey("/AP").getKey("/N")).find("Zo\xE9"), std::string::npos);
    }
    auto count = forms::flatten_form_fields(doc);
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 1u);
    ParsedFile file(doc);
    // The appearance is drawn as an XObject moved to the lower left corner of the field, (100,
    // 700), without scaling.
    EXPECT_NE(file.content().find("q 1.00000 0 0 1.00000 100.0000 700.0000 cm /PSFlat"), std::string::npos);
    EXPECT_TRUE(qpdf_accepts(dir_, doc));
}

}  // namespace

namespace {

// Each kind of field made, filled and saved is read back by qpdf's form reader under its name,
// its appearance shows the value in WinAnsi bytes, and pdftoppm draws the change.
TEST_F(FieldCreation, EachKindFilledIsReadAndDrawnByOtherReaders) {
    struct Case {
        pdf::FieldKind kind;
        const char* filled;
        const char* value_read;  // V as qpdf reads it
    };
    const std::vector<std::string> options{"Anne", "Zoé"};
    // A check box is filled with "true" but stores the name of its checked state, so its value
    // reads back as "/Yes".
    for (const Case& c : {Case{pdf::FieldKind::Text, "Zoé", "Zoé"}, Case{pdf::FieldKind::CheckBox, "true", "/Yes"},
                          Case{pdf::FieldKind::ComboBox, "Zoé", "Zoé"}, Case{pdf::FieldKind::ListBox, "Zoé", "Zoé"}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Document doc = open();
        const pdf::Rect box = c.kind == pdf::FieldKind::CheckBox ? pdf::Rect{100, 600, 140, 640}
                                                                 : pdf::Rect{100, 600, 300, 660};
        ASSERT_TRUE(forms::create_form_field(doc, 0, box, field_named("client", c.kind, "", options, 14)));
        // Rendered while the field is still empty, as the reference for the pixel comparison at
        // the end.
        const auto before = test::poppler_render(dir_, *doc.snapshot_vec());
        auto filled = forms::fill_field(doc, "client", c.filled);
        ASSERT_TRUE(filled) << filled.error().full_message();
        const pdf::Bytes saved = *doc.snapshot_vec();
        EXPECT_TRUE(qpdf_accepts(dir_, doc));

        QPDF q;
        q.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so `saved` must outlive `q`. The first
        // argument is only a label for messages.
        q.processMemoryFile("saved", reinterpret_cast<const char*>(saved.data()), saved.size());
        QPDFAcroFormDocumentHelper form(q);
        std::vector<QPDFFormFieldObjectHelper> fields = form.getFormFields();
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0].getFullyQualifiedName(), "client");
        QPDFObjectHandle value = fields[0].getValue();
        // A check box holds a name and the other kinds a string, and each type has its own
        // accessor.
        EXPECT_EQ(value.isName() ? value.getName() : value.getUTF8Value(), c.value_read);

        QPDFObjectHandle widget = fields[0].getObjectHandle();
        // For a check box /N is a dictionary of states; for the other kinds it is the stream
        // itself, which is why the checks part below.
        QPDFObjectHandle normal = widget.getKey("/AP").getKey("/N");
        if (c.kind == pdf::FieldKind::CheckBox) {
            EXPECT_EQ(widget.getKey("/AS").getName(), "/Yes");
            EXPECT_TRUE(normal.getKey("/Yes").isStream());
        } else {
            ASSERT_TRUE(normal.isStream());
            test::ParsedFile file(doc);
            EXPECT_NE(shown_bytes(file, file.annotation(0).getKey("/AP").getKey("/N")).find("Zo\xE9"),
                      std::string::npos);
        }
        // The qpdf checks come first so that they run even without pdftoppm. GTEST_SKIP returns
        // from the whole test, not just from this round.
        if (!before) GTEST_SKIP() << "pdftoppm missing: run scripts/deps.sh";
        const auto after = test::poppler_render(dir_, saved);
        ASSERT_TRUE(after);
        // The threshold is 5 pixels in 100,000, because a short word or a check mark covers very
        // little of the page.
        EXPECT_GT(test::differing_share(before->rgb, after->rgb, 3), 0.00005);
    }
}

}  // namespace
