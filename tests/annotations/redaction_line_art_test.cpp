#include "annotations/redaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotation_test_support.h"
#include "annotations/redaction_operations.h"
#include "redaction_test_support.h"
#include "pdf/content.h"
#include "pdf/file_io.h"
#include "pdf/page_content.h"
#include "platform/child_process.h"
#include "support/content_fixture.h"
#include "support/page_pixels.h"

// Line art under redaction zones: paths crossing a zone keep what lies outside it, drawn as
// before (checked on renders by the engine and by poppler), and nothing of their construction
// inside it is left in the file. Content that cannot be read under a zone stops the redaction.

namespace {

using Zones = std::vector<pdf::Rect>;

std::vector<pdf::PendingRedaction> on_first_page(const Zones& zones) {
    std::vector<pdf::PendingRedaction> out;
    for (const pdf::Rect& zone : zones) out.push_back({0, zone});
    return out;
}

// True when every channel of `pixel` lies within `tolerance` of the range that channel spans in the
// pixels of `image` up to two away from (column, row): the same picture up to anti-aliasing and
// the rounding of edges to whole pixels, which readers do for a lone rectangle (and so for a
// rule or box before the cut) but not for other shapes (a box with a corner cut off).
bool blends_into(test::Pixel pixel, const test::PageImage& image, int column, int row, int tolerance) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
        int low = 255, high = 0;
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const int value = image.pixel(column + dx, row + dy)[channel];
                low = std::min(low, value), high = std::max(high, value);
            }
        }
        if (pixel[channel] < low - tolerance || pixel[channel] > high + tolerance) return false;
    }
    return true;
}

// Renders compared: outside the zones (more than `margin` points away from them, where a cut
// stroke's end may differ by its cap) each render's pixels blend into the other's; inside them
// (one pixel in) the render after is black.
void expect_redacted_render(const test::PageImage& before, const test::PageImage& after, const Zones& zones,
                            double margin, int tolerance) {
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);
    const double pixel = 1 / before.scale;
    int differing = 0, not_black = 0;
    for (int row = 0; row < before.height; ++row) {
        for (int column = 0; column < before.width; ++column) {
            const double x = (column + 0.5) * pixel, y = (before.height - (row + 0.5)) * pixel;
            const test::Pixel was = before.pixel(column, row), got = after.pixel(column, row);
            const bool inside = std::any_of(zones.begin(), zones.end(), [&](const pdf::Rect& z) { return test::strictly_in(z, x, y, pixel); });
            if (inside) {
                if (!test::near(got, {0, 0, 0}, 0) && ++not_black <= 5) ADD_FAILURE() << "not black inside a zone at " << x << ", " << y;
                continue;
            }
            if (test::near(got, was, tolerance)) continue;
            const bool near = std::any_of(zones.begin(), zones.end(), [&](const pdf::Rect& z) { return test::strictly_in(z, x, y, -margin); });
            if (near || (blends_into(got, before, column, row, tolerance) && blends_into(was, after, column, row, tolerance))) continue;
            if (++differing <= 5) {
                ADD_FAILURE() << "changed outside the zones at " << x << ", " << y << ": " << int(was[0]) << " " << int(was[1])
                              << " " << int(was[2]) << " became " << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(not_black, 0);
}

class RedactionLineArt : public testing::Test {
protected:
    // Pixels per point of the renders compared: fine enough that a thin line is several pixels
    // wide, so that a neighbour rounding its edge to whole pixels cannot hide it.
    static constexpr int kScale = 3;

    // Applies the zones to the first page of `file`; compares the renders of the engine and of
    // poppler before and after, and looks for path construction left inside the zones.
    void redact_and_check(const pdf::Bytes& file, const Zones& zones, double margin, int tolerance) {
        Document doc = test::open_document(dir_, file);
        const test::PageImage engine_before = test::engine_render(doc, kScale);
        const auto poppler_before = test::poppler_render(dir_, **doc.snapshot(), 1, 72 * kScale);
        ASSERT_TRUE(poppler_before);
        ASSERT_FALSE(test::PathsInside(zones).of_page(**doc.snapshot(), 0).empty()) << "the fixture has nothing under its zones";

        auto count = annotations::apply_redactions(doc, on_first_page(zones));
        ASSERT_TRUE(count) << count.error().full_message();
        EXPECT_EQ(*count, zones.size());
        const pdf::Bytes after = **doc.snapshot();
        for (const std::string& left : test::PathsInside(zones).of_page(after, 0)) ADD_FAILURE() << "left in a zone: " << left;
        {
            SCOPED_TRACE("engine");
            expect_redacted_render(engine_before, test::engine_render(doc, kScale), zones, margin, tolerance);
        }
        {
            SCOPED_TRACE("poppler");
            const auto poppler_after = test::poppler_render(dir_, after, 1, 72 * kScale);
            ASSERT_TRUE(poppler_after);
            expect_redacted_render(*poppler_before, *poppler_after, zones, margin, tolerance);
        }
    }

    test::TempDir dir_;
};

constexpr const char* kBezierCircle =  // radius 50 around (300, 170)
    "350 170 m 350 197.6 327.6 220 300 220 c 272.4 220 250 197.6 250 170 c "
    "250 142.4 272.4 120 300 120 c 327.6 120 350 142.4 350 170 c h S";

TEST_F(RedactionLineArt, ShapesCrossingZonesKeepWhatLiesOutside) {
    const pdf::Bytes file = test::PdfBuilder()
                                .page(400, 400)
                                // A 150 pt stroked square, its lower-right corner under a zone.
                                .content("0 0 1 RG 2 w 30 230 150 150 re S")
                                // A filled rectangle, its right edge under a zone.
                                .content("1 0 0 rg 240 250 120 120 re f")
                                // A line, its middle under a zone.
                                .content("0 0.5 0 RG 3 w 20 40 m 380 40 l S")
                                // A dashed line: after the zone its dashes go on in step.
                                .content("q 0 g 0 G 2 w [6 4] 0 d 20 80 m 380 80 l S Q")
                                // A Bézier circle, its right side under a zone.
                                .content(std::string("1 0 0 RG 2 w ") + kBezierCircle)
                                // A frame with a hole, filled and stroked, turned by 30° and
                                // scaled: the zone is a parallelogram in its own space.
                                .content("q 0.866 0.5 -0.5 0.866 60 120 cm 1.2 0 0 0.8 0 0 cm 1 0.5 0 rg 0 0 1 RG "
                                         "0 0 70 50 re 15 12 40 26 re B* Q")
                                // A clip given before its path, as some drawing programs write
                                // it: the page less a small square, around every zone. What is
                                // drawn after it must stay clipped as before.
                                .content("q W 0 0 m 0 400 l 400 400 l 400 0 l h 370 10 m 390 10 l 390 30 l 370 30 l h n "
                                         "0 0 1 rg 365 5 30 30 re f Q")
                                .bytes();
    const Zones zones = {{150, 200, 220, 260}, {330, 280, 390, 320}, {150, 25, 200, 55},
                         {100, 70, 137, 90},   {330, 140, 380, 200}, {90, 140, 150, 180}};
    // Cut stroke ends are butt-capped across the line: where a line meets a zone's edge at a
    // slant, the corner of its end may differ within half its width, one pixel plus anti-aliasing.
    redact_and_check(file, zones, 3, 24);
}

// A form draws from the graphics state of its Do: the dash pattern set before it keeps its phase
// across the cut, in the copy of the form this page now draws.
TEST_F(RedactionLineArt, AFormCutKeepsTheDashOfItsDo) {
    test::ContentPdf pdf;
    QPDFObjectHandle form = pdf.form("2 w 0 0 m 300 0 l S 0 20 m 300 20 l S");
    pdf.page({"q 0 0 1 RG [7 3] 2 d 1 0 0 1 40 100 cm /Fm Do Q"}, pdf.resources({{"/XObject", "/Fm", form}}), 400, 200);
    redact_and_check(pdf.bytes(), {{150, 90, 183, 130}}, 3, 24);
}

// A page made by another program: pdflatex draws rules and a framed, coloured box as filled
// rectangles, and a literal circle of Bézier curves under its own positioning matrix.
TEST_F(RedactionLineArt, APdflatexPageKeepsItsRulesAndCurvesOutsideTheZones) {
    if (!std::filesystem::exists("/usr/bin/pdflatex") || !std::filesystem::exists("/usr/bin/pdftoppm")) {
        GTEST_SKIP() << "pdflatex or pdftoppm missing: run scripts/deps.sh";
    }
    std::ofstream(dir_ / "dessin.tex") << R"(\documentclass{article}
\usepackage{color}
\pagestyle{empty}
\begin{document}
\noindent\textcolor{blue}{\rule{10cm}{3pt}}

\vspace{1cm}
\noindent\fcolorbox{green}{yellow}{\parbox[c][3cm]{6cm}{\hfill}}

\vspace{3cm}
\noindent\hspace{5cm}\pdfliteral{q 1 0 0 RG 2 w 60 0 m 60 33.1 33.1 60 0 60 c -33.1 60 -60 33.1 -60 0 c
 -60 -33.1 -33.1 -60 0 -60 c 33.1 -60 60 -33.1 60 0 c S Q}
\end{document}
)";
    auto child = platform::ChildProcess::spawn(
        "/usr/bin/timeout", {"60", "/usr/bin/pdflatex", "-no-shell-escape", "-interaction=batchmode", "-halt-on-error",
                             "-output-directory=" + dir_.path().string(), (dir_ / "dessin.tex").string()});
    ASSERT_TRUE(child);
    auto status = child->wait();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << test::read_file(dir_ / "dessin.log");
    auto file = pdf::read_whole_file(dir_ / "dessin.pdf");
    ASSERT_TRUE(file);

    // Where pdflatex put the drawings: the boxes of their colours on poppler's render.
    const auto render = test::poppler_render(dir_, *file);
    ASSERT_TRUE(render);
    const auto box_of = [&](test::Pixel colour) {
        pdf::Rect box{1e9, 1e9, -1e9, -1e9};
        for (int row = 0; row < render->height; ++row) {
            for (int column = 0; column < render->width; ++column) {
                const float x = column + 0.5f, y = render->height - (row + 0.5f);
                if (!test::near(render->at(x, y), colour, 60)) continue;
                box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x), std::max(box.top, y)};
            }
        }
        return box;
    };
    const pdf::Rect rule = box_of({0, 0, 255}), filled = box_of({255, 255, 0}), circle = box_of({255, 0, 0});
    ASSERT_GT(rule.right - rule.left, 250);
    ASSERT_GT(filled.right - filled.left, 150);
    ASSERT_GT(circle.right - circle.left, 100);
    const float mid_rule = (rule.left + rule.right) / 2, mid_circle = (circle.bottom + circle.top) / 2;
    const Zones zones = {
        {mid_rule - 30, rule.bottom - 10, mid_rule + 30, rule.top + 10},                  // across the rule
        {filled.right - 40, filled.bottom - 20, filled.right + 20, filled.bottom + 30},  // the box's corner
        {circle.right - 25, mid_circle - 30, circle.right + 10, mid_circle + 30},        // the circle's side
    };
    redact_and_check(*file, zones, 3, 24);
}

TEST_F(RedactionLineArt, ContentThatCannotBeReadUnderAZoneStopsTheRedaction) {
    // A form whose data no reader can decode, drawn at (50, 50) in a 100 pt box; a page whose own
    // content cannot be decoded.
    const auto unreadable_form = [](test::ContentPdf& pdf, const char* filter) {
        QPDFObjectHandle form = pdf.form("");
        form.replaceStreamData("not content at all", QPDFObjectHandle::newName(filter), QPDFObjectHandle::newNull());
        form.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 100, 100)));
        return pdf.resources({{"/XObject", "/Fm", form}, {"/Font", "/F1", pdf.helvetica()}});
    };
    const std::string drawn = "BT /F1 12 Tf 10 250 Td (Secret) Tj ET q 1 0 0 1 50 50 cm /Fm Do Q";
    const auto form_file = [&](const char* filter) {
        test::ContentPdf pdf;
        pdf.page({"0 0 1 rg 0 0 10 10 re f"}, pdf.resources({}), 300, 300);
        pdf.page({drawn}, unreadable_form(pdf, filter), 300, 300);
        return pdf.bytes();
    };
    const auto page_file = [&] {
        test::ContentPdf pdf;
        pdf.page({drawn}, unreadable_form(pdf, "/FlateDecode"), 300, 300);
        pdf.page({"0 0 1 rg 0 0 10 10 re f"}, pdf.resources({}), 300, 300);
        QPDFObjectHandle contents = QPDFPageDocumentHelper(pdf.q()).getAllPages()[1].getObjectHandle().getKey("/Contents");
        contents.replaceStreamData("0 0 1 rg 0 0 10 10 re f", QPDFObjectHandle::newName("/Inconnu"), QPDFObjectHandle::newNull());
        return pdf.bytes();
    };
    const std::string error_on_2 = "contenu illisible sous une zone en page(s) 2 (ses tracés resteraient dans le fichier)";
    const struct Case {
        const char* name;
        pdf::Bytes file;
        std::vector<pdf::PendingRedaction> zones;
        std::string error;             // empty: the redaction succeeds,
        std::string second_page_has;   // and the second page's content then holds this
        std::string second_page_lacks; // but not this
    } cases[] = {
        {"a filter nobody has, the form partly under the zone", form_file("/Inconnu"), {{1, {100, 100, 200, 200}}}, error_on_2},
        {"damaged Flate data, the form partly under the zone", form_file("/FlateDecode"), {{1, {100, 100, 200, 200}}}, error_on_2},
        {"the form wholly inside the zone goes", form_file("/FlateDecode"), {{1, {40, 40, 160, 160}}}, "", "Tj", "Do"},
        {"the form clear of the zone stays", form_file("/FlateDecode"), {{1, {0, 240, 100, 270}}}, "", "Do", "Tj"},
        {"pages 1 and 2 both", page_file(), {{0, {100, 100, 200, 200}}, {1, {5, 5, 50, 50}}},
         "contenu illisible sous une zone en page(s) 1, 2 (ses tracés resteraient dans le fichier)"},
        {"a zone over the whole unreadable page empties it", page_file(), {{1, {-10, -10, 400, 400}}}, "", "", "re"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc = test::open_document(dir_, c.file);
        const pdf::Bytes before = **doc.snapshot();
        auto count = annotations::apply_redactions(doc, c.zones);
        if (!c.error.empty()) {
            ASSERT_FALSE(count);
            EXPECT_EQ(count.error().message(), c.error);
            EXPECT_EQ(**doc.snapshot(), before);
            EXPECT_TRUE(doc.undo_stack().empty());
            continue;
        }
        ASSERT_TRUE(count) << count.error().full_message();
        EXPECT_EQ(*count, c.zones.size());
        const std::string content = test::page_content(**doc.snapshot(), 1);
        EXPECT_NE(content.find(c.second_page_has), std::string::npos) << content;
        EXPECT_EQ(content.find(c.second_page_lacks), std::string::npos) << content;
    }
}

}  // namespace
