// A French sentence committed into paragraphs of several layouts and read back at the same point:
// the same text and styles, the first baseline where it was (as pdftotext places it), the text
// extractable, and the neighbouring text untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "text/text_block_operations.h"
#include "text_fixtures.h"

namespace {

using test::block_text;

// The first word "Le", the pair "Le cœur" and the closing "«oui»" are searched for by literal at
// the end of the test, so a change here must be made there too.
const std::string kSample = "Le c\u0153ur \u00E0 l\u2019\u00E9t\u00E9, \u00E7a d\u00E9\u00E7oit \u2014 \u0152uvre 3 \u20AC \u00ABoui\u00BB";

struct Fixture {
    const char* name;
    pdf::Bytes bytes;
    // In points from the bottom of the page: 703 is 3 above a first baseline at 700, while 688 in
    // the first fixture falls on the second line, at 686.
    float x, y;                  // a point of the paragraph to edit
    pdf::TextAlign align;
    // Searched for as one exact substring, so it has to be text drawn on a single line.
    const char* untouched;       // text elsewhere on the page that must stay
};

// Lines of a paragraph are 14 or 14.4 points apart, while the footer at 100 lies more than 570
// below the last of them. The two columns share their baselines and differ only in x, 72 against
// 330.
std::vector<Fixture> fixtures() {
    return {
        {"DejaVu Sans, three lines",
         test::PdfBuilder()
             .page(595, 842)
             .embedded_text("Une premi\u00E8re ligne de texte dans une police", 72, 700, 11)
             .embedded_text("incorpor\u00E9e qui continue sur une deuxi\u00E8me ligne", 72, 686, 11)
             .embedded_text("et finit ici.", 72, 672, 11)
             .text("Pied de page", 72, 100, 9)
             .bytes(),
         80, 688, pdf::TextAlign::Left, "Pied de page"},
        {"Helvetica",
         test::PdfBuilder()
             .page(595, 842)
             .text("Un paragraphe en Helvetica sur deux", 72, 700, 12)
             .text("lignes de texte ordinaire.", 72, 685.6, 12)
             .text("Pied de page", 72, 100, 9)
             .bytes(),
         80, 703, pdf::TextAlign::Left, "Pied de page"},
        {"bullet list",
         test::PdfBuilder()
             .page(595, 842)
             .text("\u2022 Premier point de la liste", 72, 700, 12)
             .text("\u2022 Second point de la liste", 72, 685.6, 12)
             .text("Pied de page", 72, 100, 9)
             .bytes(),
         90, 703, pdf::TextAlign::Left, "Pied de page"},
        {"justified",
         test::PdfBuilder()
             .page(595, 842)
             .text("Un texte justifi\u00E9 dont les lignes vont d'un bord", 72, 700, 12)
             .text("\u00E0 l'autre de la colonne, la derni\u00E8re non.", 72, 685.6, 12)
             .text("Pied de page", 72, 100, 9)
             .bytes(),
         80, 703, pdf::TextAlign::Justified, "Pied de page"},
        {"two columns",
         test::PdfBuilder()
             .page(595, 842)
             .text("Colonne de gauche,", 72, 700, 12)
             .text("premier paragraphe.", 72, 685.6, 12)
             .text("Colonne de droite,", 330, 700, 12)
             .text("autre paragraphe.", 330, 685.6, 12)
             .bytes(),
         80, 703, pdf::TextAlign::Left, "Colonne de droite,"},
    };
}

// The bottom (yMax, from the top of the page) of the first word pdftotext finds starting with
// `first`.
std::optional<double> first_word_bottom(const std::filesystem::path& path, const std::string& first) {
    for (const test::PlacedWord& word : test::placed_words(path)) {
        // rfind with position 0 can match only at the start, so this is a prefix test and
        // "Colonne" would also match "Colonnes".
        if (word.text.rfind(first, 0) == 0) return word.y_max;
    }
    return std::nullopt;
}

// A failed ASSERT ends the whole test, so the fixtures after it do not run; a failed EXPECT lets
// them go on.
TEST(ParagraphRoundTrip, TextStylesAndFirstBaselineComeBack) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        test::TempDir dir;
        Document doc = test::open_document(dir, f.bytes);
        auto read = text::text_block_at(doc, 0, f.x, f.y);
        ASSERT_TRUE(read && *read);
        const pdf::TextBlock block = **read;
        ASSERT_TRUE(block.first_baseline);
        // first_baseline counts down from the top of the block; with a top of 710 and a value of
        // 10, the baseline is at 700 on the page.
        const float baseline = block.bounds.top - *block.first_baseline;
        const pdf::CharStyle style = block.spans.front().style;
        // Without a space find gives npos and the whole text is taken. In the two columns
        // "Colonne" occurs twice, but on the same baseline, so either hit gives the same bottom.
        const std::string first_word = block_text(block).substr(0, block_text(block).find(' '));
        // Has to be written before the commit, which changes the document.
        const auto before_path = test::write_file(dir, *doc.snapshot().value(), "before.pdf");
        const auto before = first_word_bottom(before_path, first_word);
        ASSERT_TRUE(before);

        auto committed = text::commit_paragraph(doc, block, {{kSample, style}}, f.align);
        ASSERT_TRUE(committed) << committed.error().message();
        EXPECT_FALSE(committed->overlaps_text_below);

        // Looks 3 points above the old first baseline instead of at f.y, which may have been on a
        // later line that the new text no longer reaches.
        auto read_again = text::text_block_at(doc, 0, f.x, baseline + 3);
        ASSERT_TRUE(read_again && *read_again);
        const pdf::TextBlock again = **read_again;
        EXPECT_EQ(block_text(again), kSample);
        // The sentence went in as one span but may come back as several, so each is held to the
        // one style.
        for (const auto& span : again.spans) {
            EXPECT_FLOAT_EQ(span.style.size, style.size);
            EXPECT_EQ(span.style.bold, style.bold);
            EXPECT_EQ(span.style.italic, style.italic);
            EXPECT_EQ(span.style.red, style.red);
        }
        const auto after_path = test::write_file(dir, *doc.snapshot().value(), "after.pdf");
        const auto after = first_word_bottom(after_path, "Le");
        ASSERT_TRUE(after);
        // Word bottoms stand in for baselines: with font and size kept, both lie the same distance
        // below their baseline, so their difference is the shift in points.
        EXPECT_NEAR(*after, *before, 0.1);
        const std::string text = test::command_output("pdftotext -layout '" + after_path.string() + "' -");
        EXPECT_NE(text.find(f.untouched), std::string::npos) << text;
        std::string flat = test::command_output("pdftotext '" + after_path.string() + "' -");
        // The sentence may wrap anywhere, so a line break between "Le" and "cœur" must count as a
        // space.
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        EXPECT_NE(flat.find("Le c\u0153ur"), std::string::npos) << flat;
        EXPECT_NE(flat.find("\u00ABoui\u00BB"), std::string::npos) << flat;
    }
}

}  // namespace
