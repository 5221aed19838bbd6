// Forms made by another program: pdflatex with hyperref writes UTF-16 names, asks viewers for
// appearances (/NeedAppearances true) and leaves the text field without one. Filled, it must show
// the value in the engine and in poppler; flattened, it must keep what the engine showed. Its
// radio group is three fields of one name, each button with an appearance for its own choice only
// and no state at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "annotations/markup_operations.h"
#include "form_test_support.h"
#include "forms/form_operations.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "platform/child_process.h"
#include "support/document_fixture.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"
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

constexpr const char* kRadioSource = R"(\documentclass{article}
\usepackage{hyperref}
\pagestyle{empty}
\begin{document}
\begin{Form}
\ChoiceMenu[radio,name=repas,default=viande]{Repas :}{Viande=viande,Poisson=poisson,V\'eg\'e=vege}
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
        if (!std::filesystem::exists("/usr/bin/pdflatex") || !std::filesystem::exists("/usr/bin/pdftoppm") ||
            !std::filesystem::exists("/usr/bin/qpdf")) {
            GTEST_SKIP() << "pdflatex, pdftoppm or qpdf missing: run scripts/deps.sh";
        }
        compile(kSource);
    }
    void compile(const char* source) {
        std::ofstream(dir_ / "form.tex") << source;
        ASSERT_TRUE(run({"/usr/bin/pdflatex", "-no-shell-escape", "-interaction=batchmode", "-halt-on-error",
                         "-output-directory=" + dir_.path().string(), (dir_ / "form.tex").string()}))
            << test::read_file(dir_ / "form.log");
        auto bytes = pdf::read_whole_file(dir_ / "form.pdf");
        ASSERT_TRUE(bytes);
        doc_.emplace(test::open_document(dir_, *bytes, "opened.pdf"));
    }
    // What another program prints when it reads `file`: the command's standard error, or its
    // standard output with `output`.
    std::string other_reader(const pdf::Bytes& file, const std::string& command, bool output = false) {
        const auto input = dir_ / "lu.pdf";
        std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        const auto said = dir_ / "lecteur.txt";
        // Our own temporary paths, quoted; nothing from outside reaches the shell.
        const std::string line = command + " '" + input.string() + "'" + (output ? " - 2>/dev/null >'" : " 2>'") +
                                 said.string() + "'" + (output ? "" : " >/dev/null");
        EXPECT_EQ(std::system(line.c_str()), 0) << line;
        return test::read_file(said);
    }
    test::TempDir dir_;
    std::optional<Document> doc_;
};

TEST_F(LatexForm, FilledNameIsFoundAndShownEverywhere) {
    Document& doc = *doc_;
    ASSERT_EQ(forms::form_field_names(doc), (std::vector<std::string>{"nom", "accord"}));
    auto before = doc.render_page(0, 612);
    ASSERT_TRUE(before);
    const auto poppler_before = test::poppler_render(dir_, *doc.snapshot_vec());
    ASSERT_TRUE(poppler_before);

    auto filled = forms::fill_field(doc, "nom", "Zoé");
    ASSERT_TRUE(filled) << filled.error().full_message();
    auto listed = annotations::annotations(doc, 0);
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
    auto removed = forms::flatten_form_fields(doc);
    ASSERT_TRUE(removed) << removed.error().full_message();
    EXPECT_EQ(*removed, 2u);
    auto flat = doc.render_page(0, 612);
    ASSERT_TRUE(flat);
    EXPECT_LT(test::differing_share(after->pixels, flat->pixels, 4), 0.005);
    test::ParsedFile file(doc);
    EXPECT_FALSE(file.q().getRoot().hasKey("/AcroForm"));
}

// Choosing "Poisson": every button says its state as a name, so poppler reads the file without a
// word, and the two buttons left unchosen still show after flattening.
TEST_F(LatexForm, RadioChoiceIsWrittenAsNamesAndFlattenedWithEveryButton) {
    compile(kRadioSource);
    Document& doc = *doc_;
    auto listed = annotations::annotations(doc, 0);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 3u);
    std::vector<pdf::Rect> buttons;
    for (const auto& record : *listed) buttons.push_back(record.rect);
    EXPECT_TRUE((*listed)[0].form->checked);  // the default, "viande"

    auto chosen = forms::set_field_value(doc, 0, 1, "true");
    ASSERT_TRUE(chosen) << chosen.error().full_message();
    listed = annotations::annotations(doc, 0);
    ASSERT_TRUE(listed);
    EXPECT_EQ(((std::vector<bool>{(*listed)[0].form->checked, (*listed)[1].form->checked, (*listed)[2].form->checked})),
              (std::vector<bool>{false, true, false}));
    // The engine draws the page (and, asked for appearances, would write a state of its own).
    test::engine_render(doc);
    ASSERT_TRUE(annotations::add_note(doc, 0, {20, 20, 38, 38}, "vu", {255, 128, 0}));

    const pdf::Bytes saved = *doc.snapshot_vec();
    const std::string qdf = other_reader(saved, "qpdf --qdf --object-streams=disable", true);
    EXPECT_NE(qdf.find("/AS /Off"), std::string::npos);
    EXPECT_EQ(qdf.find("/AS ("), std::string::npos);
    EXPECT_EQ(qdf.find("/V ("), std::string::npos);
    EXPECT_EQ(other_reader(saved, "pdftoppm -r 36 -singlefile"), "");

    const auto blank = test::poppler_render(dir_, test::PdfBuilder().page(612, 792).bytes());
    ASSERT_TRUE(blank);
    auto removed = forms::flatten_form_fields(doc);
    ASSERT_TRUE(removed) << removed.error().full_message();
    EXPECT_EQ(*removed, 3u);
    const auto flat = test::poppler_render(dir_, *doc.snapshot_vec());
    ASSERT_TRUE(flat);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        std::size_t drawn = 0;
        for (float x = buttons[i].left; x <= buttons[i].right; x += 1) {
            for (float y = buttons[i].bottom; y <= buttons[i].top; y += 1) {
                drawn += test::near(flat->at(x, y), blank->at(x, y), 40) ? 0 : 1;
            }
        }
        EXPECT_GT(drawn, 10u);
    }
}

}  // namespace
