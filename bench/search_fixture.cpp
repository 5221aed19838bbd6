/*
 * Writes the measured text straight into memory and gives each of the two search words one line
 * per page, so that a count of hits or of matching lines equals the page count.
 */
#include "search_fixture.h"

#include <fmt/format.h>

#include "support/pdf_builder.h"

namespace bench {

pdf::Bytes search_document() {
    constexpr int lines = 40;
    test::PdfBuilder builder;
    for (int page = 0; page < kSearchPages; ++page) {
        builder.page(595, 842);
        for (int line = 0; line < lines; ++line) {
            const bool marked = line == page % lines;
            const bool second = line == (page + lines / 2) % lines;
            builder.text(fmt::format("Page {} ligne {} : le texte courant{} de ce document de mesure.", page + 1,
                                     line + 1,
                                     marked   ? fmt::format(" et sa {}", kSearchWord)
                                     : second ? fmt::format(" et sa {}", kSecondWord)
                                              : ""),
                         56, 800 - 18.5 * line, 11);
        }
    }
    return builder.bytes();
}

}  // namespace bench
