// Saving a signed document: changes made in place are appended to the signed bytes, so that
// pdfsig (poppler) still finds the signature valid; changes that rewrite the file are saved whole
// only once the user gave the signatures up.

#include <gtest/gtest.h>

#include <fstream>

#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/engine_document.h"
#include "pdf/object_model.h"
#include "pdf/signatures.h"
#include "pdf/signed_update.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/signed_pdf.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class SignedSave : public testing::Test {
protected:
    void SetUp() override {
        auto made = test::signed_pdf(dir_.path());
        ASSERT_TRUE(made) << "openssl could not sign the fixture";
        signed_ = std::move(*made);
        path_ = dir_.path() / "signé.pdf";
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(signed_.data()),
                                                     static_cast<std::streamsize>(signed_.size()));
        ASSERT_EQ(test::pdfsig_validation(path_), "Signature is Valid.");
    }
    pdf::Bytes saved() {
        auto read = pdf::read_whole_file(path_);
        return read ? std::move(*read) : pdf::Bytes{};
    }
    test::TempDir dir_;
    pdf::Bytes signed_;
    fs::path path_;
};

TEST_F(SignedSave, RotationIsAppendedAndTheSignatureStaysValid) {
    auto doc = Document::open(path_);
    ASSERT_TRUE(doc) << doc.error().full_message();
    EXPECT_EQ(doc->signed_save(), Document::SignedSave::KeepsSignatures);
    ASSERT_TRUE(test::rotate_page(*doc, 0, 90));
    EXPECT_EQ(doc->signed_save(), Document::SignedSave::KeepsSignatures);
    ASSERT_TRUE(doc->save());

    const pdf::Bytes file = saved();
    ASSERT_GT(file.size(), signed_.size());
    EXPECT_TRUE(std::equal(signed_.begin(), signed_.end(), file.begin())) << "the signed revision changed";
    EXPECT_EQ(test::rotate_entry(file, 0), 90);
    EXPECT_EQ(test::pdfsig_validation(path_), "Signature is Valid.");

    // Undone, the document is the signed file again and still saves as an update of it.
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(doc->signed_save(), Document::SignedSave::KeepsSignatures);
}

// Undo and redo between turns bring back states kept as the signed file followed by the engine's
// update: each still saves as an update of the signed bytes.
TEST_F(SignedSave, StatesBroughtBackByUndoAndRedoStillSaveAsUpdates) {
    auto doc = Document::open(path_);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(test::rotate_page(*doc, 0, 90));
    ASSERT_TRUE(test::rotate_page(*doc, 0, 90));
    for (const auto& [step, rotation] : std::vector<std::pair<std::string, int>>{{"undo", 90}, {"redo", 180}}) {
        SCOPED_TRACE(step);
        ASSERT_EQ(step == "undo" ? doc->undo() : doc->redo(), true);
        EXPECT_EQ(doc->signed_save(), Document::SignedSave::KeepsSignatures);
        ASSERT_TRUE(doc->save());
        const pdf::Bytes file = saved();
        EXPECT_TRUE(std::equal(signed_.begin(), signed_.end(), file.begin())) << "the signed revision changed";
        EXPECT_EQ(test::rotate_entry(file, 0), rotation);
        EXPECT_EQ(test::pdfsig_validation(path_), "Signature is Valid.");
    }
}

// The appended update holds the turned page alone, with its own cross-reference section: not the
// font, the pages node, the widget and the 8 KB signature dictionary the engine also read.
TEST_F(SignedSave, TheUpdateHoldsOnlyTheChangedObjects) {
    auto doc = Document::open(path_);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(test::rotate_page(*doc, 1, 90));
    ASSERT_TRUE(doc->save());
    const pdf::Bytes file = saved();
    const std::string update(file.begin() + static_cast<std::ptrdiff_t>(signed_.size()), file.end());
    EXPECT_EQ(update.find("/ByteRange"), std::string::npos) << "the signature dictionary was written again";
    EXPECT_EQ(update.find("/Helvetica"), std::string::npos) << "the font was written again";
    EXPECT_LT(update.size(), 1024u);
    EXPECT_EQ(test::rotate_entry(file, 1), 90);
    EXPECT_EQ(test::pdfsig_validation(path_), "Signature is Valid.");
    EXPECT_EQ(test::qpdf_check_problems(path_), "");
}

// A signed file that had to be repaired to open has no intact signed revision to append to:
// every save of it rewrites the file, which the user must accept first.
TEST_F(SignedSave, RepairedSignedFileAlwaysAsks) {
    pdf::Bytes damaged = signed_;
    const std::string garbage = "9 0 obj\n<< /Cut (";
    damaged.insert(damaged.end(), garbage.begin(), garbage.end());
    const fs::path path = dir_.path() / "abîmé.pdf";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                                static_cast<std::streamsize>(damaged.size()));
    auto doc = Document::open(path);
    ASSERT_TRUE(doc) << doc.error().full_message();
    ASSERT_TRUE(doc->repaired_at_open());
    EXPECT_EQ(doc->signed_save(), Document::SignedSave::BreaksSignatures);
}

TEST_F(SignedSave, RewritingTheFileBreaksTheSignatureOnlyWhenSavedWhole) {
    auto doc = Document::open(path_);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(test::set_title(*doc, "Contrat"));  // through the object model: the file is rewritten
    EXPECT_EQ(doc->signed_save(), Document::SignedSave::BreaksSignatures);
    ASSERT_TRUE(doc->save());  // the caller asked the user first
    EXPECT_NE(test::pdfsig_validation(path_), "Signature is Valid.");
}

// The engine's update after a page is turned holds what the engine read (the other page, the
// fonts, the pages node); trimmed, it holds the turned page alone, in a cross-reference section of
// the kind the file ends with, which qpdf reads without a warning.
TEST(TrimSignedUpdate, KeepsOnlyTheChangedObjectsAfterTablesAndStreams) {
    const pdf::Bytes table = test::PdfBuilder().page(300, 300).text("Un", 20, 150).page(300, 300).text("Deux", 20, 150).bytes();
    auto streams = pdf::compact_pdf(table);
    ASSERT_TRUE(streams);
    test::TempDir dir;
    for (const auto& [name, base] : std::vector<std::pair<std::string, pdf::Bytes>>{{"table", table}, {"streams", *streams}}) {
        SCOPED_TRACE(name);
        auto engine = pdf::EngineDocument::load(pdf::share(base));
        ASSERT_TRUE(engine);
        const pdf::PdfiumApi& api = pdf::engine();
        for (int i = 0; i < 2; ++i) {
            pdf::PageHandle page(api.FPDF_LoadPage(engine->handle(), i));
            ASSERT_TRUE(page);
            if (i == 1) api.FPDFPage_SetRotation(page.get(), 1);
        }
        auto whole = engine->save_as_update();
        ASSERT_TRUE(whole);
        auto trimmed = pdf::trim_signed_update(base, *whole);
        ASSERT_TRUE(trimmed);
        ASSERT_TRUE(std::equal(base.begin(), base.end(), trimmed->begin()));
        EXPECT_LT(trimmed->size() - base.size(), 700u) << "whole update: " << whole->size() - base.size();
        EXPECT_LT(trimmed->size(), whole->size());
        EXPECT_EQ(test::rotate_entry(*trimmed, 1), 90);
        EXPECT_EQ(test::rotate_entry(*trimmed, 0), 0);
        const fs::path path = dir.path() / (name + ".pdf");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(trimmed->data()),
                                                    static_cast<std::streamsize>(trimmed->size()));
        EXPECT_EQ(test::qpdf_check_problems(path), "");
    }
}

// Which files count as signed: a signature field with a signed value, also below a parent field;
// an empty signature field or a mere mention of /ByteRange does not.
TEST(Signatures, SignedFieldsAreFound) {
    test::TempDir dir;
    auto made = test::signed_pdf(dir.path());
    ASSERT_TRUE(made);
    EXPECT_TRUE(pdf::holds_signed_signature(*made));
    EXPECT_FALSE(pdf::holds_signed_signature(test::PdfBuilder().page(100, 100).bytes()));
    EXPECT_FALSE(pdf::holds_signed_signature(
        test::PdfBuilder().page(100, 100).field("<< /Type /Annot /Subtype /Widget /FT /Sig /T (Vide) /Rect [0 0 10 10] >>").bytes()));
    EXPECT_FALSE(pdf::holds_signed_signature(
        test::PdfBuilder().page(100, 100).info("Subject", "/ByteRange").bytes()));
    EXPECT_EQ(test::open_document(dir, test::PdfBuilder().page(100, 100).bytes()).signed_save(),
              Document::SignedSave::NotSigned);
}

}  // namespace
