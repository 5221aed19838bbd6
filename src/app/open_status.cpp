#include "app/open_status.h"

#include <fmt/format.h>

#include "view/text_values.h"
#include "pdf/document.h"

namespace app {

std::string opened_status(const Document& document, const std::filesystem::path& path) {
    if (document.repaired_at_open()) {
        // Fewer pages than the file declares: the user learns how many could not be read.
        if (const auto declared = document.declared_pages_at_open()) {
            return fmt::format("Document réparé à l'ouverture : {} page(s) lue(s) sur {}.", document.page_count(),
                               *declared);
        }
        return fmt::format("Document réparé à l'ouverture : {} page(s) lue(s).", document.page_count());
    }
    return "Ouvert : " + path_text(path);
}

}  // namespace app
