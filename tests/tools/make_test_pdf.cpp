// Test tool: writes a small PDF built in code, for the tests that start the real program.
//
//   make_test_pdf <path> <pages> [title]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/pdf_builder.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_test_pdf <path> <pages> [title]\n");
        return 2;
    }
    test::PdfBuilder builder;
    const int pages = std::atoi(argv[2]);
    for (int i = 0; i < pages; ++i) builder.page(595, 842).text("Page " + std::to_string(i + 1), 72, 720);
    if (argc > 3) builder.info("Title", argv[3]);
    builder.write(argv[1]);
    return 0;
}
