/*
 * Documents are exported as plain text or HTML, and the written files are compared with the
 * expected content. The main fixture has a page with accents, quotes and markup characters
 * followed by an empty one, so encoding, escaping and the handling of pages without text are
 * checked together. The format is chosen by the exporter's last argument, true for HTML, and not
 * by the file name. Further tests cover existing files and paths that cannot be written.
 */
#include <gtest/gtest.h>

#include "organise/text_reading.h"
#include "pdf/document.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// The fixture's lines, exactly as the exports must give them back.
const std::string kFirst = "Été 2024 : « déjà » l'œuvre de Noël";
// Holds the characters HTML must escape, except the apostrophe, which the first line supplies.
const std::string kSecond = "Ça coûte 5 € & <b> \"ôté\"";
// Lines within a page are joined by a carriage return and a line feed, whereas the export's own
// separators are plain line feeds. It is built from the two constants above and must stay below
// them, as they are initialised in order.
const std::string kPageText = kFirst + "\r\n" + kSecond;

// The markup is cut where the title goes: this part ends with the opening tag and the next begins
// with the closing one.
const std::string kHtmlHead =
    R"(<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>)";
const std::string kHtmlStyle =
    R"(</title><style>body{font-family:system-ui,sans-serif;max-width:900px;margin:2rem auto;)"
    R"(line-height:1.55;color:#111}hr{border:0;border-top:1px solid #ccc;margin:2rem 0}</style></head><body>)";

class TextExportTest : public testing::Test {
protected:
    // A French page, then a page without text.
    Document open_french(const std::string& title) {
        return test::open_document(dir_, test::PdfBuilder()
                                             .page(595, 842)
                                             .text(kFirst, 72, 700)
                                             .text(kSecond, 72, 680)
                                             .page(595, 842)
                                             .info("Title", title)
                                             .bytes());
    }
    test::TempDir dir_;
};

}  // namespace

TEST_F(TextExportTest, PlainTextHasOneHeaderPerPage) {
    Document doc = open_french("Bilan");
    const auto path = dir_ / "export.txt";
    ASSERT_TRUE(organise::export_text(doc, path, false));
    // The title does not appear in plain text. A page without text still gets its header, followed
    // by an empty line, so page numbers match the document.
    EXPECT_EQ(test::read_file(path), "===== Page 1 =====\n" + kPageText + "\n===== Page 2 =====\n\n");
}

TEST_F(TextExportTest, HtmlEscapesTheTitleAndEveryPage) {
    Document doc = open_french("Été & <hiver>");
    const auto path = dir_ / "export.html";
    ASSERT_TRUE(organise::export_text(doc, path, true));
    // The apostrophe and the double quote are escaped as well as the ampersand and angle brackets;
    // accents and the euro sign stay as they are.
    const std::string escaped_page =
        "Été 2024 : « déjà » l&#39;œuvre de Noël\r\nÇa coûte 5 € &amp; &lt;b&gt; &quot;ôté&quot;";
    // A rule follows each section, the last one included, and the empty page keeps an empty block.
    EXPECT_EQ(test::read_file(path),
              kHtmlHead + "Été &amp; &lt;hiver&gt;" + kHtmlStyle +
                  R"(<section><h2>Page 1</h2><pre style="white-space:pre-wrap">)" + escaped_page +
                  R"(</pre></section><hr><section><h2>Page 2</h2><pre style="white-space:pre-wrap"></pre></section><hr>)"
                  "</body></html>");
}

TEST_F(TextExportTest, EscapesAnAmpersandEntityOnceMore) {
    Document doc = test::open_document(dir_, test::PdfBuilder().page(595, 842).text("a &amp; b", 72, 700).bytes(),
                                       "entites.pdf");
    const auto path = dir_ / "entites.html";
    ASSERT_TRUE(organise::export_text(doc, path, true));
    const std::string html = test::read_file(path);
    // Without a title the file name names the document.
    EXPECT_NE(html.find("<title>entites.pdf</title>"), std::string::npos);
    // The page literally shows "&amp;". Its ampersand is escaped again, otherwise a browser would
    // display a bare "&" instead of the page's text.
    EXPECT_NE(html.find(">a &amp;amp; b</pre>"), std::string::npos);
}

TEST_F(TextExportTest, ReplacesAnExistingFile) {
    Document doc = open_french("Bilan");
    const auto path = dir_ / "export.txt";
    test::PdfBuilder().page(10, 10).write(path);  // a longer file than the export
    ASSERT_TRUE(organise::export_text(doc, path, false));
    // Comparing the whole file shows that nothing of the longer old content remains after the new
    // text.
    EXPECT_EQ(test::read_file(path), "===== Page 1 =====\n" + kPageText + "\n===== Page 2 =====\n\n");
}

TEST_F(TextExportTest, UnwritablePathIsAnError) {
    Document doc = open_french("Bilan");
    const auto file = dir_ / "fichier";
    // A regular file stands where the export path needs a folder, so the write fails whatever the
    // user's permissions.
    test::PdfBuilder().page(10, 10).write(file);
    auto exported = organise::export_text(doc, file / "export.txt", false);
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().message(), "écriture du texte exporté");
    // The short message names the failed step; the full one adds the system's reason after a
    // colon.
    EXPECT_EQ(exported.error().full_message(),
              "écriture du texte exporté: un élément du chemin n'est pas un dossier");
}
