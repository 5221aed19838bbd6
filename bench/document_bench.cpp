// One edit transaction on each road on a large document, beside what the engine and qpdf need for
// the same file on their own:
//   EngineSave       PDFium serialises the file to memory (reference of the engine road)
//   QpdfRewrite      qpdf reads and writes the file anew (reference of the object-model road)
//   EngineRoadEdit   one transaction rotating a page through the engine
//   ObjectModelEdit  one transaction setting a document-information entry through qpdf
// After the runs the ratios of each road to its reference are printed.

#include <cstdio>
#include <random>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "bench_ratio.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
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

BENCHMARK(EngineSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QpdfRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EngineRoadEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ObjectModelEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

[[maybe_unused]] const bool registered = bench::register_ratio({"engine road / PDFium save", "EngineRoadEdit/min_time:2.000",
                                               "EngineSave/min_time:2.000", 1.2}) &&
                        bench::register_ratio({"object-model road / qpdf rewrite", "ObjectModelEdit/min_time:2.000",
                                               "QpdfRewrite/min_time:2.000", 1.5});

}  // namespace
