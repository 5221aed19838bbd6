// Editing paragraphs of documents other programs made: an article pdflatex sets in Times (Type 1
// subsets), a title of a TeX manual, and text in the standard Helvetica. Checked with poppler
// (pdffonts, pdftotext) and qpdf, which are not ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <qpdf/QPDF.hh>

#include "pdf/content.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "text/text_block_operations.h"
#include "text_fixtures.h"

namespace {

using test::block_text;
using test::command_output;
using test::PlacedWord;

// The tests find paragraphs by this wording. Each body paragraph opens with "Paragraph", the
// second ends in "join its lines." and holds "reader" once, so a change of text here must be
// carried into the expectations below.
constexpr const char* kArticle = R"(\documentclass[11pt]{article}
\usepackage[T1]{fontenc}
\usepackage{times}
\pagestyle{empty}
\begin{document}
\begin{center}{\Large A Study of Paragraphs}\end{center}

Paragraph one opens the article with a few lines of ordinary prose. It says that the text here is
set in Times and that every line is justified to the column, as a typeset article always is.

Paragraph two is the one the reader edits. It carries a first-line indent like every body
paragraph of the article, and it runs over several lines so that soft line breaks join its lines.

Paragraph three closes the page. It has the same indent and the same measure as the two above it,
and it must keep its content unchanged when paragraph two is edited.
\end{document}
)";

// The words of the file's first page that start with `first`, in reading order.
std::vector<PlacedWord> words_starting(const std::filesystem::path& path, const std::string& first) {
    // A prefix match takes longer words too: "Paragraph" also finds the title's "Paragraphs", so a
    // caller that wants the exact word must filter the result. No match gives an empty list, which
    // callers check before they use front() or an index.
    std::vector<PlacedWord> found;
    for (PlacedWord& word : test::placed_words(path)) {
        if (word.text.starts_with(first)) found.push_back(std::move(word));
    }
    return found;
}

// The content of the file's first page as operations.
std::vector<pdf::ContentOperation> page_operations(const pdf::Bytes& file) {
    // Filled from inside the callback, because the page and its decoded content are only reached
    // there. A failed step returns its error through the callback's status. The check is an EXPECT
    // since an ASSERT cannot stand in a function that returns a value, so after a failure the
    // caller goes on with an empty list.
    std::vector<pdf::ContentOperation> operations;
    EXPECT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::find_page(q, 0);
        if (!page) return pdf::fail(page.error());
        auto content = pdf::read_page_content(*page);
        if (!content) return pdf::fail(content.error());
        auto decoded = pdf::decode_content(*content);
        if (!decoded) return pdf::fail(decoded.error());
        operations = std::move(*decoded);
        return {};
    }));
    return operations;
}

// Operations are compared by the bytes they encode to, so two are equal when they would be written
// alike. One that cannot be encoded gives an empty string.
std::string written(const pdf::ContentOperation& operation) {
    auto bytes = pdf::encode_content({operation});
    return bytes ? std::string(pdf::as_chars(*bytes)) : "";
}

// Every font pdffonts lists is embedded (its "emb" column says yes).
bool every_font_embedded(const std::string& listing) {
    std::istringstream lines(listing);
    std::string line;
    int row = 0;
    bool all = true;
    while (std::getline(lines, line)) {
        // pdffonts prints two heading lines, the column names and a rule of dashes, before its
        // first font. The count of rows also lets the return value reject a listing that names no
        // font at all.
        if (++row <= 2 || line.empty()) continue;
        // The emb, sub and uni columns are padded to three characters, so a "no" shows as " no  ".
        // The search covers the whole row: a font that is embedded but not a subset, or has no
        // Unicode map, fails as well.
        all = all && line.find(" yes ") != std::string::npos && line.find(" no  ") == std::string::npos;
    }
    return all && row > 2;
}

// Every test has its own temporary directory for the files it makes, so names such as "before.pdf"
// can be used again from one test to the next.
class RealDocuments : public testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so a machine without these
        // programs reports skipped tests and not failed ones.
        if (!std::filesystem::exists("/usr/bin/pdflatex") || !std::filesystem::exists("/usr/bin/pdftotext")) {
            GTEST_SKIP() << "pdflatex or poppler missing: run scripts/deps.sh";
        }
    }

    // The article made by pdflatex, opened.
    Document article() {
        // The stream is a temporary that closes at the end of this statement. The source is thus
        // flushed to disk before pdflatex reads it; a named stream still open here could leave it
        // cut short.
        std::ofstream(dir_ / "article.tex") << kArticle;
        // Running inside the directory puts the PDF and the log there. Batch mode and the halt on
        // error keep pdflatex from waiting for input, and the timeout bounds a run that hangs. The
        // exit status is not looked at: a missing PDF is what tells of a failure.
        command_output("cd '" + dir_.path().string() +
                       "' && timeout 60 pdflatex -no-shell-escape -interaction=batchmode -halt-on-error article.tex");
        auto bytes = pdf::read_whole_file(dir_ / "article.pdf");
        if (!bytes) throw std::runtime_error("pdflatex made no article: " + test::read_file(dir_ / "article.log"));
        return test::open_document(dir_, *bytes, "opened.pdf");
    }

    // Writes the document as it stands now, edits included, so that the outside programs can read
    // it. Saving before and after an edit under two names keeps both states for comparison.
    std::filesystem::path saved(const Document& doc, const std::string& name) {
        return test::write_file(dir_, *doc.snapshot().value(), name);
    }

    test::TempDir dir_;
};

TEST_F(RealDocuments, OneWordOfATypesetParagraphChangesThatParagraphAlone) {
    Document doc = article();
    const std::filesystem::path before_path = saved(doc, "before.pdf");
    // NimbusRomNo9L is the Times clone that TeX embeds. Without it in the file, the later check
    // that the untouched paragraphs keep their font would have nothing to find.
    ASSERT_NE(command_output("pdffonts '" + before_path.string() + "'").find("NimbusRomNo9L"), std::string::npos)
        << "pdflatex did not set the article in Times";
    auto firsts = words_starting(before_path, "Paragraph");
    std::erase_if(firsts, [](const PlacedWord& w) { return w.text != "Paragraph"; });  // not the title's
    ASSERT_EQ(firsts.size(), 3u);
    const PlacedWord second = firsts[1];

    // A point of paragraph 2 (page coordinates are upward; pdftotext's downward).
    const float page_height = doc.page_size(0).value().height;
    // Twenty points past the end of "Paragraph" is still on the paragraph's first line, among the
    // words that follow.
    const float x = static_cast<float>(second.x_max + 20);
    // The middle of the word's box is turned over: on a page 792 points high, a word from 200 to
    // 210 down the page gives 792 - 205 = 587.
    const float y = page_height - static_cast<float>((second.y_min + second.y_max) / 2);
    const pdf::TextBlock block = test::block_at(doc, 0, x, y);
    const std::string text = block_text(block);
    ASSERT_TRUE(text.starts_with("Paragraph two")) << text;
    ASSERT_TRUE(text.ends_with("join its lines.")) << text;
    EXPECT_EQ(block.line_count, 3u);
    EXPECT_EQ(block.align, pdf::TextAlign::Justified);
    EXPECT_GT(block.layout.first_line_indent, 10);

    std::string edited = text;
    // Both words have six letters, so the line's length hardly changes and the paragraph can keep
    // its three lines with the same breaks.
    edited.replace(edited.find("reader"), 6, "writer");
    std::vector<pdf::StyledSpan> spans = block.spans;
    // The whole text goes into one span with the first span's style, so the edit differs from what
    // was read in its wording alone.
    spans = {{edited, block.spans.front().style}};
    auto committed = text::commit_paragraph(doc, block, spans, block.align);
    ASSERT_TRUE(committed) << committed.error().message();
    EXPECT_FALSE(committed->overlaps_text_below);

    const std::filesystem::path after_path = saved(doc, "after.pdf");
    const std::string fonts = command_output("pdffonts '" + after_path.string() + "'");
    EXPECT_TRUE(every_font_embedded(fonts)) << fonts;
    // The plus sign ends the tag that a subset font carries before its name, so this asks for a
    // subset of Liberation Serif. The edited line is set in it.
    EXPECT_NE(fonts.find("+LiberationSerif"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("NimbusRomNo9L"), std::string::npos) << fonts;  // paragraphs 1 and 3 keep theirs
    // qpdf prints this sentence when its check finds no errors. Standard error is joined in
    // because command_output captures standard output only.
    EXPECT_NE(command_output("qpdf --check '" + after_path.string() + "' 2>&1").find("No syntax or stream encoding"),
              std::string::npos);

    // Paragraph 2's first word where it was, indent included.
    auto after = words_starting(after_path, "Paragraph");
    std::erase_if(after, [](const PlacedWord& w) { return w.text != "Paragraph"; });
    ASSERT_EQ(after.size(), 3u);
    EXPECT_NEAR(after[1].x_min, second.x_min, 0.5);
    EXPECT_NEAR(after[1].y_max, second.y_max, 0.5);
    std::string flat = command_output("pdftotext '" + after_path.string() + "' -");
    // pdftotext breaks its lines where the page does, so a phrase that crosses a line end would
    // otherwise not be found.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find("one the writer edits"), std::string::npos) << flat;

    // Every operation of the page but the edited line's text is there as it was, in its order.
    std::vector<std::string> new_operations;
    for (const auto& operation : page_operations(*pdf::read_whole_file(after_path))) new_operations.push_back(written(operation));
    std::vector<std::string> dropped;
    // Both lists are walked in step and this position only moves forward, so an operation that
    // changed places counts as dropped. With A B C before and A X C after, B is not found and is
    // recorded, the position stays after A, and C is still matched. Added operations such as X are
    // passed over.
    auto at = new_operations.begin();
    for (const auto& operation : page_operations(*pdf::read_whole_file(before_path))) {
        const auto found = std::find(at, new_operations.end(), written(operation));
        if (found == new_operations.end()) {
            dropped.push_back(written(operation));
        } else {
            at = found + 1;
        }
    }
    // Only the line that holds the word is set again: paragraph 2's other lines stay too.
    ASSERT_EQ(dropped.size(), 1u) << testing::PrintToString(dropped);
    // This is how pdflatex wrote the first line of paragraph 2, the one with "reader". The numbers
    // shift the text in thousandths of its size: small ones are kerning, and -232 opens the space
    // between "Paragraph" and "two".
    EXPECT_TRUE(dropped[0].starts_with("[(P) 15 (aragraph) -232 (tw) 10 (o)")) << dropped[0];

    // Read again at the same point: paragraph 2 alone.
    const pdf::TextBlock again = test::block_at(doc, 0, x, y);
    // The point still falls on the paragraph because its first line did not move. Reading the open
    // document again shows that the newly set line joins with the two old ones into one block.
    EXPECT_EQ(block_text(again), edited);
    EXPECT_EQ(again.line_count, 3u);
}

TEST_F(RealDocuments, LettersTheStandardHelveticaLacksAreWrittenInAnEmbeddedSubset) {
    Document doc = test::open_document(dir_, test::PdfBuilder()
                                                 .page(595, 842)
                                                 .text("Un paragraphe en Helvetica standard.", 72, 700, 12)
                                                 .bytes());
    const pdf::TextBlock block = test::block_at(doc, 0, 80, 703);
    // The typed text mixes Polish, Greek and Cyrillic letters with plain Latin ones, so one
    // paragraph needs letters from inside and outside the standard font's encoding.
    const std::string typed = "Un paragraphe \u0141\u00F3d\u017A \u03A9\u03BC\u03AD\u03B3\u03B1 \u0416\u0438\u0437\u043D\u044C.";
    ASSERT_TRUE(text::commit_paragraph(doc, block, {{typed, block.spans.front().style}}, pdf::TextAlign::Left));
    const std::filesystem::path path = saved(doc, "helvetica.pdf");
    std::string flat = command_output("pdftotext '" + path.string() + "' -");
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find(typed), std::string::npos) << flat;
    const std::string fonts = command_output("pdffonts '" + path.string() + "'");
    // The space after the name keeps other faces out, such as a bold one whose name goes on with a
    // hyphen. The rest of that row is then cut out, so the three columns tested belong to this
    // font.
    const auto subset = fonts.find("+LiberationSans ");
    ASSERT_NE(subset, std::string::npos) << fonts;
    const std::string line = fonts.substr(subset, fonts.find('\n', subset) - subset);
    EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << fonts;  // embedded, a subset, with its Unicode map
    // The typed text has no question mark, so one in the output would stand for a letter that was
    // lost.
    EXPECT_EQ(flat.find('?'), std::string::npos) << flat;
}

TEST_F(RealDocuments, AGrownTitleStaysCentredAndClearOfTheLineBelow) {
    const std::filesystem::path manual = "/usr/share/doc/texlive-doc/generic/iftex/iftex.pdf";
    if (!std::filesystem::exists(manual)) GTEST_SKIP() << manual << " is not installed";
    auto bytes = pdf::read_whole_file(manual);
    ASSERT_TRUE(bytes);
    Document doc = test::open_document(dir_, *bytes, "iftex.pdf");
    const std::filesystem::path before_path = saved(doc, "before.pdf");
    const auto title = words_starting(before_path, "package");
    const auto author = words_starting(before_path, "Project");
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(author.empty());
    const auto the = words_starting(before_path, "The");
    ASSERT_FALSE(the.empty());
    // The line's centre is halfway between the left edge of its first word and the right edge of
    // its last: edges at 200 and 400 give 300. It is taken before the edit, as the value the
    // longer title must keep.
    const double old_centre = (the.front().x_min + title.front().x_max) / 2;

    const float page_height = doc.page_size(0).value().height;
    const pdf::TextBlock block =
        test::block_at(doc, 0, static_cast<float>(title.front().x_min + 5),
                       page_height - static_cast<float>((title.front().y_min + title.front().y_max) / 2));
    ASSERT_EQ(block_text(block), "The iftex package");
    EXPECT_EQ(block.align, pdf::TextAlign::Centre);
    auto committed = text::commit_paragraph(doc, block, {{"The iftex paquet \u00E9t\u00E9", block.spans.front().style}},
                                          block.align);
    ASSERT_TRUE(committed) << committed.error().message();
    EXPECT_FALSE(committed->overlaps_text_below);

    const std::filesystem::path after_path = saved(doc, "after.pdf");
    const auto first = words_starting(after_path, "The");
    const auto last = words_starting(after_path, "\u00E9t\u00E9");
    ASSERT_FALSE(first.empty());
    // The word is new to the page, so exactly one match shows that the accented text was written
    // once and reads back whole.
    ASSERT_EQ(last.size(), 1u);
    EXPECT_NEAR((first.front().x_min + last.front().x_max) / 2, old_centre, 1.0);
    EXPECT_NEAR(first.front().y_max, the.front().y_max, 1.0);  // one line, where it was
    const auto author_after = words_starting(after_path, "Project");
    ASSERT_FALSE(author_after.empty());
    // These coordinates grow down the page, so the title's bottom edge must be a smaller number
    // than the author line's top edge.
    EXPECT_LT(last.front().y_max, author_after.front().y_min);
    // The tolerance is far tighter than the title's one point because the author line is not set
    // again and should not move at all.
    EXPECT_NEAR(author_after.front().y_min, author.front().y_min, 0.01);
}

}  // namespace
