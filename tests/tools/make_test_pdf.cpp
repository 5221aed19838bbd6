// Test tool: writes a small PDF built in code, for the tests that start the real program.
//
//   make_test_pdf <path> <pages> [title] [red word]
//
// The red word, when given, is set at 48 points on page 1 from (72, 600), in pure red so that a
// screenshot shows where it lies.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/pdf_builder.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_test_pdf <path> <pages> [title] [red word]\n");
        return 2;
    }
    test::PdfBuilder builder;
    const int pages = std::atoi(argv[2]);
    for (int i = 0; i < pages; ++i) {
        builder.page(595, 842).text("Page " + std::to_string(i + 1), 72, 720);
        if (i == 0 && argc > 4) builder.content("1 0 0 rg").text(argv[4], 72, 600, 48).content("0 g");
    }
    if (argc > 3) builder.info("Title", argv[3]);
    builder.write(argv[1]);
    return 0;
}
