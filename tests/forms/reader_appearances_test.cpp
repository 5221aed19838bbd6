// A form laid out as LibreOffice writes one: /NeedAppearances true, and default appearance strings
// of the radio buttons and the combo box without a font ("0 g"). A reader asked to build the
// appearances builds them from those strings, warns and leaves the radio button and the choice
// blank; once filled here, every widget has an appearance written by the program, the request is
// gone, and poppler draws every value without a new warning. Checked on that structure built in
// code and on a form LibreOffice makes at test time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <qpdf/QPDF.hh>

#include "form_test_support.h"
#include "annotations/annotation_types.h"
#include "annotations/listing.h"
#include "forms/form_operations.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/page_pixels.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// Field rectangles on the 400 × 300 page.
constexpr double kName[4] = {100, 240, 300, 264};
constexpr double kMale[4] = {100, 200, 116, 216};
constexpr double kFemale[4] = {160, 200, 176, 216};
constexpr double kLanguage[4] = {100, 150, 250, 174};

std::string rect(const double (&r)[4]) {
    std::ostringstream out;
    out << "[" << r[0] << " " << r[1] << " " << r[2] << " " << r[3] << "]";
    return out.str();
}

pdf::Bytes office_form() {
    const pdf::Bytes page = test::PdfBuilder().page(400, 300).text("Nom", 40, 245).text("Langue", 40, 155).bytes();
    auto made = pdf::rewrite_pdf(page, [](QPDF& q) -> pdf::Status {
        QPDFObjectHandle page = q.getAllPages().at(0);
        auto stream = [&](const std::string& content) {
            QPDFObjectHandle s = QPDFObjectHandle::newStream(&q, content);
            s.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 16 16]"));
            s.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            return s;
        };
        QPDFObjectHandle helv = q.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
        QPDFObjectHandle name = q.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /F 4 /DA (/Helv 12 Tf 0 g) /Rect " + rect(kName) + " >>"));
        name.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", stream("/Tx BMC EMC")}}));
        QPDFObjectHandle sex = q.makeIndirectObject(QPDFObjectHandle::parse("<< /FT /Btn /Ff 49152 /T (Sex) /V /Off >>"));
        auto radio = [&](const char* state, const double (&r)[4]) {
            QPDFObjectHandle widget = q.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Annot /Subtype /Widget /F 4 /DA (0 g) /AS /Off /MK << /CA (l) >> /Rect " + rect(r) + " >>"));
            widget.replaceKey("/Parent", sex);
            QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
            states.replaceKey(state, stream("0 g 8 8 4 0 360 re f"));
            states.replaceKey("/Off", stream(""));
            widget.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", states}}));
            return widget;
        };
        QPDFObjectHandle male = radio("/Male", kMale);
        QPDFObjectHandle female = radio("/Female", kFemale);
        sex.replaceKey("/Kids", QPDFObjectHandle::newArray({male, female}));
        QPDFObjectHandle language = q.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 131072 /T (Lang) /F 4 /DA (0 g) /V (French) "
            "/Opt [(English) (French)] /Rect " + rect(kLanguage) + " >>"));
        language.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", stream("")}}));
        page.replaceKey("/Annots", QPDFObjectHandle::newArray({name, male, female, language}));
        QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
        form.replaceKey("/Fields", QPDFObjectHandle::newArray({name, sex, language}));
        form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
        form.replaceKey("/DR", QPDFObjectHandle::newDictionary(
                                   {{"/Font", QPDFObjectHandle::newDictionary({{"/Helv", helv}})}}));
        q.getRoot().replaceKey("/AcroForm", form);
        return {};
    });
    if (!made) throw std::runtime_error(made.error().full_message());
    return *made;
}

class ReaderAppearances : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v pdftoppm >/dev/null") != 0) GTEST_SKIP() << "pdftoppm missing: run scripts/deps.sh";
    }
    // The lines poppler's pdftoppm prints while drawing `file`.
    std::set<std::string> poppler_warnings(const pdf::Bytes& file) {
        const auto input = dir_ / "lu.pdf";
        std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        const auto said = dir_ / "avertissements.txt";
        // Our own temporary paths, quoted; nothing from outside reaches the shell.
        const std::string line = "pdftoppm -r 36 '" + input.string() + "' >/dev/null 2>'" + said.string() + "'";
        EXPECT_EQ(std::system(line.c_str()), 0);
        std::set<std::string> lines;
        std::istringstream text(test::read_file(said));
        for (std::string l; std::getline(text, l);) lines.insert(l);
        return lines;
    }
    // How many dark pixels poppler draws inside the rectangle (its border left out).
    std::size_t ink(const test::PageImage& image, const double (&r)[4]) {
        std::size_t dark = 0;
        for (double x = r[0] + 3; x < r[2] - 3; x += 0.5) {
            for (double y = r[1] + 3; y < r[3] - 3; y += 0.5) {
                const test::Pixel p = image.at(float(x), float(y));
                dark += (p[0] + p[1] + p[2]) < 3 * 110 ? 1 : 0;
            }
        }
        return dark;
    }
    test::TempDir dir_;
};

TEST_F(ReaderAppearances, FilledOfficeFormShowsEveryValueInPoppler) {
    const pdf::Bytes original = office_form();
    const std::set<std::string> before = poppler_warnings(original);
    ASSERT_FALSE(before.empty()) << "the fixture no longer shows the other reader's trouble";

    Document doc = test::open_document(dir_, original);
    ASSERT_TRUE(forms::fill_field(doc, "Name", "Zoé Martin"));
    auto chosen = forms::set_field_value(doc, 0, 1, "oui");
    ASSERT_TRUE(chosen) << chosen.error().full_message();
    ASSERT_TRUE(*chosen);

    const pdf::Bytes filled = *doc.snapshot_vec();
    {
        test::ParsedFile file(doc);
        EXPECT_FALSE(file.q().getRoot().getKey("/AcroForm").hasKey("/NeedAppearances"));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            QPDFObjectHandle normal = file.annotation(std::size_t(i)).getKey("/AP").getKey("/N");
            EXPECT_TRUE(normal.isStream() || normal.isDictionary());
        }
        EXPECT_EQ(test::ParsedFile::name(file.annotation(1).getKey("/AS")), "Male");
    }
    for (const std::string& warning : poppler_warnings(filled)) EXPECT_TRUE(before.contains(warning)) << warning;

    const auto drawn = test::poppler_render(dir_, filled, 1, 144);
    ASSERT_TRUE(drawn);
    EXPECT_GT(ink(*drawn, kName), 40u);      // "Zoé Martin"
    EXPECT_GT(ink(*drawn, kMale), 10u);      // the chosen button's dot
    EXPECT_EQ(ink(*drawn, kFemale), 0u);
    EXPECT_GT(ink(*drawn, kLanguage), 40u);  // "French", the value the form came with
}

// The same on a form LibreOffice makes (from an HTML form, headless): its text field and radio
// group filled, poppler says nothing it did not say of the original and draws each value.
TEST_F(ReaderAppearances, FilledLibreOfficeFormShowsEveryValueInPoppler) {
    if (std::system("command -v soffice >/dev/null") != 0) GTEST_SKIP() << "soffice missing: run scripts/deps.sh";
    std::ofstream(dir_ / "form.html") << R"(<html><body><form>
<p>Name: <input type="text" name="Name" size="30"></p>
<p><input type="radio" name="Sex" value="Male"> Male <input type="radio" name="Sex" value="Female"> Female</p>
<p>Language: <select name="Lang"><option>English</option><option>French</option></select></p>
</form></body></html>)";
    // Our own temporary paths, quoted; a profile of its own so that no other LibreOffice is asked.
    const std::string convert = "cd '" + dir_.path().string() + "' && timeout 120 soffice --headless " +
                                "-env:UserInstallation=file://" + (dir_ / "profil").string() +
                                " --convert-to pdf:writer_web_pdf_Export form.html >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    const pdf::Bytes original = pdf::read_whole_file(dir_ / "form.pdf").value();
    const std::set<std::string> before = poppler_warnings(original);

    Document doc = test::open_document(dir_, original);
    ASSERT_TRUE(forms::fill_field(doc, "Name", "Zoé Martin"));
    // Each widget's page, place in /Annots, rectangle and field name, wherever the conversion put it.
    struct Placed {
        std::size_t page, index;
        pdf::Rect rect;
        std::string name;
    };
    std::vector<Placed> widgets;
    for (std::size_t page = 0; page < doc.page_count(); ++page) {
        auto listed = annotations::annotations(doc, page);
        ASSERT_TRUE(listed);
        for (const auto& record : *listed) {
            if (record.form && record.form->name) widgets.push_back({page, record.index, record.rect, *record.form->name});
        }
    }
    ASSERT_EQ(widgets.size(), 4u);  // Name, Male, Female, Lang
    const Placed& male = widgets[1];
    ASSERT_EQ(male.name, "Sex");
    auto chosen = forms::set_field_value(doc, male.page, male.index, "oui");
    ASSERT_TRUE(chosen) << chosen.error().full_message();

    const pdf::Bytes filled = *doc.snapshot_vec();
    EXPECT_FALSE(test::ParsedFile(doc).q().getRoot().getKey("/AcroForm").hasKey("/NeedAppearances"));
    for (const std::string& warning : poppler_warnings(filled)) EXPECT_TRUE(before.contains(warning)) << warning;
    // "Zoé Martin", the chosen button's dot (the other one empty) and "English".
    std::vector<std::size_t> inks;
    for (const Placed& widget : widgets) {
        const auto shown = test::poppler_render(dir_, filled, int(widget.page) + 1, 144);
        ASSERT_TRUE(shown);
        const double r[4] = {widget.rect.left, widget.rect.bottom, widget.rect.right, widget.rect.top};
        inks.push_back(ink(*shown, r));
    }
    EXPECT_GT(inks[0], 40u);
    EXPECT_GT(inks[1], inks[2] + 10);
    EXPECT_GT(inks[3], 40u);
}

// A form that asks nothing of readers keeps its other widgets' appearances as they were.
TEST_F(ReaderAppearances, FormWithoutTheRequestIsLeftAsItWas) {
    const pdf::Bytes original = *pdf::rewrite_pdf(office_form(), [](QPDF& q) -> pdf::Status {
        q.getRoot().getKey("/AcroForm").removeKey("/NeedAppearances");
        return {};
    });
    Document doc = test::open_document(dir_, original);
    ASSERT_TRUE(forms::fill_field(doc, "Name", "Zoé"));
    test::ParsedFile file(doc);
    // The empty appearance of the choice stays: nobody asked for a new one.
    EXPECT_EQ(file.stream_text(file.annotation(3).getKey("/AP").getKey("/N")), "");
}

}  // namespace
