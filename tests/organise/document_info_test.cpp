/*
 * Exercises writing the title, author and other entries of a PDF's information dictionary,
 * including files where that dictionary is missing, direct or unusable. Tests open a one-page
 * file, call set_info, then compare the raw strings that qpdf finds in a saved copy, or the error
 * and undo state after a refusal. Raw bytes matter because they show the encoding, which decoded
 * text would hide. As the fixture saves the document it holds, one must be opened first.
 */
#include <gtest/gtest.h>

#include "organise/document_info.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// `bytes` with the trailer's /Info replaced by what `make` builds.
pdf::Bytes with_info(const pdf::Bytes& bytes, const std::function<QPDFObjectHandle(QPDF&)>& make) {
    // `make` receives the QPDF being rewritten, since an indirect object or a stream must belong
    // to the file that refers to it.
    auto rewritten = pdf::rewrite_pdf(bytes, [&](QPDF& q) -> pdf::Status {
        q.getTrailer().replaceKey("/Info", make(q));
        return {};
    });
    // The function returns a value, so ASSERT cannot be used here; throwing ends the test instead.
    if (!rewritten) throw std::runtime_error(rewritten.error().full_message());
    return *rewritten;
}

class DocumentInfoTest : public testing::Test {
protected:
    Document& open(const pdf::Bytes& bytes) { return doc_.emplace(test::open_document(dir_, bytes)); }

    // The trailer's /Info of the saved file as qpdf reads it: whether it is indirect, and each
    // key with its string's raw bytes (or the unparsed object when it is no string).
    std::pair<bool, std::map<std::string, std::string>> saved_info() {
        const auto path = dir_ / "enregistre.pdf";
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(doc_->save_to(path));
        auto bytes = pdf::read_whole_file(path);
        EXPECT_TRUE(bytes);
        std::pair<bool, std::map<std::string, std::string>> info;
        EXPECT_TRUE(pdf::read_pdf(*bytes, [&](QPDF& q) -> pdf::Status {
            QPDFObjectHandle dictionary = q.getTrailer().getKey("/Info");
            info.first = dictionary.isIndirect();
            for (auto [key, value] : dictionary.getDictAsMap()) {
                info.second[key] = value.isString() ? value.getStringValue() : value.unparse();
            }
            return {};
        }));
        return info;
    }

    // Outlives `doc_`, as members are destroyed in reverse order.
    test::TempDir dir_;
    std::optional<Document> doc_;
};

const std::string kBom = "\xFE\xFF";

// A one-page file whose trailer refers to an information dictionary that is not in the file.
pdf::Bytes with_dangling_info() {
    // Starts from a valid indirect /Info, so that the trailer holds a reference whose number can
    // be overwritten.
    pdf::Bytes bytes = with_info(test::PdfBuilder().page(100, 100).bytes(), [](QPDF& q) {
        return q.makeIndirectObject(QPDFObjectHandle::newDictionary());
    });
    std::string text(pdf::as_chars(bytes));
    // Skips the six characters of "/Info " to reach the object number. A reference such as "4 0 R"
    // becomes "9 0 R", a number the small file does not use.
    const std::size_t at = text.find("/Info ") + 6;
    const std::size_t digits = text.find(' ', at) - at;
    text.replace(at, digits, std::string(digits, '9'));  // same length: the offsets stay right
    return pdf::to_bytes(text);
}

}  // namespace

TEST_F(DocumentInfoTest, AccentedValuesAreUtf16WithByteOrderMark) {
    Document& doc = open(test::PdfBuilder().page(100, 100).bytes());
    // The values are positional: title, author, subject, keywords, creator, and a last one left
    // empty throughout these tests.
    ASSERT_TRUE(organise::set_info(doc, pdf::DocumentInfo{"Été 2024", "Zoé", "", "", "Rapport 2", ""}));
    const auto [indirect, info] = saved_info();
    EXPECT_TRUE(indirect);
    // The lengths are explicit because the strings contain zero bytes: eight characters give 16
    // bytes, three give 6. The literal is split before each digit, since "\0" followed directly by
    // 2 would be read as one octal escape.
    const std::map<std::string, std::string> want = {
        {"/Title", kBom + std::string("\0\xC9\0t\0\xE9\0 \0" "2\0" "0\0" "2\0" "4", 16)},
        {"/Author", kBom + std::string("\0Z\0o\0\xE9", 6)},
        {"/Creator", "Rapport 2"},  // pure ASCII stays a plain string
    };
    // Comparing the whole map also proves that the empty values wrote no keys.
    EXPECT_EQ(info, want);
    EXPECT_EQ(doc.info().title, "Été 2024");
    EXPECT_EQ(doc.info().author, "Zoé");
    EXPECT_EQ(doc.display_name(), "Été 2024");
}

TEST_F(DocumentInfoTest, BlankValuesRemoveTheirKeysOthersAreKeptWhole) {
    Document& doc = open(test::PdfBuilder()
                             .page(100, 100)
                             .info("Title", "Ancien")
                             .info("Subject", "Sujet")
                             .info("CreationDate", "D:20240101000000Z00'00'")
                             .bytes());
    // The title is only spaces and a no-break space, so it counts as blank and "Ancien" goes; the
    // empty subject removes "Sujet". The blanks around "Zoé" are kept, giving seven characters and
    // 14 bytes. The creation date is not among the values passed and must survive.
    ASSERT_TRUE(organise::set_info(doc, pdf::DocumentInfo{" \u00A0 ", "  Zoé  ", "", " a, b ", "", ""}));
    const std::map<std::string, std::string> want = {
        {"/Author", kBom + std::string("\0 \0 \0Z\0o\0\xE9\0 \0 ", 14)},
        {"/Keywords", " a, b "},
        {"/CreationDate", "D:20240101000000Z00'00'"},
    };
    EXPECT_EQ(saved_info().second, want);
}

TEST_F(DocumentInfoTest, CreatesTheDictionaryWhenMissing) {
    Document& doc = open(test::PdfBuilder().page(100, 100).bytes());
    ASSERT_TRUE(organise::set_info(doc, pdf::DocumentInfo{}));
    // Writing nothing but blanks still creates an empty dictionary, and that counts as an edit.
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_TRUE(doc.modified());
    const auto [indirect, info] = saved_info();
    EXPECT_TRUE(indirect);
    EXPECT_TRUE(info.empty());
}

TEST_F(DocumentInfoTest, EachWriteIsOneUndoStep) {
    Document& doc = open(test::PdfBuilder().page(100, 100).info("Title", "Avant").bytes());
    const pdf::DocumentInfo info{"Après", "", "", "", "", ""};
    ASSERT_TRUE(organise::set_info(doc, info));
    // The second write changes no value, yet it adds its own step, so two undos are needed to get
    // back to "Avant".
    ASSERT_TRUE(organise::set_info(doc, info));
    EXPECT_EQ(doc.undo_stack().size(), 2u);
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.info().title, "Avant");
}

TEST_F(DocumentInfoTest, DirectDictionaryKeepsItsEntries) {
    // parse returns a direct object, so the dictionary sits in the trailer itself. The write must
    // move it to an indirect object without losing the date.
    Document& doc = open(with_info(test::PdfBuilder().page(100, 100).bytes(), [](QPDF&) {
        return QPDFObjectHandle::parse("<< /Subject (Sujet direct) /CreationDate (D:20200101000000Z00'00') >>");
    }));
    ASSERT_TRUE(organise::set_info(doc, pdf::DocumentInfo{"Titre", "", "Sujet direct", "", "", ""}));
    const auto [indirect, info] = saved_info();
    EXPECT_TRUE(indirect);
    const std::map<std::string, std::string> want = {
        {"/Title", "Titre"}, {"/Subject", "Sujet direct"}, {"/CreationDate", "D:20200101000000Z00'00'"}};
    EXPECT_EQ(info, want);
}

TEST_F(DocumentInfoTest, UnusableDictionaryIsRefused) {
    const struct Case {
        const char* what;
        std::function<QPDFObjectHandle(QPDF&)> make;
        // Left empty where only the kind of error is checked.
        std::string message;
        pdf::AppError::Kind kind;
    } cases[] = {
        {"a number", [](QPDF& q) { return q.makeIndirectObject(QPDFObjectHandle::newInteger(7)); },
         "Le dictionnaire Info du PDF est invalide.", pdf::AppError::Kind::Message},
        {"a stream", [](QPDF& q) { return QPDFObjectHandle::newStream(&q, "x"); },
         "Le dictionnaire Info du PDF est invalide.", pdf::AppError::Kind::Message},
        {"a missing object", {}, "", pdf::AppError::Kind::ObjectModel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty `make` selects the file with the dangling reference, which is produced by
        // patching bytes rather than through qpdf.
        Document& doc = open(c.make ? with_info(test::PdfBuilder().page(100, 100).bytes(), c.make) : with_dangling_info());
        auto written = organise::set_info(doc, pdf::DocumentInfo{"Titre", "", "", "", "", ""});
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().kind(), c.kind);
        if (!c.message.empty()) {
            EXPECT_EQ(written.error().message(), c.message);
        }
        // The refusal must come before anything is recorded, leaving no undo step and an
        // unmodified document.
        EXPECT_TRUE(doc.undo_stack().empty());
        EXPECT_FALSE(doc.modified());
    }
}
