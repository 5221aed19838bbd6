// Runs every benchmark on the one large fixture, then prints each road's ratio to its reference.

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "bench_support.h"
#include "organise/text_pages_serve.h"
#include "organise/text_pages_wire.h"

// With pdf::kTextPagesMode as its first argument, the process only serves text pages and exits
// with that call's result; otherwise it is the benchmark run. In that run the reporter links
// measuring to the summary: the library feeds it times and counters while benchmarks execute, and
// the ratio table then looks them up by benchmark name. The table starts no benchmark itself, so
// it has to be walked after RunSpecifiedBenchmarks. A ratio over its target prints MISSED but
// leaves the exit status at 0.
int main(int argc, char** argv) {
    // The window's search starts this program again as its helper (SearchJobFirst).
    if (argc > 1 && std::strcmp(argv[1], pdf::kTextPagesMode) == 0) {
        // Descriptor 0 is passed for both arguments. Branching off here keeps the helper from
        // parsing benchmark flags, obtaining the engine or building the fixture.
        return pdf::serve_text_pages(STDIN_FILENO, STDIN_FILENO);
    }
    // Initialize removes the flags it knows from argv, so whatever is left for the next check is a
    // mistyped or foreign argument.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Obtained before the fixture is built, so a run without an engine ends with status 1 before
    // that work is spent.
    if (!pdf::obtain_engine()) return 1;
    // Called for its side effect: the first call generates and writes the document, which here
    // falls outside every timed loop.
    bench::fixture();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Each name must equal the registered one with its suffixes: MinTime(2.0) adds
    // /min_time:2.000, and UseRealTime() adds /real_time. Change a registration and its entry here
    // must follow, because a name that is not found drops the line silently. Times are compared as
    // real time whether or not the suffix is there. A fifth field such as "bytes" compares that
    // counter instead of the times. With target 1.2, 115 ms against 100 ms gives 1.15x and passes;
    // a target of 0.4 demands at most 40 % of the reference's time.
    const bench::Ratio ratios[] = {
        {"engine road / PDFium save", "EngineRoadEdit/min_time:2.000", "EngineSave/min_time:2.000", 1.2},
        {"object-model road / qpdf rewrite", "ObjectModelEdit/min_time:2.000", "QpdfRewrite/min_time:2.000", 1.5},
        {"delete one page / qpdf --pages", "DeletePage/min_time:2.000", "QpdfDeletePage/min_time:2.000/real_time", 1.0},
        {"move one page / qpdf --pages", "MovePage/min_time:2.000", "QpdfMovePage/min_time:2.000/real_time", 1.0},
        {"extract 285 pages of a manual / qpdf --pages", "ExtractManual/min_time:1.000/real_time",
         "QpdfExtractManual/min_time:1.000/real_time", 1.1, "bytes"},
        {"search / pdftotext | grep -c", "SearchEveryPage/min_time:1.000/repeats:7/real_time",
         "PdftotextGrep/min_time:1.000/repeats:7/real_time", 1.0},
        {"engine alone reading every page's text / pdftotext | grep -c",
         "EngineTextPages/min_time:1.000/repeats:7/real_time", "PdftotextGrep/min_time:1.000/repeats:7/real_time",
         1.0},
        {"search / engine alone reading every page's text", "SearchEveryPage/min_time:1.000/repeats:7/real_time",
         "EngineTextPages/min_time:1.000/repeats:7/real_time", 1.1},
        {"the window's first search / pdftotext | grep -c", "SearchJobFirst/min_time:1.000/repeats:7/real_time",
         "PdftotextGrep/min_time:1.000/repeats:7/real_time", 1.2},
        {"open and search / pdftotext | grep -c", "OpenAndSearch/min_time:1.000/repeats:7/real_time",
         "PdftotextGrep/min_time:1.000/repeats:7/real_time", 1.0},
        {"flatten the form / qpdf --flatten-annotations", "FlattenForm/min_time:2.000/real_time",
         "QpdfFlattenForm/min_time:2.000/real_time", 1.5},
        {"add a shape / qpdf rewrite", "AddShape/min_time:2.000", "QpdfRewrite/min_time:2.000", 1.5},
        {"typeset a formula / bare pdflatex", "FormulaCompile/real_time", "BarePdflatex/real_time", 1.2},
        {"redact one zone / mutool clean + qpdf rewrite", "RedactOneZone/min_time:2.000/real_time",
         "MutoolCleanQpdf/min_time:2.000/real_time", 1.5},
        {"redact page 182 of pgfmanual / of its 3-page extract", "RedactManualPage/iterations:1/repeats:3/real_time",
         "RedactManualExtract/iterations:1/repeats:3/real_time", 2.0},
        {"protected / bare page-object edit", "PageObjectEdit/min_time:2.000", "BareObjectEdit/min_time:2.000", 1.5},
        {"commit a paragraph / PDFium save + qpdf rewrite", "CommitParagraph/min_time:2.000",
         "SaveAndRewrite/min_time:2.000", 2.0},
        {"commit in a pdflatex article / PDFium save + qpdf rewrite", "CommitArticleParagraph/min_time:2.000",
         "SaveAndRewriteArticle/min_time:2.000", 2.0},
        {"word edit in a xelatex article / PDFium save + qpdf rewrite", "CommitXeTeXWord/min_time:2.000",
         "SaveAndRewriteXeTeX/min_time:2.000", 2.0},
        {"text block at a point / PDFium text page", "TextBlockAt/min_time:1.000", "LoadTextPage/min_time:1.000", 2.0},
        {"layout in a block font / in Helvetica", "LayoutBlockFont/min_time:1.000", "LayoutHelvetica/min_time:1.000", 3.0},
        {"save to a file / PDFium save + qpdf rewrite", "SaveToFile/min_time:2.000/real_time",
         "EngineSaveQpdfRewrite/min_time:2.000", 1.5},
        {"rich-text editor frame / InputTextMultiline frame", "EditorTyping/min_time:1.000",
         "InputTextTyping/min_time:1.000", 4.0},
        {"drag ghost / PDFium save + qpdf rewrite", "DragGhost/min_time:2.000", "EngineSaveQpdfRewrite/min_time:2.000",
         1.3},
        {"rubber band on 20 000 paths / PDFium bounds", "ElementsInRect/min_time:2.000", "EngineBounds/min_time:2.000",
         1.2},
        {"move three objects / PDFium save", "MoveThreeObjects/min_time:2.000", "EngineSave/min_time:2.000", 1.5},
        {"extract every image / pdfimages -png", "ExtractImages/min_time:2.000/real_time",
         "PdfimagesPng/min_time:2.000/real_time", 2.0},
        {"compress Léger / gs pdfwrite /ebook", "CompressLight/iterations:1/repeats:3/real_time",
         "GsEbook/iterations:1/repeats:3/real_time", 1.0},
        {"OCR one child per core / one at a time", "OcrParallel/iterations:1/real_time",
         "OcrOneByOne/iterations:1/real_time", 0.4},
    };
    // Lines come out in table order; pairs left out by a benchmark filter have no figures and
    // print nothing.
    for (const bench::Ratio& ratio : ratios) reporter.print(ratio);
    benchmark::Shutdown();
    return 0;
}
