#include "organise/text_reading.h"

#include <fmt/format.h>

#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/pdf_strings.h"

// The text of every page written into one file, as plain text or as a small self-contained HTML
// page (UTF-8, no byte-order mark). The whole file is built in memory first: a page that cannot
// be read leaves whatever lies at the path untouched.

namespace {

constexpr std::string_view kHtmlHead =
    R"(<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>)";
constexpr std::string_view kHtmlBodyStart =
    R"(</title><style>body{font-family:system-ui,sans-serif;max-width:900px;margin:2rem auto;)"
    R"(line-height:1.55;color:#111}hr{border:0;border-top:1px solid #ccc;margin:2rem 0}</style></head><body>)";
constexpr std::string_view kHtmlEnd = "</body></html>";

}  // namespace

namespace organise {

pdf::Status export_text(const Document& document, const std::filesystem::path& path, bool html) {
    std::string out;
    if (html) {
        out += kHtmlHead;
        out += pdf::escape_html(document.display_name());
        out += kHtmlBodyStart;
    }
    for (std::size_t index = 0; index < document.page_count(); ++index) {
        auto text = page_text(document, index);
        if (!text) return pdf::fail(text.error());
        if (html) {
            fmt::format_to(std::back_inserter(out),
                           R"(<section><h2>Page {}</h2><pre style="white-space:pre-wrap">{}</pre></section><hr>)",
                           index + 1, pdf::escape_html(*text));
        } else {
            fmt::format_to(std::back_inserter(out), "===== Page {} =====\n{}\n", index + 1, *text);
        }
    }
    if (html) out += kHtmlEnd;

    if (auto written = pdf::write_file_synced(path, pdf::to_bytes(out), std::nullopt); !written) {
        return pdf::fail(pdf::AppError::context("écriture du texte exporté", pdf::AppError::from_file_system(written.error())));
    }
    return {};
}

}  // namespace organise
