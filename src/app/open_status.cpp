#include "app/open_status.h"

#include <fmt/format.h>

#include "view/text_values.h"
#include "pdf/document.h"

namespace app {

std::string opened_status(const Document& document, const std::filesystem::path& path) {
    if (document.repaired_at_open()) {
        return fmt::format("Document réparé à l'ouverture : {} page(s) lue(s).", document.page_count());
    }
    return "Ouvert : " + path_text(path);
}

}  // namespace app
