/*
 * Sets up MuPDF with callbacks that discard its messages and with its document handlers, and holds
 * the result in a thread-local owner from which callers borrow.
 */
#include "pdf/mupdf_context.h"

#include <memory>

extern "C" {
#include <mupdf/fitz.h>
}

namespace pdf {

namespace {

void ignore_message(void*, const char*) {}

struct ContextDropper {
    void operator()(fz_context* context) const noexcept { fz_drop_context(context); }
};

fz_context* new_context() {
    fz_context* made = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (made) {
        fz_set_error_callback(made, ignore_message, nullptr);
        fz_set_warning_callback(made, ignore_message, nullptr);
        fz_register_document_handlers(made);
    }
    return made;
}

}  // namespace

fz_context* mupdf_context() {
    // A failed creation is kept as well: later calls on that thread return null without another
    // try.
    thread_local const std::unique_ptr<fz_context, ContextDropper> context(new_context());
    return context.get();
}

}  // namespace pdf
