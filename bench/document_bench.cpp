// One edit transaction on each road on a large document, beside what the engine and qpdf need for
// the same file on their own:
//   EngineSave       PDFium serialises the file to memory (reference of the engine road)
//   QpdfRewrite      qpdf reads and writes the file anew (reference of the object-model road)
//   EngineRoadEdit   one transaction rotating a page through the engine
//   ObjectModelEdit  one transaction setting a document-information entry through qpdf
//   PageObjectEdit   one transaction moving a page's image through the engine, with the page's
//                    content protection around it (nothing to protect on these pages)
//   BareObjectEdit   the same move without protection (reference of PageObjectEdit)
//   EngineLoad       PDFium loads the file from memory (reference of opening)
//   Normalize        normalisation of the file, which has nothing to normalise
//   OpenDocument     Document::open: read, normalise, load
// After the runs the ratios of each road to its reference are printed.

#include <cstdio>
#include <map>
#include <random>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/document.h"
#include "pdf/engine_document.h"
#include "pdf/file_io.h"
#include "pdf/normalize.h"
#include "pdf/protect.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int kPages = 1500;

// 1500 pages of text, each with a small image of noise, about 20 MB in all. Noise because it does
// not compress: the file keeps its size whatever the writers do with streams.
pdf::Bytes large_pdf() {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    std::mt19937 noise(2024);
    const std::size_t image_side = 67;  // 67 × 67 RGB: 13,467 bytes per page
    QPDFPageDocumentHelper pages(q);
    for (int p = 0; p < kPages; ++p) {
        std::string pixels(image_side * image_side * 3, '\0');
        for (char& c : pixels) c = static_cast<char>(noise());
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&q, pixels);
        image.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(image_side));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(image_side));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));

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
        pages.addPage(QPDFPageObjectHelper(q.makeIndirectObject(page)), false);
    }
    pdf::Bytes out;
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return pdf::Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

struct Fixture {
    test::TempDir dir;
    std::filesystem::path path;
    pdf::Bytes bytes;

    Fixture() {
        bytes = large_pdf();
        path = dir / "mesure.pdf";
        if (!pdf::write_file_synced(path, bytes, std::nullopt)) std::abort();
        std::fprintf(stderr, "fixture: %d pages, %.1f MB\n", kPages, bytes.size() / 1048576.0);
    }
};

Fixture& fixture() {
    static Fixture* f = new Fixture();  // built once per run, kept for every benchmark
    return *f;
}

Document open_fixture() {
    auto doc = Document::open(fixture().path);
    if (!doc) std::abort();
    return std::move(*doc);
}

void EngineSave(benchmark::State& state) {
    Document doc = open_fixture();
    for (auto _ : state) {
        auto bytes = doc.engine().save_to_bytes();
        if (!bytes) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(bytes);
    }
}

void QpdfRewrite(benchmark::State& state) {
    const pdf::Bytes& bytes = fixture().bytes;
    for (auto _ : state) {
        auto rewritten = pdf::rewrite_pdf(bytes, [](QPDF&) { return pdf::Status{}; });
        if (!rewritten) state.SkipWithError("rewrite failed");
        benchmark::DoNotOptimize(rewritten);
    }
}

void EngineRoadEdit(benchmark::State& state) {
    Document doc = open_fixture();
    std::size_t page = 0;
    for (auto _ : state) {
        if (!test::rotate_page(doc, page++ % kPages, 90)) state.SkipWithError("rotation failed");
    }
}

void ObjectModelEdit(benchmark::State& state) {
    Document doc = open_fixture();
    int round = 0;
    for (auto _ : state) {
        if (!test::set_title(doc, fmt::format("Titre {}", ++round))) state.SkipWithError("title failed");
    }
}

void PageObjectEdit(benchmark::State& state) {
    Document doc = open_fixture();
    std::size_t page = 0;
    for (auto _ : state) {
        auto moved = doc.edit(false, [&] {
            return pdf::edit_page_objects(doc, page++ % kPages, [](FPDF_PAGE p) -> pdf::Status {
                pdf::engine().FPDFPageObj_Transform(pdf::engine().FPDFPage_GetObject(p, 0), 1, 0, 0, 1, 1, 0);
                return {};
            });
        });
        if (!moved) state.SkipWithError("move failed");
    }
}

void BareObjectEdit(benchmark::State& state) {
    Document doc = open_fixture();
    std::size_t page = 0;
    for (auto _ : state) {
        auto moved = doc.edit(false, [&]() -> pdf::Status {
            auto p = doc.edit_page(page++ % kPages);
            pdf::engine().FPDFPageObj_Transform(pdf::engine().FPDFPage_GetObject(p->get(), 0), 1, 0, 0, 1, 1, 0);
            pdf::engine().FPDFPage_GenerateContent(p->get());
            return {};
        });
        if (!moved) state.SkipWithError("move failed");
    }
}
void EngineLoad(benchmark::State& state) {
    const pdf::SharedBytes bytes = pdf::share(fixture().bytes);
    for (auto _ : state) {
        auto document = pdf::EngineDocument::load(bytes);
        if (!document) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(document);
    }
}

void Normalize(benchmark::State& state) {
    for (auto _ : state) {
        auto normalized = pdf::normalize_document_bytes(fixture().bytes);
        if (normalized) state.SkipWithError("the fixture needs no normalisation");
        benchmark::DoNotOptimize(normalized);
    }
}

void OpenDocument(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(open_fixture());
}

BENCHMARK(EngineSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QpdfRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineRoadEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ObjectModelEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PageObjectEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareObjectEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Normalize)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints as usual and keeps each benchmark's mean real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }
    void print_ratio(const char* what, const std::string& road, const std::string& reference, double target) const {
        const auto r = times_.find(road);
        const auto b = times_.find(reference);
        if (r == times_.end() || b == times_.end()) return;
        const double ratio = r->second / b->second;
        std::printf("%-38s %6.1f ms / %6.1f ms = %.2fx (target <= %.1fx) %s\n", what, r->second * 1e3,
                    b->second * 1e3, ratio, target, ratio <= target ? "ok" : "MISSED");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!pdf::obtain_engine()) return 1;
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.print_ratio("engine road / PDFium save", "EngineRoadEdit/min_time:2.000", "EngineSave/min_time:2.000", 1.2);
    reporter.print_ratio("object-model road / qpdf rewrite", "ObjectModelEdit/min_time:2.000",
                         "QpdfRewrite/min_time:2.000", 1.5);
    reporter.print_ratio("protected / bare page-object edit", "PageObjectEdit/min_time:2.000",
                         "BareObjectEdit/min_time:2.000", 1.5);
    benchmark::Shutdown();
    return 0;
}
