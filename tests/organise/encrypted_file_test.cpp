// Encrypted files as they come from the real world: many carry only an owner password (restricting
// printing or copying) and open without one; a user password is never asked for.
#include "organise/text_reading.h"
#include "pdf/document.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "organise/search_hit.h"
#include "pdf/file_io.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// Encrypts `plain` into `target` with AES-256 and the given passwords, using the qpdf program.
void encrypt(const std::filesystem::path& plain, const std::filesystem::path& target, const std::string& user,
             const std::string& owner) {
    const std::string command = "qpdf --encrypt '" + user + "' '" + owner + "' 256 --print=none -- '" +
                                plain.string() + "' '" + target.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string title_of(const pdf::Bytes& file) {
    QPDF q;
    q.processMemoryFile("saved.pdf", reinterpret_cast<const char*>(file.data()), file.size());
    QPDFObjectHandle title = q.getTrailer().getKey("/Info").getKey("/Title");
    return title.isString() ? title.getUTF8Value() : std::string();
}

}  // namespace

TEST(EncryptedFile, WithOnlyAnOwnerPasswordOpensEditsAndSavesStillEncrypted) {
    test::TempDir dir;
    test::PdfBuilder().page(300, 400).text("Bonjour", 72, 300).page(300, 400).write(dir / "clair.pdf");
    encrypt(dir / "clair.pdf", dir / "protege.pdf", "", "secret");

    auto doc = Document::open(dir / "protege.pdf");
    ASSERT_TRUE(doc) << doc.error().full_message();
    ASSERT_EQ(doc->page_count(), 2u);
    auto hits = organise::find_text(*doc, "Bonjour", false, false);
    ASSERT_TRUE(hits);
    EXPECT_EQ(hits->size(), 1u);

    ASSERT_TRUE(test::rotate_page(*doc, 1, 90));       // the engine's road
    ASSERT_TRUE(test::set_title(*doc, "Été protégé"));  // the object model's road
    auto saved = doc->save();
    ASSERT_TRUE(saved) << saved.error().full_message();

    auto file = pdf::read_whole_file(dir / "protege.pdf");
    ASSERT_TRUE(file);
    EXPECT_EQ(test::rotate_entry(*file, 1), 90);
    EXPECT_EQ(title_of(*file), "Été protégé");
    const std::string check = "qpdf --check '" + (dir / "protege.pdf").string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
    // The restrictions the author set are kept: the file is still encrypted.
    const std::string encrypted = "qpdf --is-encrypted '" + (dir / "protege.pdf").string() + "'";
    EXPECT_EQ(std::system(encrypted.c_str()), 0);

    auto reopened = Document::open(dir / "protege.pdf");
    ASSERT_TRUE(reopened) << reopened.error().full_message();
    EXPECT_EQ(reopened->page_count(), 2u);
}

TEST(EncryptedFile, WithAUserPasswordIsRefusedWithTheReason) {
    test::TempDir dir;
    test::PdfBuilder().page(300, 400).write(dir / "clair.pdf");
    encrypt(dir / "clair.pdf", dir / "ferme.pdf", "ouvrir", "secret");

    auto doc = Document::open(dir / "ferme.pdf");
    ASSERT_FALSE(doc);
    EXPECT_NE(doc.error().full_message().find("mot de passe"), std::string::npos) << doc.error().full_message();
}
