// Reading and setting paragraphs.
//   TextBlockAt        text::text_block_at on a page of 8 000 one-word text objects
//   LoadTextPage       PDFium loads that page and its text page and counts its characters
//                      (reference of TextBlockAt)
//   LayoutBlockFont    layout of 2 000 characters measured in DejaVu Sans through a text block
//   LayoutHelvetica    the same measured with the standard Helvetica metrics (reference)
//   CommitParagraph    read page 250's paragraph of a 500-page document (DejaVu Sans embedded,
//                      Helvetica, a small image per page) and commit one of two texts
//   CommitParagraphWholeDocument  the same with the page edited in the whole document (for
//                      comparison: the commit edits the page cut out of the file)
//   SaveAndRewrite     PDFium saves that document and qpdf rewrites it (reference)
//   CommitArticleParagraph  read the second paragraph of page 250 of a 500-page article pdflatex
//                      sets in Times (Type 1 subsets) and commit it with one word changed: written
//                      in an embedded Liberation Serif subset, the rest of the page kept as it was
//   SaveAndRewriteArticle   PDFium saves that article and qpdf rewrites it (reference)
//   CommitXeTeXWord    the same word edit in the same article set by xelatex in Linux Libertine
//                      (CID-keyed CFF subsets, page content under a translation)
//   SaveAndRewriteXeTeX     PDFium saves that article and qpdf rewrites it (reference)

#include <fstream>
#include <optional>
#include <string>

#include "bench_support.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "pdf/engine_handles.h"
#include "pdf/system_fonts.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "text/layout.h"
#include "text/standard_metrics.h"
#include "text/text_block.h"
#include "text/text_block_operations.h"

namespace {

struct WordPage {
    test::TempDir dir;
    Document doc;
    WordPage() : doc(test::open_document(dir, build())) {}
    static pdf::Bytes build() {
        test::PdfBuilder builder;
        builder.page(1000, 1000);
        for (int i = 0; i < 8000; ++i) builder.text("mot", 5 + (i % 80) * 12.4, 990 - (i / 80) * 9.8, 4);
        return builder.bytes();
    }
};

WordPage& word_page() {
    static WordPage page;
    return page;
}

void TextBlockAt(benchmark::State& state) {
    const Document& doc = word_page().doc;
    for (auto _ : state) {
        auto block = text::text_block_at(doc, 0, 10, 991);
        if (!block || !*block) state.SkipWithError("no block");
        benchmark::DoNotOptimize(block);
    }
}

void LoadTextPage(benchmark::State& state) {
    const Document& doc = word_page().doc;
    for (auto _ : state) {
        pdf::PageHandle page(pdf::engine().FPDF_LoadPage(doc.engine().handle(), 0));
        pdf::TextPageHandle text(pdf::engine().FPDFText_LoadPage(page.get()));
        benchmark::DoNotOptimize(pdf::engine().FPDFText_CountChars(text.get()));
    }
}

std::vector<pdf::StyledSpan> two_thousand_characters(std::uint16_t font) {
    pdf::CharStyle style;
    style.size = 11;
    style.font = font;
    std::string text;
    while (text.size() < 2000) text += "Le c\u0153ur a ses raisons que la raison ne conna\u00EEt point. ";
    return {{text, style}};
}

void LayoutBlockFont(benchmark::State& state) {
    pdf::TextBlock block;
    block.fonts = pdf::find_system_font("DejaVu Sans");
    const auto spans = two_thousand_characters(1);
    const auto advance = [&](char32_t c, const pdf::CharStyle& s) { return block.char_advance(c, s); };
    for (auto _ : state) {
        benchmark::DoNotOptimize(richtext::layout_paragraphs(spans, 400, pdf::TextAlign::Justified, advance, {}));
    }
}

void LayoutHelvetica(benchmark::State& state) {
    const auto spans = two_thousand_characters(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            richtext::layout_paragraphs(spans, 400, pdf::TextAlign::Justified, richtext::helvetica_advance, {}));
    }
}

struct LargeDocument {
    test::TempDir dir;
    Document doc;
    LargeDocument() : doc(test::open_document(dir, build())) {}
    static pdf::Bytes build() {
        test::PdfBuilder builder;
        for (int i = 0; i < 500; ++i) {
            builder.page(595, 842)
                .embedded_text("Un paragraphe en DejaVu Sans sur la page " + std::to_string(i + 1), 72, 700, 11)
                .embedded_text("qui continue sur une seconde ligne.", 72, 686, 11)
                .text("Et une ligne en Helvetica.", 72, 660, 11)
                .content("q 20 0 0 20 400 100 cm BI /W 4 /H 4 /CS /G /BPC 8 ID 0123456789abcdef EI Q");
        }
        return builder.bytes();
    }
};

void commit_paragraphs(benchmark::State& state, pdf::PageEditRoad road) {
    LargeDocument large;
    const char* texts[] = {"Le c\u0153ur a ses raisons que la raison ne conna\u00EEt point.", "Un autre texte, plus court."};
    std::size_t turn = 0;
    for (auto _ : state) {
        auto block = text::text_block_at(large.doc, 249, 80, 703);
        if (!block || !*block) {
            state.SkipWithError("no block");
            break;
        }
        const pdf::CharStyle style = (*block)->spans.front().style;
        if (!text::commit_paragraph(large.doc, **block, {{texts[turn++ % 2], style}}, pdf::TextAlign::Left, road)) {
            state.SkipWithError("commit failed");
        }
    }
}

void CommitParagraph(benchmark::State& state) { commit_paragraphs(state, pdf::PageEditRoad::Auto); }

void CommitParagraphWholeDocument(benchmark::State& state) { commit_paragraphs(state, pdf::PageEditRoad::Whole); }

void SaveAndRewrite(benchmark::State& state) {
    LargeDocument large;
    for (auto _ : state) {
        auto saved = large.doc.engine().save_to_bytes();
        if (!saved) state.SkipWithError("save failed");
        auto rewritten = pdf::rewrite_pdf(*saved, [](QPDF&) { return pdf::Status{}; });
        if (!rewritten) state.SkipWithError("rewrite failed");
        benchmark::DoNotOptimize(rewritten);
    }
}

// 500 pages of three paragraphs set by a TeX engine, as many pages as LargeDocument: by pdflatex
// in Times, or by xelatex in Linux Libertine.
constexpr const char* kArticleBody = R"(\newcount\pages
\begin{document}
\loop
Paragraph one opens the page with a few lines of ordinary prose. It says that the text here is
set in Times and that every line is justified to the column, as a typeset article always is.

Paragraph two is the one the reader edits. It carries a first-line indent like every body
paragraph of the article, and it runs over several lines so that soft line breaks join its lines.

Paragraph three closes the page. It has the same indent and the same measure as the two above it.
\clearpage
\advance\pages by 1
\ifnum\pages<500 \repeat
\end{document}
)";

struct Article {
    test::TempDir dir;
    std::optional<Document> doc;
    Article(const std::string& engine, const std::string& preamble) {
        std::ofstream(dir / "article.tex") << "\\documentclass[11pt]{article}\n" << preamble << "\\pagestyle{empty}\n"
                                           << kArticleBody;
        if (!bench::run_program({engine, "-no-shell-escape", "-interaction=batchmode", "-halt-on-error",
                                 "-output-directory=" + dir.path().string(), (dir / "article.tex").string()})) {
            return;
        }
        auto bytes = pdf::read_whole_file(dir / "article.pdf");
        if (bytes) doc.emplace(test::open_document(dir, *bytes, "opened.pdf"));
    }
};

Article times_article() { return Article("pdflatex", "\\usepackage[T1]{fontenc}\n\\usepackage{times}\n"); }
Article libertine_article() {
    return Article("xelatex", "\\usepackage{fontspec}\n\\setmainfont{Linux Libertine O}\n");
}

// Reads the second paragraph of page 250 and commits it with "reader" and "writer" exchanged.
void commit_words(benchmark::State& state, Article& article) {
    if (!article.doc) {
        state.SkipWithError("the TeX engine made no article");
        return;
    }
    Document& doc = *article.doc;
    const char* words[] = {"writer", "reader"};
    std::size_t turn = 0;
    for (auto _ : state) {
        auto block = text::text_block_at(doc, 249, 300, 663);
        if (!block || !*block) {
            state.SkipWithError("no block");
            break;
        }
        std::string text;
        for (const auto& span : (*block)->spans) text += span.text;
        const auto at = text.find(words[(turn + 1) % 2]);
        if (at != std::string::npos) text.replace(at, 6, words[turn++ % 2]);
        if (!text::commit_paragraph(doc, **block, {{text, (*block)->spans.front().style}}, (*block)->align)) {
            state.SkipWithError("commit failed");
        }
    }
}

void save_and_rewrite(benchmark::State& state, Article& article) {
    if (!article.doc) {
        state.SkipWithError("the TeX engine made no article");
        return;
    }
    for (auto _ : state) {
        auto saved = article.doc->engine().save_to_bytes();
        if (!saved) state.SkipWithError("save failed");
        auto rewritten = pdf::rewrite_pdf(*saved, [](QPDF&) { return pdf::Status{}; });
        if (!rewritten) state.SkipWithError("rewrite failed");
        benchmark::DoNotOptimize(rewritten);
    }
}

void CommitArticleParagraph(benchmark::State& state) {
    Article article = times_article();
    commit_words(state, article);
}

void SaveAndRewriteArticle(benchmark::State& state) {
    Article article = times_article();
    save_and_rewrite(state, article);
}

void CommitXeTeXWord(benchmark::State& state) {
    Article article = libertine_article();
    commit_words(state, article);
}

void SaveAndRewriteXeTeX(benchmark::State& state) {
    Article article = libertine_article();
    save_and_rewrite(state, article);
}

BENCHMARK(CommitParagraph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CommitArticleParagraph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SaveAndRewriteArticle)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CommitXeTeXWord)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SaveAndRewriteXeTeX)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CommitParagraphWholeDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SaveAndRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TextBlockAt)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(LoadTextPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(LayoutBlockFont)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(LayoutHelvetica)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
