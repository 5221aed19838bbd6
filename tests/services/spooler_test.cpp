/*
 * Drives a print job step by step against a fake printer and checks what reaches it. Each fixture
 * job owns a FakeDestination, which writes into the fixture's Recorder, so a test can still look
 * at the pages and flags after the job is gone. Repeated calls to step send the faces in order,
 * and one further call ends the document. Other tests hand a face straight to send_face, check the
 * placement arithmetic alone, or try to open a printer that does not exist.
 */
#include "services/spooler.h"

#include <gtest/gtest.h>

#include "support/document_fixture.h"
#include "support/pdf_builder.h"

namespace {

// Records what the job sends instead of printing it.
struct Recorder {
    // Each page holds three bytes per pixel, row by row, so a 30 × 40 page takes 3600 bytes.
    std::vector<std::vector<std::uint8_t>> pages;
    bool finished = false;
    bool dropped = false;
    bool fail_finish = false;
};

class FakeDestination final : public printing::PrintDestination {
public:
    // The recorder is held by reference and written even in the destructor, so it must outlive the
    // destination.
    FakeDestination(Recorder& recorder, std::int32_t w, std::int32_t h) : recorder_(recorder), w_(w), h_(h) {}
    ~FakeDestination() override { recorder_.dropped = true; }
    std::int32_t width() const override { return w_; }
    std::int32_t height() const override { return h_; }
    pdf::Status write_page(const std::vector<std::uint8_t>& rgb) override {
        recorder_.pages.push_back(rgb);
        return {};
    }
    pdf::Status finish() override {
        // A refused end leaves `finished` false, so tests can tell an attempt from a success.
        if (recorder_.fail_finish) return pdf::fail(pdf::AppError::message("L'imprimante n'a pas pu terminer le travail."));
        recorder_.finished = true;
        return {};
    }

private:
    Recorder& recorder_;
    std::int32_t w_, h_;
};

TEST(FacePlacement, FitsAndCentres) {
    struct Case {
        std::int32_t pw, ph;
        std::uint32_t w, h;
        printing::FacePlacement want;
    };
    // The smaller of the two ratios sets the scale, and the spare space is halved. For 1000 × 1400
    // on 4800 × 6600 the ratios are 4.8 and 4.714: the height fills 6600, the width becomes 4714,
    // and (4800 - 4714) / 2 gives x = 43. A zero side on either the page or the face yields the
    // empty placement.
    const Case cases[] = {
        {4800, 6600, 1000, 1400, {43, 0, 4714, 6600}},
        {100, 100, 50, 25, {0, 25, 100, 50}},
        {0, 100, 50, 25, {}},
        {100, 100, 0, 25, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(printing::face_placement(c.pw, c.ph, c.w, c.h), c.want);
    }
}

class SpoolerTest : public testing::Test {
protected:
    // Builds black pages of 60 × 80 points for a 30 × 40 pixel printer: the proportions match, so
    // a face leaves no margin. An empty entry in `faces` stands for a blank side.
    printing::PrintJob job(std::size_t pages, std::vector<std::optional<std::size_t>> faces) {
        test::PdfBuilder builder;
        for (std::size_t i = 0; i < pages; ++i) builder.page(60, 80).rect(0, 0, 60, 80, {0, 0, 0});
        return printing::PrintJob{test::open_document(dir_, builder.bytes()), "Bureau", std::move(faces),
                                  printing::SpoolerJob(std::make_unique<FakeDestination>(recorder_, 30, 40)), 0};
    }
    test::TempDir dir_;
    Recorder recorder_;
};

TEST_F(SpoolerTest, SendsOneFacePerStepThenEndsTheDocument) {
    printing::PrintJob print = job(3, {0, 1, 2, std::nullopt});
    // Four faces need five calls: the first four report progress, and the end of the document is a
    // step of its own.
    for (std::size_t k = 1; k <= 4; ++k) {
        auto outcome = printing::step(print);
        ASSERT_TRUE(std::holds_alternative<printing::StepProgress>(outcome));
        EXPECT_EQ(std::get<printing::StepProgress>(outcome).sent, k);
        EXPECT_EQ(std::get<printing::StepProgress>(outcome).total, 4u);
    }
    EXPECT_FALSE(recorder_.finished);
    EXPECT_TRUE(std::holds_alternative<printing::StepFinished>(printing::step(print)));
    EXPECT_TRUE(recorder_.finished);
    ASSERT_EQ(recorder_.pages.size(), 4u);
    // A black page fills the 30 × 40 page; the blank face is white.
    EXPECT_EQ(recorder_.pages[0][(20 * 30 + 15) * 3], 0);
    EXPECT_EQ(recorder_.pages[3], std::vector<std::uint8_t>(30 * 40 * 3, 255));
    // A further call after the end still answers StepFinished.
    EXPECT_TRUE(std::holds_alternative<printing::StepFinished>(printing::step(print)));
}

TEST_F(SpoolerTest, DroppingAnUnfinishedJobCancelsIt) {
    {
        printing::PrintJob print = job(2, {0, 1});
        ASSERT_TRUE(std::holds_alternative<printing::StepProgress>(printing::step(print)));
    }
    // Leaving the inner scope destroys the job and its destination with one of two faces sent.
    // `dropped` proves the destructor ran, `finished` that no end was requested on the way.
    EXPECT_TRUE(recorder_.dropped);
    EXPECT_FALSE(recorder_.finished);
}

TEST_F(SpoolerTest, ReportsAFailedEnd) {
    recorder_.fail_finish = true;
    printing::PrintJob print = job(1, {0});
    // Sends the single face, so that the next call is the one that reaches finish().
    printing::step(print);
    auto outcome = printing::step(print);
    ASSERT_TRUE(std::holds_alternative<pdf::AppError>(outcome));
    EXPECT_EQ(std::get<pdf::AppError>(outcome).message(), "L'imprimante n'a pas pu terminer le travail.");
}

TEST_F(SpoolerTest, RefusesAFaceOfTheWrongSize) {
    printing::PrintJob print = job(1, {0});
    // A 10 × 10 face at four bytes per pixel needs 400 bytes; 399 is one short and must be refused
    // before anything is written.
    auto sent = printing::send_face(print.spooler, 10, 10, std::vector<std::uint8_t>(399));
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message(), "Face à imprimer incohérente.");
    EXPECT_TRUE(recorder_.pages.empty());
}

TEST_F(SpoolerTest, TurnsALandscapeFaceOntoAPortraitPage) {
    printing::PrintJob print = job(1, {0});
    // 4 × 2 face: its left half red, its right half blue. Turned anticlockwise on the 30 × 40 page,
    // its left half comes at the bottom.
    std::vector<std::uint8_t> face;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool left = x < 2;
            // Four bytes per pixel go in, the last a constant 255, whereas the recorded page has
            // three.
            face.insert(face.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
        }
    }
    ASSERT_TRUE(printing::send_face(print.spooler, 4, 2, face));
    const auto& page = recorder_.pages.at(0);
    // Reads the first colour byte, 255 for red and 0 for blue. Turned, the face is 2 × 4; scaled
    // by 10 it covers 20 × 40 pixels, columns 5 to 24, so column 15 lies well inside it.
    auto pixel = [&](int x, int y) { return page[(static_cast<std::size_t>(y) * 30 + x) * 3]; };
    EXPECT_EQ(pixel(15, 35), 255);  // bottom: red
    EXPECT_EQ(pixel(15, 5), 0);     // top: blue
}

TEST(SpoolerOpen, NamesAPrinterThatIsNotInstalled) {
    // Without a reachable CUPS server the answer is a refusal or "not found"; either names it.
    auto job = printing::SpoolerJob::open({"zoxa-nulle-part"}, "PDF-Zoxa", false);
    ASSERT_FALSE(job);
    EXPECT_NE(job.error().message().find("zoxa-nulle-part"), std::string::npos);
}

}  // namespace
