/*
 * Builds the shared test document, runs outside programs and turns finished runs into ratio lines.
 * The document is generated in memory with qpdf, kept as bytes and also written to a temporary
 * folder, so benchmarks can use either form. The reporter works in two phases: ReportRuns files
 * each repetition's figures under the benchmark's name, then print compares two names once all
 * runs are over. Failing to write or open the document aborts the process, whereas a failing
 * outside program is reported to the caller as false.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/file_io.h"

// POSIX leaves this declaration to the program; run_program hands it on so that children inherit
// the environment.
extern char** environ;

namespace bench {

namespace {

// Noise because it does not compress: the file keeps its size whatever the writers do with streams.
pdf::Bytes large_pdf() {
    QPDF q;
    q.emptyPDF();
    // Made indirect so that all pages refer to one font object instead of each carrying its own
    // copy.
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    // The fixed seed gives the same pixels on every run, which keeps file sizes and timings
    // comparable between runs.
    std::mt19937 noise(2024);
    const std::size_t image_side = 67;  // 67 × 67 RGB: 13,467 bytes per page
    QPDFPageDocumentHelper pages(q);
    for (int p = 0; p < kPages; ++p) {
        std::string pixels(image_side * image_side * 3, '\0');
        // Each draw yields 32 bits, of which the cast keeps the low eight.
        for (char& c : pixels) c = static_cast<char>(noise());
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&q, pixels);
        image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(image_side));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(image_side));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));

        // The cm matrix scales the image's unit square to 120 × 120 points with its lower left
        // corner at (400, 650). TL sets the 14-point leading that the ' operator below relies on.
        std::string content = "q 120 0 0 120 400 650 cm /Im0 Do Q\nBT /F1 11 Tf 72 760 Td 14 TL\n";
        for (int line = 0; line < 40; ++line) {
            content += fmt::format("(Page {} ligne {} : le texte courant de ce document de mesure.) '\n", p + 1, line + 1);
        }
        content += "ET\n";
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> /XObject << >> >>");
        resources.getKey("/Font").replaceKey("/F1", font);
        resources.getKey("/XObject").replaceKey("/Im0", image);
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>");
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, content));
        // The false argument appends rather than prepends, so page order follows p and the printed
        // page numbers.
        pages.addPage(QPDFPageObjectHelper(q.makeIndirectObject(page)), false);
    }
    pdf::Bytes out;
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.write();
    // The buffer exists only after write(); its contents are copied into the returned bytes.
    auto buffer = writer.getBufferSharedPointer();
    return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

}  // namespace

Fixture::Fixture() {
    bytes = large_pdf();
    path = dir / "mesure.pdf";
    if (!pdf::write_file_synced(path, bytes, std::nullopt)) std::abort();
    std::fprintf(stderr, "fixture: %d pages, %.1f MB\n", kPages, bytes.size() / 1048576.0);
}

Fixture& fixture() {
    static Fixture* f = new Fixture();  // built once per run, kept for every benchmark
    return *f;
}

Document open_fixture() {
    auto doc = Document::open(fixture().path);
    if (!doc) std::abort();
    return std::move(*doc);
}

bool run_program(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow from argv's strings, which outlive the child's start. The cast only
    // satisfies the POSIX signature. argv must hold at least the program's name, since args[0] is
    // looked up on PATH.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    // A child killed by a signal has no exit code, so WIFEXITED is tested first and such an end
    // counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With repetitions the library also reports aggregates such as mean and median; only the
        // plain runs are kept, so that they are not counted twice.
        if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
            // The accumulated time is in seconds whatever unit the benchmark displays: 2.4 s over
            // 20 iterations stores 0.12, printed later as 120.0 ms.
            times_[run.benchmark_name()].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            for (const auto& [name, counter] : run.counters) counters_[run.benchmark_name()][name] = counter.value;
        }
    }
}

void RatioReporter::print(const Ratio& ratio) const {
    if (!ratio.counter.empty()) {
        const auto r = counters_.find(ratio.road);
        const auto b = counters_.find(ratio.reference);
        if (r == counters_.end() || b == counters_.end() || !r->second.contains(ratio.counter) ||
            !b->second.contains(ratio.counter)) {
            return;
        }
        const double road = r->second.at(ratio.counter);
        const double reference = b->second.at(ratio.counter);
        const double value = road / reference;
        std::printf("%-38s %.0f / %.0f %s = %.2fx (target <= %.1fx) %s\n", ratio.what.c_str(), road, reference,
                    ratio.counter.c_str(), value, ratio.target, value <= ratio.target ? "ok" : "MISSED");
        return;
    }
    const auto r = times_.find(ratio.road);
    const auto b = times_.find(ratio.reference);
    if (r == times_.end() || b == times_.end()) return;
    const double road = median(r->second);
    const double reference = median(b->second);
    const double value = road / reference;
    // The verdict uses the unrounded value: 1.204 against a target of 1.2 prints as 1.20x and
    // still reads MISSED.
    std::printf("%-38s %6.1f ms / %6.1f ms = %.2fx (target <= %.1fx) %s\n", ratio.what.c_str(), road * 1e3,
                reference * 1e3, value, ratio.target, value <= ratio.target ? "ok" : "MISSED");
}

// Sorts its own copy, leaving the stored order alone. The list must not be empty, which holds
// because an entry in times_ is created together with its first figure. Seven values give the
// fourth; {1, 2, 4, 10} gives (2 + 4) / 2 = 3.
double RatioReporter::median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace bench
