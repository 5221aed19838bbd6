// A form made by another program: pdflatex with hyperref writes UTF-16 names, asks viewers for
// appearances (/NeedAppearances true) and leaves the text field without one. Filled, it must show
// the value in the engine and in poppler; flattened, it must keep what the engine showed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "annotations/annotation_types.h"
#include "form_test_support.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "platform/child_process.h"
#include "support/document_fixture.h"
#include "support/page_pixels.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kSource = R"(\documentclass{article}
\usepackage{hyperref}
\pagestyle{empty}
\begin{document}
\begin{Form}
\TextField[name=nom,width=6cm,height=0.8cm]{Nom :}

\CheckBox[name=accord]{Accord}
\end{Form}
\end{document}
)";

// Runs a program to its end, at most 60 seconds; true when it exited with 0.
bool run(const std::vector<std::string>& arguments) {
    std::vector<std::string> rest = {"60"};
    rest.insert(rest.end(), arguments.begin(), arguments.end());
    auto child = platform::ChildProcess::spawn("/usr/bin/timeout", rest);
    if (!child) return false;
    auto status = child->wait();
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

class LatexForm : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/pdflatex") || !std::filesystem::exists("/usr/bin/pdftoppm")) {
            GTEST_SKIP() << "pdflatex or pdftoppm missing: run scripts/deps.sh";
        }
        std::ofstream(dir_ / "form.tex") << kSource;
        ASSERT_TRUE(run({"/usr/bin/pdflatex", "-no-shell-escape", "-interaction=batchmode", "-halt-on-error",
                         "-output-directory=" + dir_.path().string(), (dir_ / "form.tex").string()}))
            << test::read_file(dir_ / "form.log");
        auto bytes = pdf::read_whole_file(dir_ / "form.pdf");
        ASSERT_TRUE(bytes);
        doc_.emplace(test::open_document(dir_, *bytes, "opened.pdf"));
    }
    test::TempDir dir_;
    std::optional<Document> doc_;
};

TEST_F(LatexForm, FilledNameIsFoundAndShownEverywhere) {
    Document& doc = *doc_;
    ASSERT_EQ(doc.form_field_names(), (std::vector<std::string>{"nom", "accord"}));
    auto before = doc.render_page(0, 612);
    ASSERT_TRUE(before);
    const auto poppler_before = test::poppler_render(dir_, *doc.snapshot_vec());
    ASSERT_TRUE(poppler_before);

    auto filled = doc.fill_field("nom", "Zoé");
    ASSERT_TRUE(filled) << filled.error().full_message();
    auto listed = doc.annotations(0);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->at(0).form->value, "Zoé");
    {
        test::ParsedFile file(doc);
        QPDFObjectHandle normal = file.annotation(0).getKey("/AP").getKey("/N");
        ASSERT_TRUE(normal.isStream());
    }
    auto after = doc.render_page(0, 612);
    ASSERT_TRUE(after);
    // "Zoé" at the field's size covers some seventy pixels of the 612 × 792 page.
    EXPECT_GT(test::differing_share(before->pixels, after->pixels, 4), 0.00005);
    const auto poppler_after = test::poppler_render(dir_, *doc.snapshot_vec());
    ASSERT_TRUE(poppler_after);
    EXPECT_GT(test::differing_share(poppler_before->rgb, poppler_after->rgb, 3), 0.00005);

    // Flattened, the page keeps what the engine showed.
    auto removed = doc.flatten_form_fields();
    ASSERT_TRUE(removed) << removed.error().full_message();
    EXPECT_EQ(*removed, 2u);
    auto flat = doc.render_page(0, 612);
    ASSERT_TRUE(flat);
    EXPECT_LT(test::differing_share(after->pixels, flat->pixels, 4), 0.005);
    test::ParsedFile file(doc);
    EXPECT_FALSE(file.q().getRoot().hasKey("/AcroForm"));
}

}  // namespace
