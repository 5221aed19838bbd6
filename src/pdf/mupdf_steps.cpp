/*
 * Opens a PDF from memory and writes one to a buffer, each in its own fz_try so that temporaries
 * are dropped before an error travels on to the caller.
 */
#include "pdf/mupdf_steps.h"

namespace pdf {

pdf_document* mupdf_open_copy(fz_context* ctx, const unsigned char* data, std::size_t size) {
    fz_buffer* input = nullptr;
    fz_stream* stream = nullptr;
    pdf_document* doc = nullptr;
    // Without fz_var, a longjmp could lose pointers assigned inside fz_try, and the cleanup would
    // miss them.
    fz_var(input);
    fz_var(stream);
    fz_try(ctx) {
        input = fz_new_buffer_from_copied_data(ctx, data, size);
        stream = fz_open_buffer(ctx, input);
        doc = pdf_open_document_with_stream(ctx, stream);  // keeps its own hold on the stream
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, stream);
        fz_drop_buffer(ctx, input);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return doc;
}

fz_buffer* mupdf_write_to_buffer(fz_context* ctx, pdf_document* doc, const pdf_write_options& options,
                                 std::size_t capacity) {
    fz_buffer* buffer = nullptr;
    fz_output* output = nullptr;
    fz_var(buffer);
    fz_var(output);
    fz_try(ctx) {
        buffer = fz_new_buffer(ctx, capacity);
        output = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_options written_with = options;  // MuPDF takes them mutable
        pdf_write_document(ctx, doc, output, &written_with);
        // Closing flushes pending output and can itself fail, so it belongs inside fz_try, before
        // the drop.
        fz_close_output(ctx, output);
    }
    fz_always(ctx) {
        fz_drop_output(ctx, output);
    }
    fz_catch(ctx) {
        // Only a failure drops the buffer here; on success it passes to the caller.
        fz_drop_buffer(ctx, buffer);
        fz_rethrow(ctx);
    }
    return buffer;
}

}  // namespace pdf
