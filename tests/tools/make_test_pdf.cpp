// Test tool: writes a small PDF built in code, for the tests that start the real program.
//
//   make_test_pdf <path> <pages> [title] [red word] [rule]
//   make_test_pdf <path> selection [title]
//   make_test_pdf <path> outline [title]
//   make_test_pdf <path> objects [title]
//   make_test_pdf <path> paragraph [title]
//   make_test_pdf <path> self-listing-tree | deep-looping-tree | nested-arrays
//
// The red word, when given, is set at 48 points on page 1 from (72, 600), in pure red so that a
// screenshot shows where it lies; with "rule" after it, a blue rule 3 points wide runs under the
// word from (40, 614) to (555, 614). "selection" writes one page with page elements to select: two
// red notes (at 100 and 400 points from the left, 700 … 730 high), a link, a popup and a grey
// path, in that order. "outline" writes three pages ("Page 1" …) with the bookmarks "Un" (page 1,
// with the child "Un-un" on page 3) and "Deux" (page 2). "objects" writes one page of page objects:
// a blue square (100, 600)–(180, 680), a magenta square (300, 600)–(380, 680), the image of four
// pixels (red, green, blue, white) in (100, 200)–(220, 320), then a grey bar over it
// (50, 260)–(550, 290). "paragraph" writes one page with a red line "Texte à remplacer" at
// 24 points set in embedded DejaVu Sans from (72, 600). The two trees are the damaged page trees
// of support/damaged_pdf.h, three pages each ("Page 1" …); "nested-arrays" is its two-page file
// whose first page holds 100,000 nested arrays.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/damaged_pdf.h"
#include "support/outline_builder.h"
#include "support/pdf_builder.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_test_pdf <path> <pages> [title] [red word]\n");
        return 2;
    }
    const std::string kind = argv[2];
    if (kind == "self-listing-tree" || kind == "deep-looping-tree" || kind == "nested-arrays") {
        const pdf::Bytes bytes = kind == "self-listing-tree"   ? test::self_listing_page_tree()
                                 : kind == "deep-looping-tree" ? test::deep_looping_page_tree()
                                                               : test::deeply_nested_first_page();
        std::ofstream(argv[1], std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
        return 0;
    }
    test::PdfBuilder builder;
    if (std::string(argv[2]) == "selection") {
        builder.page(595, 842)
            .rect(100, 300, 200, 100, {0.6, 0.6, 0.6})
            .annotation("<< /Type /Annot /Subtype /Text /Rect [100 700 130 730] /C [1 0 0] /Contents (A) >>")
            .annotation("<< /Type /Annot /Subtype /Link /Rect [100 500 300 540] /Border [0 0 0] >>")
            .annotation("<< /Type /Annot /Subtype /Popup /Rect [300 600 450 650] >>")
            .annotation("<< /Type /Annot /Subtype /Text /Rect [400 700 430 730] /C [1 0 0] /Contents (B) >>");
        if (argc > 3) builder.info("Title", argv[3]);
        builder.write(argv[1]);
        return 0;
    }
    if (std::string(argv[2]) == "objects") {
        builder.page(595, 842)
            .rect(100, 600, 80, 80, {0, 0, 1})
            .rect(300, 600, 80, 80, {1, 0, 1})
            .image(100, 200, 120, 120)
            .rect(50, 260, 500, 30, {0.5, 0.5, 0.5});
        if (argc > 3) builder.info("Title", argv[3]);
        builder.write(argv[1]);
        return 0;
    }
    if (std::string(argv[2]) == "paragraph") {
        builder.page(595, 842).content("1 0 0 rg").embedded_text("Texte \u00E0 remplacer", 72, 600, 24).content("0 g");
        if (argc > 3) builder.info("Title", argv[3]);
        builder.write(argv[1]);
        return 0;
    }
    if (std::string(argv[2]) == "outline") {
        for (int i = 0; i < 3; ++i) builder.page(595, 842).text("Page " + std::to_string(i + 1), 72, 720);
        if (argc > 3) builder.info("Title", argv[3]);
        const pdf::Bytes bytes = test::with_outline({{"Un", 0, {{"Un-un", 2, {}}}}, {"Deux", 1, {}}}, {}, builder.bytes());
        std::ofstream(argv[1], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return 0;
    }
    const int pages = std::atoi(argv[2]);
    for (int i = 0; i < pages; ++i) {
        builder.page(595, 842).text("Page " + std::to_string(i + 1), 72, 720);
        if (i == 0 && argc > 5 && std::string(argv[5]) == "rule") builder.content("0 0 1 RG 3 w 40 614 m 555 614 l S 0 G");
        if (i == 0 && argc > 4) builder.content("1 0 0 rg").text(argv[4], 72, 600, 48).content("0 g");
    }
    if (argc > 3) builder.info("Title", argv[3]);
    builder.write(argv[1]);
    return 0;
}
