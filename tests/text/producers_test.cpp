// Editing paragraphs of documents that five other programs made: pdflatex (Type 1 Times),
// xelatex (CID CFF Linux Libertine), lualatex (CID CFF Latin Modern), groff with ps2pdf (Type 1C
// Times) and LibreOffice Writer (TrueType Liberation Serif, a white box behind every line). Each
// document is made once, at test time, and every result is read back with readers we did not
// write: poppler (pdftotext, pdffonts, pdftoppm), mutool and ImageMagick's compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include <qpdf/QPDF.hh>

#include "pdf/file_io.h"
#include "platform/utf8.h"
#include "support/document_fixture.h"
#include "text/text_block_operations.h"
#include "text_fixtures.h"

namespace {

using test::command_output;

// Two justified paragraphs whose long words the typesetters hyphenate at the ends of lines.
constexpr const char* kFirstParagraph =
    "Typesetting systems break long paragraphs into lines of equal measure, stretching the interword spaces so "
    "that every line but the last reaches the right margin. Hyphenation lets the program divide unusually long "
    "words such as incomprehensibilities, characteristically, internationalization and institutionalization "
    "across two lines whenever the spacing would otherwise become too loose.";
constexpr const char* kSecondParagraph =
    "A second paragraph follows the first one with the same indentation and measure. Editors that change a "
    "single word of such a paragraph must leave everything else exactly where the typesetter placed it, "
    "including the hyphenated words, representations, and counterrevolutionaries near the ends of lines.";

bool installed(const std::string& program) {
    return !command_output("command -v " + program + " 2>/dev/null").empty();
}

std::string latex_source(const std::string& font_setup) {
    return "\\documentclass[11pt]{article}\n" + font_setup +
           "\\usepackage[a4paper,margin=1.4in]{geometry}\n\\pagestyle{empty}\n\\begin{document}\n" +
           kFirstParagraph + "\n\n" + kSecondParagraph + "\n\\end{document}\n";
}

std::string fodt_source() {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph">
   <style:paragraph-properties fo:text-align="justify" fo:text-indent="0.5in"/>
   <style:text-properties style:font-name="Liberation Serif" fo:font-family="'Liberation Serif'" fo:font-size="12pt" fo:background-color="#ffffff"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p text:style-name="P1">)") +
           kFirstParagraph + R"(</text:p>
  <text:p text:style-name="P1">)" + kSecondParagraph + R"(</text:p>
 </office:text></office:body>
</office:document>
)";
}

struct Producer {
    std::string name;
    std::string program;  // what must be installed
    std::string file;     // the PDF it makes in the fixture folder
    std::function<std::string(const std::filesystem::path&)> make;  // the shell command
};

void PrintTo(const Producer& producer, std::ostream* out) { *out << producer.name; }

std::vector<Producer> producers() {
    const auto tex = [](const std::string& engine, const std::string& stem, const std::string& fonts) {
        return [=](const std::filesystem::path& dir) {
            std::ofstream(dir / (stem + ".tex")) << latex_source(fonts);
            return "timeout 240 " + engine + " -no-shell-escape -interaction=batchmode -halt-on-error " + stem + ".tex";
        };
    };
    return {
        {"pdflatex", "pdflatex", "pdftimes.pdf", tex("pdflatex", "pdftimes", "\\usepackage{times}\n")},
        {"xelatex", "xelatex", "xelibertine.pdf",
         tex("xelatex", "xelibertine", "\\usepackage{fontspec}\n\\setmainfont{Linux Libertine O}\n")},
        {"lualatex", "lualatex", "lualm.pdf", tex("lualatex", "lualm", "")},
        {"groff", "groff", "groff.pdf",
         [](const std::filesystem::path& dir) {
             std::ofstream(dir / "groff.ms") << ".ll 5.5i\n.PP\n"
                                             << kFirstParagraph << "\n.PP\n"
                                             << kSecondParagraph << "\n";
             return std::string("groff -ms -Tps groff.ms > groff.ps && ps2pdf groff.ps groff.pdf");
         }},
        {"libreoffice", "soffice", "letter.pdf",
         [](const std::filesystem::path& dir) {
             std::ofstream(dir / "letter.fodt") << fodt_source();
             return std::string("HOME=\"$PWD\" timeout 240 soffice --headless --convert-to pdf letter.fodt");
         }},
    };
}

// The documents, made once for the whole test program.
class Documents {
public:
    static Documents& get() {
        static Documents documents;
        return documents;
    }
    // The file `producer` made; empty when the producer is not installed.
    std::optional<std::filesystem::path> file(const Producer& producer) {
        if (!made_.contains(producer.name)) {
            std::optional<std::filesystem::path> path;
            if (installed(producer.program)) {
                const std::string command = producer.make(dir_.path());
                command_output("cd '" + dir_.path().string() + "' && (" + command + ") >/dev/null 2>&1");
                if (std::filesystem::exists(dir_ / producer.file)) path = dir_ / producer.file;
            }
            made_[producer.name] = path;
        }
        return made_[producer.name];
    }

private:
    test::TempDir dir_;
    std::map<std::string, std::optional<std::filesystem::path>> made_;
};

// A line as mutool reads it: baseline and left from its first character's origin (points from
// the page's top), right from its last visible character's box.
struct SeenLine {
    std::string text;
    double baseline = 0, left = 0, right = 0;
};

std::vector<SeenLine> seen_lines(const std::filesystem::path& path) {
    const std::string xml = command_output("mutool draw -q -F stext -o - '" + path.string() + "' 1 2>/dev/null");
    const std::regex chr(
        R"re(<char quad="([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) [^"]*" x="([-\d.]+)" y="([-\d.]+)"[^>]* c="([^"]*)")re");
    std::vector<SeenLine> lines;
    std::size_t at = 0;
    while ((at = xml.find("<line ", at)) != std::string::npos) {
        const std::size_t end = xml.find("</line>", at);
        const std::string body = xml.substr(at, end - at);
        at = end;
        SeenLine line;
        bool first = true;
        for (std::sregex_iterator it(body.begin(), body.end(), chr), stop; it != stop; ++it) {
            const std::string c = (*it)[7].str();
            if (first) {
                line.left = std::stod((*it)[5].str());
                line.baseline = std::stod((*it)[6].str());
                first = false;
            }
            if (c != " ") line.right = std::stod((*it)[3].str());
            line.text += c == "&amp;" ? "&" : c;
        }
        if (first) continue;
        // Words far apart on one baseline are one line of a justified paragraph.
        if (!lines.empty() && std::abs(lines.back().baseline - line.baseline) < 0.5) {
            lines.back().text += " " + line.text;
            lines.back().right = line.right;
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

// The lines (from mutool) from the one that holds `first_words` down to the first wide gap (the
// paragraphs of these documents are apart by their indent only: the next ones come too).
std::vector<SeenLine> paragraph_lines(const std::vector<SeenLine>& lines, const std::string& first_words) {
    std::vector<SeenLine> out;
    for (const SeenLine& line : lines) {
        if (out.empty() && line.text.find(first_words) == std::string::npos) continue;
        const double step = out.size() >= 2 ? out[1].baseline - out[0].baseline : 20;
        if (!out.empty() && line.baseline - out.back().baseline > 2.5 * step) break;
        out.push_back(line);
    }
    return out;
}

// The file's first page rendered by pdftoppm at 100 dpi, as a PNG beside it.
std::string rendered(const std::filesystem::path& pdf) {
    command_output("pdftoppm -r 100 -f 1 -l 1 -singlefile -png '" + pdf.string() + "' '" + pdf.string() + "'");
    return pdf.string() + ".png";
}

// ImageMagick's geometry of a rectangle given in page points from the top-left corner.
std::string pixels(const std::array<double, 4>& r) {
    const auto px = [](double points) { return std::to_string(static_cast<long>(points * 100 / 72)); };
    return px(r[2] - r[0]) + "x" + px(r[3] - r[1]) + "+" + px(r[0]) + "+" + px(r[1]);
}

// The fraction of the page's pixels that differ between the two renders (compare with a fuzz of
// 10 %), with the given rectangles (page points from the top-left corner) painted out in both.
double render_difference(const std::filesystem::path& a, const std::filesystem::path& b,
                         const std::vector<std::array<double, 4>>& masks = {}) {
    std::string draw;
    for (const auto& r : masks) draw += " -region " + pixels(r) + " -fill black -colorize 100";
    std::vector<std::string> pictures;
    for (const auto& pdf : {a, b}) {
        pictures.push_back(rendered(pdf));
        if (!draw.empty()) command_output("convert '" + pictures.back() + "'" + draw + " '" + pictures.back() + "'");
    }
    const std::string differing =
        command_output("compare -metric AE -fuzz 10% '" + pictures[0] + "' '" + pictures[1] + "' null: 2>&1");
    std::istringstream dims(command_output("identify -format '%w %h' '" + pictures[0] + "'"));
    double w = 0, h = 0;
    dims >> w >> h;
    return w * h > 0 ? std::stod(differing) / (w * h) : 1.0;
}

// The share of dark pixels in a rectangle (page points from the top-left corner) of the render.
double ink_share(const std::filesystem::path& pdf, const std::array<double, 4>& r) {
    return std::stod(command_output("convert '" + rendered(pdf) + "' -crop " + pixels(r) +
                                    " +repage -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info:"));
}

// How many fonts and graphics states the first page's resources name.
std::pair<std::size_t, std::size_t> resource_counts(const std::filesystem::path& path) {
    QPDF q;
    q.processFile(path.c_str());
    QPDFObjectHandle page = q.getAllPages().front();
    QPDFObjectHandle resources = page.getKey("/Resources");
    const auto count = [&](const char* key) {
        QPDFObjectHandle entries = resources.getKey(key);
        return entries.isDictionary() ? entries.getKeys().size() : std::size_t{0};
    };
    return {count("/Font"), count("/ExtGState")};
}

// pdffonts' table without the object numbers.
std::string font_table(const std::filesystem::path& path) {
    std::istringstream lines(command_output("pdffonts '" + path.string() + "'"));
    std::string line, out;
    while (std::getline(lines, line)) out += line.substr(0, std::min<std::size_t>(line.size(), 87)) + "\n";
    return out;
}

std::string normalised_text(const std::filesystem::path& path) {
    std::string text = command_output("pdftotext '" + path.string() + "' -");
    std::string out;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

class ProducedDocuments : public testing::TestWithParam<Producer> {
protected:
    void SetUp() override {
        if (!installed("pdftotext") || !installed("mutool") || !installed("compare")) {
            GTEST_SKIP() << "poppler, mutool or ImageMagick missing: run scripts/deps.sh";
        }
        const auto file = Documents::get().file(GetParam());
        if (!file) GTEST_SKIP() << GetParam().name << " is not installed: run scripts/deps.sh";
        original_ = *file;
        auto bytes = pdf::read_whole_file(original_);
        ASSERT_TRUE(bytes);
        doc_.emplace(test::open_document(dir_, *bytes, "opened.pdf"));
        height_ = doc_->page_size(0).value().height;
        width_ = doc_->page_size(0).value().width;
    }

    // The paragraph whose first line holds `words`, read at that line's middle.
    pdf::TextBlock paragraph(const std::string& words) {
        for (const SeenLine& line : seen_lines(saved("look.pdf"))) {
            if (line.text.find(words) == std::string::npos) continue;
            return test::block_at(*doc_, 0, static_cast<float>((line.left + line.right) / 2),
                                  static_cast<float>(height_ - line.baseline + 2));
        }
        throw std::runtime_error("no line holds " + words);
    }

    std::filesystem::path saved(const std::string& name) {
        return test::write_file(dir_, *doc_->snapshot().value(), name);
    }

    test::TempDir dir_;
    std::filesystem::path original_;
    std::optional<Document> doc_;
    float height_ = 0, width_ = 0;
};

TEST_P(ProducedDocuments, TypingALetterAndErasingItChangesNothing) {
    for (int round = 0; round < 2; ++round) {
        for (const std::string first : {"Typesetting systems", "A second paragraph"}) {
            const pdf::TextBlock block = paragraph(first);
            pdf::RichText text = pdf::RichText::from_spans(block.spans);
            const std::string as_read = text.text;
            const pdf::CharStyle typed = text.styles.at(text.styles.size() / 2);
            text.set_text(as_read.substr(0, as_read.size() / 2) + "x" + as_read.substr(as_read.size() / 2), typed);
            text.set_text(as_read, typed);
            auto committed = text::commit_paragraph(*doc_, block, text.to_spans(), block.align);
            ASSERT_TRUE(committed) << committed.error().message();
        }
    }
    const auto after = saved("identity.pdf");
    EXPECT_LE(render_difference(original_, after), 0.002);
    EXPECT_EQ(command_output("pdftotext -layout '" + after.string() + "' -"),
              command_output("pdftotext -layout '" + original_.string() + "' -"));
    EXPECT_EQ(font_table(after), font_table(original_));
}

TEST_P(ProducedDocuments, ALineEndHyphenReadsAsTheCutOfItsWord) {
    for (const std::string first : {"Typesetting systems", "A second paragraph"}) {
        const pdf::TextBlock block = paragraph(first);
        std::vector<SeenLine> seen;  // the block's lines
        for (const SeenLine& line : seen_lines(original_)) {
            const double y = height_ - line.baseline;
            if (y >= block.bounds.bottom && y <= block.bounds.top) seen.push_back(line);
        }
        const std::u32string text = platform::utf8_to_utf32(pdf::RichText::from_spans(block.spans).text);
        for (const char32_t c : text) {
            EXPECT_FALSE(c < 0x20 || c == 0xFFFD || c == U'?') << "U+" << std::hex << static_cast<unsigned>(c);
        }
        // Each line the producer ended in a hyphen: its last word and the next line's first are one
        // word, cut where the line ended.
        for (std::size_t j = 0; j + 1 < seen.size(); ++j) {
            if (!seen[j].text.ends_with("-")) continue;
            const std::string head = seen[j].text.substr(seen[j].text.rfind(' ') + 1);
            const std::string tail = seen[j + 1].text.substr(0, seen[j + 1].text.find(' '));
            const std::string cut = head.substr(0, head.size() - 1) + "\u00AD" + tail;
            EXPECT_NE(pdf::RichText::from_spans(block.spans).text.find(cut), std::string::npos) << cut;
        }
    }
}

TEST_P(ProducedDocuments, AWordEditedThreeTimesChangesThatWordAlone) {
    const auto before_lines = seen_lines(original_);
    const auto before_paragraph = paragraph_lines(before_lines, "Typesetting systems");
    ASSERT_GE(before_paragraph.size(), 4u);
    const auto holds_word = [](const SeenLine& line) { return line.text.find("program") != std::string::npos; };
    const auto edited_line = static_cast<std::size_t>(
        std::find_if(before_paragraph.begin(), before_paragraph.end(), holds_word) - before_paragraph.begin());
    ASSERT_LT(edited_line, before_paragraph.size());

    const std::vector<std::pair<std::string, std::string>> edits = {
        {"the program divide", "the printer divide"}, {"the printer divide", "the program divide"},
        {"the program divide", "the printer divide"}};
    for (const auto& [from, to] : edits) {
        const pdf::TextBlock block = paragraph("Typesetting systems");
        pdf::RichText text = pdf::RichText::from_spans(block.spans);
        const std::size_t at = text.text.find(from);
        ASSERT_NE(at, std::string::npos) << testing::PrintToString(text.text);
        std::string edited = text.text;
        edited.replace(at, from.size(), to);
        text.set_text(edited, text.styles.at(platform::utf8_to_utf32(text.text.substr(0, at)).size()));
        auto committed = text::commit_paragraph(*doc_, block, text.to_spans(), block.align);
        ASSERT_TRUE(committed) << committed.error().message();
    }
    const auto after = saved("word.pdf");

    // The old lines' subsets and states go with their text instead of piling up edit after edit:
    // at most the last edit's state and subsets remain (the face of the line, and the one that
    // writes what the previous subset lacks).
    const auto [fonts_before, states_before] = resource_counts(original_);
    const auto [fonts_after, states_after] = resource_counts(after);
    EXPECT_LE(fonts_after, fonts_before + 2);
    EXPECT_LE(states_after, states_before + 1);

    std::string wanted = normalised_text(original_);
    wanted.replace(wanted.find("program divide"), 7, "printer");
    EXPECT_EQ(normalised_text(after), wanted);

    // The lines stay where they were, each drawn, inside the page; justified lines end as before.
    const auto after_paragraph = paragraph_lines(seen_lines(after), "Typesetting systems");
    ASSERT_EQ(after_paragraph.size(), before_paragraph.size());
    for (std::size_t j = 0; j < after_paragraph.size(); ++j) {
        SCOPED_TRACE(before_paragraph[j].text + " → " + after_paragraph[j].text);
        EXPECT_NEAR(after_paragraph[j].baseline, before_paragraph[j].baseline, 0.1);
        EXPECT_NEAR(after_paragraph[j].left, before_paragraph[j].left, 0.5);
        if (j + 1 < after_paragraph.size()) {
            EXPECT_NEAR(after_paragraph[j].right, before_paragraph[j].right, 0.5);
        }
        EXPECT_GT(after_paragraph[j].left, 0);
        EXPECT_LT(after_paragraph[j].right, width_);
    }
    // Outside the edited line the page renders as before; the line itself is drawn, not hidden
    // behind what the page paints around its lines.
    const SeenLine& line = before_paragraph[edited_line];
    const std::array<double, 4> band{0, line.baseline - 12, width_, line.baseline + 4};
    EXPECT_LE(render_difference(original_, after, {band}), 0.0005);
    EXPECT_GT(ink_share(after, band), 0.8 * ink_share(original_, band));
}

TEST_P(ProducedDocuments, AParagraphEditedTenTimesStaysInPlace) {
    const auto before = paragraph_lines(seen_lines(original_), "A second paragraph");
    ASSERT_GE(before.size(), 2u);
    for (int round = 0; round < 10; ++round) {
        const pdf::TextBlock block = paragraph("A second paragraph");
        pdf::RichText text = pdf::RichText::from_spans(block.spans);
        const std::string from = round % 2 == 0 ? "same indentation" : "same indentations";
        const std::string to = round % 2 == 0 ? "same indentations" : "same indentation";
        const std::size_t at = text.text.find(from);
        ASSERT_NE(at, std::string::npos) << round << ": " << text.text;
        std::string edited = text.text;
        edited.replace(at, from.size(), to);
        text.set_text(edited, text.styles.front());
        auto committed = text::commit_paragraph(*doc_, block, text.to_spans(), block.align);
        ASSERT_TRUE(committed) << committed.error().message();
        const auto now = paragraph_lines(seen_lines(saved("round.pdf")), "A second paragraph");
        ASSERT_EQ(now.size(), before.size()) << "round " << round << ": " << text.text;
        EXPECT_NEAR(now.front().baseline, before.front().baseline, 0.1) << "round " << round;
        EXPECT_NEAR(now.front().left, before.front().left, 0.5) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Producers, ProducedDocuments, testing::ValuesIn(producers()),
                         [](const testing::TestParamInfo<Producer>& info) { return info.param.name; });

}  // namespace
