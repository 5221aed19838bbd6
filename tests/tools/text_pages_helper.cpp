// The text-pages helper alone, as the program's own image answers kTextPagesMode.
#include <cstring>

#include <unistd.h>

#include "organise/text_pages_serve.h"
#include "organise/text_pages_wire.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], pdf::kTextPagesMode) != 0) return 2;
    return pdf::serve_text_pages(STDIN_FILENO, STDIN_FILENO);
}
