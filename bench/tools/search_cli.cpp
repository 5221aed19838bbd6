// A whole-process counterpart of the search benchmark, to time beside `pdftotext FILE - | grep -c`
// with an outside timer (/usr/bin/time, hyperfine):
//   zoxa_search_cli --write-fixture FILE   writes the benchmark's 1000-page document
//   zoxa_search_cli FILE WORD              opens FILE, searches WORD, prints the number of hits

#include <cstdio>
#include <string_view>

#include "organise/text_page.h"
#include "organise/text_reading.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "search_fixture.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write-fixture") {
        if (!pdf::write_file_synced(argv[2], bench::search_document(), std::nullopt)) return 1;
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE WORD | --write-fixture FILE\n", argv[0]);
        return 2;
    }
    auto doc = Document::open(std::filesystem::path(argv[1]));
    if (!doc) {
        std::fprintf(stderr, "%s\n", doc.error().full_message().c_str());
        return 1;
    }
    auto hits = organise::find_text(*doc, argv[2], false, false);
    if (!hits) {
        std::fprintf(stderr, "%s\n", hits.error().full_message().c_str());
        return 1;
    }
    std::printf("%zu\n", hits->size());
    return 0;
}
