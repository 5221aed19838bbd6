// The print dialog's operations: opening it while the printers are looked for, remembering its
// choices and the print-ready PDF saved instead of printed.
#include "app/app_state.h"

#include <fmt/format.h>

#include "organise/output_files.h"
#include "platform/window_requests.h"
#include "services/imposition.h"
#include "services/print_document.h"

namespace app {

namespace {

// The order in which the faces of an n-face print document go to the printer (none: a blank face
// that starts the next copy or sheet on a new sheet), the copies made here.
std::vector<std::optional<std::size_t>> print_face_order(std::size_t faces, std::uint32_t copies, bool collate,
                                                         bool duplex) {
    const std::uint32_t k = std::max(copies, 1u);
    std::vector<std::optional<std::size_t>> order;
    if (collate) {
        for (std::uint32_t copy = 0; copy < k; ++copy) {
            for (std::size_t i = 0; i < faces; ++i) order.emplace_back(i);
            if (duplex && faces % 2 == 1) order.emplace_back(std::nullopt);
        }
    } else if (!duplex) {
        for (std::size_t i = 0; i < faces; ++i) order.insert(order.end(), k, i);
    } else {
        for (std::size_t s = 0; s < (faces + 1) / 2; ++s) {
            const std::optional<std::size_t> back = 2 * s + 1 < faces ? std::optional(2 * s + 1) : std::nullopt;
            for (std::uint32_t copy = 0; copy < k; ++copy) {
                order.emplace_back(2 * s);
                order.push_back(back);
            }
        }
    }
    return order;
}

}  // namespace

// Opens the print dialog with its starting settings and starts looking for printers.
void AppState::cmd_print() {
    printing::PrintSettings settings;
    if (print.remembered_pages) {
        settings.scope = print.remembered_scope.value_or(printing::PrintScope::All);
        settings.pages = *print.remembered_pages;
    }
    settings.cols = print.grid.cols;
    settings.rows = print.grid.rows;
    settings.column_major = print.grid.column_major;
    settings.same_page = print.grid.same_page;
    settings.auto_rotate = print.grid.auto_rotate;
    settings.printer = print.last_printer;
    settings.duplex = print.last_duplex;
    print.printers = printing::start_printer_discovery();  // the previous query, if any, is dropped
    open_dialog(Dialog(Dialog::Print{std::move(settings), 0, std::nullopt}));
}

// Takes the printer discovery's answer when it has come; the settings' printer follows it.
void AppState::receive_printers(printing::PrintSettings& settings, platform::WindowRequests& window) {
    auto* pending = std::get_if<printing::PrintersPending>(&print.printers);
    if (!pending) return;
    std::optional<printing::PrinterQuery> answer = printing::poll_printer_discovery(*pending);
    if (!answer) {
        window.repaint_in(0.1);  // picked up without waiting for input
        return;
    }
    print.printers = std::move(*answer);
    if (const auto* list = std::get_if<std::vector<printing::PrinterInfo>>(&print.printers)) {
        settings.printer = printing::choose_printer(*list, settings.printer);
    } else {
        settings.printer.reset();
    }
}

// After each frame of the print dialog: remembers its scope and pages, and its grid choices
// (rewriting print_grid.txt when they changed).
void AppState::remember_print_settings(const printing::PrintSettings& settings) {
    print.remembered_scope = settings.scope;
    print.remembered_pages = settings.pages;
    const printing::PrintGridPrefs grid{settings.cols, settings.rows, settings.column_major, settings.same_page,
                                        settings.auto_rotate};
    if (grid == print.grid) return;
    print.grid = grid;
    if (!config.print_grid_path) return;
    if (auto saved = printing::save_grid_prefs(grid, *config.print_grid_path); !saved) {
        set_status_string("Grille non mémorisée sur disque : " + pdf::describe_file_system_error(saved.error()));
    }
}

// "Imprimer": imposes the document and opens the spooler job, sent one face per frame.
void AppState::start_print(const printing::PrintSettings& settings) {
    auto request = printing::selected_pages(settings, doc.page_count(), view.current_page);
    if (!request) {
        show_error("Impression impossible : " + request.error().message());
        return;
    }
    if (!settings.printer) {
        show_error("Impression impossible : aucune imprimante choisie.");
        return;
    }
    printing::SpoolerSettings spooler{*settings.printer, request->copies, settings.collate,
                                      request->layout == printing::PrintLayout::Booklet ? printing::DuplexMode::ShortEdge
                                                                                     : settings.duplex,
                                      settings.paper};
    print.last_printer = settings.printer;
    print.last_duplex = settings.duplex;
    set_status_string("Envoi à " + *settings.printer + "…");
    auto failed = [this](const pdf::AppError& error) { show_error("Impression impossible : " + error.message()); };
    auto bytes = services::print_pdf_bytes(doc, *request);
    if (!bytes) return failed(bytes.error());
    auto print_document = Document::open(std::nullopt);
    if (!print_document) return failed(print_document.error());
    if (auto loaded = print_document->load_bytes(std::move(*bytes), std::nullopt); !loaded) return failed(loaded.error());
    auto first = print_document->page_size(0);
    const bool landscape = first && first->display_width > first->display_height;
    auto job = printing::SpoolerJob::open(spooler, "PDF-Zoxa", landscape);
    if (!job) return failed(job.error());
    // Copies and collation are the printer's; only a blank face keeps a duplex copy on its own sheets.
    auto faces = print_face_order(print_document->page_count(), 1, true, spooler.duplex != printing::DuplexMode::Off);
    print.job.reset();  // a running job is aborted first
    print.job.emplace(printing::PrintJob{std::move(*print_document), *settings.printer, std::move(faces),
                                         std::move(*job), 0});
}

// One step of the running print job, its progress in the status line.
void AppState::step_print_job() {
    if (!print.job) return;
    printing::StepOutcome outcome = printing::step(*print.job);
    if (const auto* progress = std::get_if<printing::StepProgress>(&outcome)) {
        set_status_string(fmt::format("Impression sur {} : face {}/{}", print.job->printer, progress->sent, progress->total));
        return;
    }
    const std::string printer = print.job->printer;
    print.job.reset();
    if (const auto* error = std::get_if<pdf::AppError>(&outcome)) {
        show_error("Impression impossible : " + error->message());
        set_status_string("Échec de l'envoi à " + printer + ".");
        return;
    }
    set_status_string("Envoyé à " + printer + ".");
}

// "Enregistrer le PDF d'impression…": asks for a file and writes the print-ready PDF.
void AppState::save_print_pdf(const printing::PrintSettings& settings) {
    auto request = printing::selected_pages(settings, doc.page_count(), view.current_page);
    if (!request) {
        show_error("Impression impossible : " + request.error().message());
        return;
    }
    const std::string proposed = fmt::format("{}-impression.pdf", pdf::document_stem(doc.path(), "document"));
    auto path = ask_save_file_with_extension("Enregistrer le PDF d'impression", {{"Documents PDF", {"pdf"}}},
                                             proposed, "pdf");
    if (!path) return;
    auto bytes = services::print_pdf_bytes(doc, *request);
    if (bytes) {
        // Written beside the target and renamed over it: a failure leaves no half-written file.
        if (auto written = pdf::write_new_file(*path, *bytes); !written) bytes = pdf::fail(written.error());
    }
    if (!bytes) {
        show_error("Enregistrement impossible : " + bytes.error().message());
        return;
    }
    set_status_string("PDF d'impression enregistré : " + path->string());
}

}  // namespace app
