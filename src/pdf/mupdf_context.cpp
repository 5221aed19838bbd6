#include "pdf/mupdf_context.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace pdf {

namespace {

void ignore_message(void*, const char*) {}

}  // namespace

fz_context* mupdf_context() {
    static fz_context* const context = [] {
        fz_context* made = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (made) {
            fz_set_error_callback(made, ignore_message, nullptr);
            fz_set_warning_callback(made, ignore_message, nullptr);
            fz_register_document_handlers(made);
        }
        return made;
    }();
    return context;
}

}  // namespace pdf
