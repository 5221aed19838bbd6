// Image recompression and text recognition beside the tools a user would reach for otherwise:
//   CompressLight   Document::compress_images with Léger on 20 pages, each a distinct 3000 × 2000
//                   JPEG shown at 720 × 480 points (undone between runs, untimed)
//   GsEbook         Ghostscript's pdfwrite with /ebook (150 ppi as well) on the same file
//   OcrParallel     a 16-page scan recognised by one Tesseract child per core
//   OcrOneByOne     the same job with one child at a time: the same command page after page
//   BareTesseract/N the same Tesseract command on the 16 page images pdftoppm made, N at once and
//                   nothing else: 8 against 1 is the best the job could reach on this machine at
//                   this moment (other work on the machine slows the eight more than the one)
// The sizes of both compressed files are printed as counters.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "bench_support.h"
#include "organise/documents_building.h"
#include "platform/child_process.h"
#include "platform/jpeg_codec.h"
#include "services/compress.h"
#include "services/compress_document.h"
#include "services/ocr_job.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

// A photograph-like picture: soft waves, a per-picture tint and grain, different on every page.
std::string photo_jpeg(int seed) {
    constexpr int kWidth = 3000, kHeight = 2000;
    std::vector<std::uint8_t> samples(std::size_t(kWidth) * kHeight * 3);
    // The three xorshift steps below would stay at zero from a zero state. The seeds used here, 0
    // to 19, start between 2463534242 and 2463684703, so the 32-bit sum neither wraps nor reaches
    // zero.
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed) * 7919u;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The seed stretches both wavelengths, so each picture has its own pattern and no two
            // streams in the file are alike.
            const float wave = std::sin(x / (41.0f + seed)) * std::cos(y / (57.0f + 2 * seed));
            for (int c = 0; c < 3; ++c) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // The grain runs from -12 to 12 and the waves add at most 100 either way, so
                // values stay between 16 and 240 and the clamp only guards later changes to these
                // factors.
                const float v = 128 + 70 * wave + 30 * std::sin((x + y) / (90.0f + 10 * c)) + float(noise % 25) - 12;
                samples[(std::size_t(y) * kWidth + x) * 3 + c] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
        }
    }
    auto jpeg = platform::encode_jpeg({kWidth, kHeight, 3, std::move(samples)}, 92);
    if (!jpeg) std::abort();
    return std::string(jpeg->begin(), jpeg->end());
}

// Twenty one-picture pages written to disk with qpdf, the common input of CompressLight and
// GsEbook.
struct PhotoFile {
    test::TempDir dir;
    std::filesystem::path path;
    PhotoFile() {
        QPDF q;
        q.emptyPDF();
        for (int i = 0; i < 20; ++i) {
            QPDFObjectHandle image = q.makeIndirectObject(QPDFObjectHandle::newStream(&q, photo_jpeg(i)));
            image.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            // Width, height, colour space and depth must agree with what photo_jpeg encodes, since
            // they are set by hand here.
            image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(3000));
            image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(2000));
            image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
            image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            // The stream already holds JPEG bytes; this entry tells readers to decode them as
            // such.
            image.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
            QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 720 480] >>");
            page.replaceKey("/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
            // getKey returns a handle on the same dictionary, so the image lands in the page's own
            // resources and not in a copy.
            page.getKey("/Resources").getKey("/XObject").replaceKey("/Im", image);
            // An image fills the unit square, which the matrix scales to the whole page: 3000
            // pixels over 720 points (10 inches) is 300 ppi, twice the 150 ppi the recompression
            // aims at.
            page.replaceKey("/Contents", q.makeIndirectObject(QPDFObjectHandle::newStream(&q, "q 720 0 0 480 0 0 cm /Im Do Q")));
            QPDFPageDocumentHelper(q).addPage(QPDFPageObjectHelper(q.makeIndirectObject(page)), false);
        }
        path = dir / "photos.pdf";
        QPDFWriter writer(q, path.c_str());
        writer.write();
        std::fprintf(stderr, "photos: 20 pages, %.1f MB\n", std::filesystem::file_size(path) / 1048576.0);
    }
};

PhotoFile& photos() {
    // Built by the first caller and never destroyed. Both benchmarks call it ahead of their loop,
    // so making the pictures is not timed.
    static PhotoFile* f = new PhotoFile();
    return *f;
}

void CompressLight(benchmark::State& state) {
    auto doc = Document::open(photos().path);
    if (!doc) return state.SkipWithError("open failed");
    std::uint64_t after = 0;
    for (auto _ : state) {
        auto sizes = services::compress_images(*doc, compress::CompressPreset::Light);
        // The pair holds the size before, then after. A result that is not smaller counts as a
        // failure, so a run that recompressed nothing cannot pass for a fast one.
        if (!sizes || sizes->second >= sizes->first) return state.SkipWithError("compression failed");
        after = sizes->second;
        state.PauseTiming();
        // Puts the original pictures back, so that the next iteration does not start from images
        // already reduced.
        if (!doc->undo()) state.SkipWithError("undo failed");
        state.ResumeTiming();
    }
    state.counters["bytes_before"] = static_cast<double>(std::filesystem::file_size(photos().path));
    state.counters["bytes_after"] = static_cast<double>(after);
}

void GsEbook(benchmark::State& state) {
    // Each run overwrites the same output, so the counter below gives the size left by the last
    // one.
    const std::string out = (photos().dir / "gs-ebook.pdf").string();
    for (auto _ : state) {
        if (!bench::run_program({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                 "-dPDFSETTINGS=/ebook", "-o", out, photos().path.string()}))
            return state.SkipWithError("gs failed");
    }
    state.counters["bytes_after"] = static_cast<double>(std::filesystem::file_size(out));
}

// Text pages turned into pictures and bound again as a PDF, so the recognition has only pixels to
// read. The page images stay in the folder because BareTesseract reads them directly.
struct ScanFile {
    test::TempDir dir;
    // Optional because the file it opens exists only once the constructor body has made it.
    std::optional<Document> doc;
    ScanFile() {
        test::PdfBuilder builder;
        const char* lines[] = {"Le château dans la forêt se dresse au-dessus du village.",
                               "Il est déjà midi et les cloches sonnent encore.",
                               "Les élèves lisent à voix haute une page d'histoire.",
                               "Une lettre arrive chaque matin avec des nouvelles fraîches.",
                               "Le marché ouvre ses portes à sept heures précises."};
        for (int p = 0; p < 16; ++p) {
            builder.page(595, 842);
            // The page number shifts the starting sentence: page index 1 begins with the second
            // one. The twentieth line sits at 780 - 36 × 19 = 96 points, still on the page.
            for (int l = 0; l < 20; ++l) builder.text(lines[(l + p) % 5], 60, 780 - 36.0 * l, 13);
        }
        const auto source = builder.write(dir / "source.pdf");
        if (!bench::run_program({"pdftoppm", "-r", "300", "-png", source.string(), (dir / "scan").string()})) std::abort();
        std::vector<std::filesystem::path> pngs;
        // pdftoppm pads page numbers to the width of the last one, hence two digits for 16 pages:
        // scan-01.png to scan-16.png. A scan of 100 pages or more would need three.
        for (int p = 1; p <= 16; ++p) pngs.push_back(dir / fmt::format("scan-{:02}.png", p));
        if (!organise::images_to_pdf(pngs, dir / "scan.pdf")) std::abort();
        auto opened = Document::open(dir / "scan.pdf");
        if (!opened) std::abort();
        doc.emplace(std::move(*opened));
    }
};

ScanFile& scan() {
    static ScanFile* f = new ScanFile();
    return *f;
}

// Drives a fresh OcrJob per iteration by calling step until it reports done or failed; `parallel`
// is the only difference between the two benchmarks that call it.
void recognise(benchmark::State& state, std::size_t parallel) {
    auto tesseract = ocr::find_tesseract();
    // Checked before scan() is called, so a machine without Tesseract does not build the scan for
    // nothing.
    if (!tesseract) return state.SkipWithError("tesseract is not installed");
    std::vector<std::size_t> pages(16);
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i] = i;
    const Document& doc = *scan().doc;  // made before the clock starts
    std::size_t words = 0;
    for (auto _ : state) {
        ocr::OcrJob job(*tesseract, "fra", 300, pages, parallel);
        for (;;) {
            ocr::OcrStep step = job.step(doc);
            if (std::holds_alternative<ocr::OcrFailed>(step)) return state.SkipWithError("tesseract failed");
            if (std::holds_alternative<ocr::OcrDone>(step)) break;
            // Neither done nor failed: waits 2 ms before asking again, so that polling does not
            // take a core from the recognition.
            usleep(2000);
        }
        words = job.word_count();
    }
    state.counters["words"] = static_cast<double>(words);
}

// Keeps up to `at_once` children running over the 16 images, starting another as soon as one is
// seen to have ended.
void BareTesseract(benchmark::State& state) {
    auto tesseract = ocr::find_tesseract();
    if (!tesseract) return state.SkipWithError("tesseract is not installed");
    const std::size_t at_once = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path dir = scan().dir / "bare";
    std::filesystem::create_directories(dir);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        // Any inherited limit is dropped before ours is added, since with two entries of the same
        // name the child might read the old one.
        if (!std::string_view(*entry).starts_with("OMP_THREAD_LIMIT=")) environment.emplace_back(*entry);
    }
    // One OpenMP thread per child, so that N children mean N busy threads and the runs at 8 and at
    // 1 compare fairly.
    environment.emplace_back("OMP_THREAD_LIMIT=1");
    for (auto _ : state) {
        std::vector<platform::ChildProcess> running;
        int next = 1;
        // Runs on after the last image is started, until the last child has ended; otherwise the
        // slowest pages would escape the clock.
        while (next <= 16 || !running.empty()) {
            for (std::size_t i = 0; i < running.size();) {
                if (auto status = running[i].poll()) {
                    if (*status != 0) return state.SkipWithError("tesseract failed");
                    // Erasing moves the next child into position i, so the index advances only
                    // when nothing was removed.
                    running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    ++i;
                }
            }
            // Fills the free places: with 8 at once the first pass starts images 1 to 8, and image
            // 9 waits for one of them to end.
            while (running.size() < at_once && next <= 16) {
                platform::SpawnOptions options;
                options.null_input = true;
                options.output_file = "/dev/null";
                options.error_file = "/dev/null";
                options.environment = environment;
                const std::string image = (scan().dir / fmt::format("scan-{:02}.png", next)).string();
                const std::string base = (dir / fmt::format("page-{}", next)).string();
                // The "tsv" argument makes Tesseract write its result to a file named after
                // `base`, so sending its output to /dev/null loses nothing.
                auto child = platform::ChildProcess::spawn(*tesseract, {image, base, "-l", "fra", "--psm", "3", "tsv"},
                                                           std::move(options));
                if (!child) return state.SkipWithError("tesseract did not start");
                running.push_back(std::move(*child));
                ++next;
            }
            usleep(2000);
        }
    }
}

// hardware_concurrency may return 0 when the count is unknown; at least one child is then still
// allowed.
void OcrParallel(benchmark::State& state) { recognise(state, std::max(1u, std::thread::hardware_concurrency())); }
void OcrOneByOne(benchmark::State& state) { recognise(state, 1); }

BENCHMARK(CompressLight)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
// Wall-clock time is needed here, as the work happens in a child process whose processor time is
// not counted in this one's.
BENCHMARK(GsEbook)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(OcrParallel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(OcrOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// The arguments become state.range(0): first 8 images at once, then 1.
BENCHMARK(BareTesseract)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
