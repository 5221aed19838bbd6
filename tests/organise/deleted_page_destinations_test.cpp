// Deleting a page that bookmarks, links, named destinations or the opening action lead to: they
// keep what they are (a bookmark its title, a link its place) and lose the destination, so that
// the saved file refers to no page that is gone, as qpdf and mutool read it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include "organise/bookmarks.h"
#include "organise/page_operations.h"
#include "pdf/document.h"
#include "pdf/object_model.h"
#include "pdf/outline.h"
#include "pdf/signatures.h"
#include "support/document_fixture.h"
#include "support/outline_builder.h"
#include "support/pdf_builder.h"
#include "support/signed_pdf.h"
#include "support/temp_dir.h"

namespace {

// Four pages. Page 1 holds a link to page 3 by /Dest, a link to page 3 by a go-to action and a
// link to page 2. Bookmarks: "Un" (page 1), "Trois" (page 3), "Nomme" (page 3 by the named
// destination "trois"). The document opens on page 3.
pdf::Bytes fixture() {
    const pdf::Bytes base =
        test::PdfBuilder()
            .page(300, 300)
            .annotation("<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /Dest [{page 2} /Fit] >>")
            .annotation("<< /Type /Annot /Subtype /Link /Rect [60 10 100 50] /A << /S /GoTo /D [{page 2} /Fit] >> >>")
            .annotation("<< /Type /Annot /Subtype /Link /Rect [110 10 150 50] /Dest [{page 1} /Fit] >>")
            .page(300, 300)
            .page(300, 300)
            .page(300, 300)
            .bytes();
    return test::with_outline({{"Un", 0, {}}, {"Trois", 2, {}}, {"Nomme", 0, {}}},
                              [](QPDF& q) {
                                  QPDFObjectHandle third = q.getAllPages().at(2);
                                  QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
                                  QPDFNameTreeObjectHelper tree = QPDFNameTreeObjectHelper::newEmpty(q);
                                  tree.insert("trois", QPDFObjectHandle::newArray({third, QPDFObjectHandle::newName("/Fit")}));
                                  names.replaceKey("/Dests", tree.getObjectHandle());
                                  q.getRoot().replaceKey("/Names", names);
                                  QPDFObjectHandle named = q.getRoot().getKey("/Outlines").getKey("/Last");
                                  named.replaceKey("/Dest", QPDFObjectHandle::newString("trois"));
                                  q.getRoot().replaceKey("/OpenAction",
                                                         QPDFObjectHandle::newArray({third, QPDFObjectHandle::newName("/Fit")}));
                              },
                              base);
}

// The references of the file, where a destination names its page (the first element of an array),
// that lead to nothing or to a page object that is not in the page tree.
std::size_t references_to_lost_pages(const pdf::Bytes& file) {
    std::size_t lost = 0;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        std::set<QPDFObjGen> pages;
        for (QPDFObjectHandle page : q.getAllPages()) pages.insert(page.getObjGen());
        const auto check = [&](QPDFObjectHandle array) {
            if (!array.isArray() || array.getArrayNItems() == 0) return;
            QPDFObjectHandle first = array.getArrayItem(0);
            if (!first.isIndirect() || pages.contains(first.getObjGen())) return;
            // A reference to nothing, or to a page object no longer in the tree.
            const bool page = first.isDictionary() && first.getKey("/Type").isNameAndEquals("/Page");
            if (first.isNull() || page) ++lost;
        };
        for (QPDFObjectHandle object : q.getAllObjects()) {
            if (object.isArray()) check(object);
            if (!object.isDictionary()) continue;
            for (const std::string& key : object.getKeys()) {
                QPDFObjectHandle value = object.getKey(key);
                check(value);
                if (value.isDictionary() && !value.isIndirect()) check(value.getKey("/D"));
            }
        }
        return {};
    });
    EXPECT_TRUE(read) << read.error().full_message();
    return lost;
}

// What another program says reading the file: the standard error of `command` on it, followed by
// `after`.
std::string other_reader(const test::TempDir& dir, const pdf::Bytes& file, const std::string& command,
                         const std::string& after = "") {
    const auto input = dir / "supprimé.pdf";
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const auto said = dir / "lecteur.txt";
    // Our own temporary paths, quoted; nothing from outside reaches the shell.
    const std::string line = command + " '" + input.string() + "' " + after + " >/dev/null 2>'" + said.string() + "'";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return test::read_file(said);
}

TEST(DeletedPageDestinations, LeadNowhereAndNothingRefersToTheGonePage) {
    if (!std::filesystem::exists("/usr/bin/qpdf") || !std::filesystem::exists("/usr/bin/mutool")) {
        GTEST_SKIP() << "qpdf or mutool missing: run scripts/deps.sh";
    }
    const struct Case {
        const char* label;
        std::function<pdf::Status(Document&)> remove;
    } cases[] = {
        {"one page", [](Document& d) { return organise::delete_page(d, 2); }},
        {"a set of pages", [](Document& d) { return organise::delete_pages(d, {3, 2}); }},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Document doc = test::open_document(dir, fixture());
        ASSERT_EQ(organise::bookmarks(doc).at(2).target_page, 2);
        const pdf::Bytes before = *doc.snapshot_vec();
        auto removed = c.remove(doc);
        ASSERT_TRUE(removed) << removed.error().full_message();
        EXPECT_EQ(doc.undo_stack().size(), 1u);

        const std::vector<pdf::OutlineEntry> marks = organise::bookmarks(doc);
        ASSERT_EQ(marks.size(), 3u);
        EXPECT_EQ(marks[0].title, "Un");
        EXPECT_EQ(marks[0].target_page, 0);
        for (int i : {1, 2}) {
            EXPECT_EQ(marks[i].title, i == 1 ? "Trois" : "Nomme");
            EXPECT_FALSE(marks[i].target_page);
            EXPECT_FALSE(marks[i].leads_elsewhere);
        }
        const pdf::Bytes saved = *doc.snapshot_vec();
        auto links = pdf::read_pdf(saved, [&](QPDF& q) -> pdf::Status {
            QPDFObjectHandle first = q.getAllPages().at(0);
            QPDFObjectHandle annots = first.getKey("/Annots");
            EXPECT_EQ(annots.getArrayNItems(), 3);  // the links stay, where they were
            for (int i : {0, 1}) {
                EXPECT_FALSE(annots.getArrayItem(i).hasKey("/Dest"));
                EXPECT_FALSE(annots.getArrayItem(i).hasKey("/A"));
            }
            QPDFObjectHandle second = q.getAllPages().at(1);
            EXPECT_EQ(annots.getArrayItem(2).getKey("/Dest").getArrayItem(0).getObjGen(), second.getObjGen());
            EXPECT_FALSE(q.getRoot().hasKey("/OpenAction"));
            return {};
        });
        ASSERT_TRUE(links) << links.error().full_message();
        EXPECT_EQ(references_to_lost_pages(saved), 0u);
        EXPECT_EQ(other_reader(dir, saved, "qpdf --check"), "");
        const std::string mutool = other_reader(dir, saved, "mutool show", "outline");
        EXPECT_EQ(mutool.find("not found"), std::string::npos) << mutool;
        EXPECT_EQ(mutool.find("invalid page"), std::string::npos) << mutool;

        ASSERT_TRUE(doc.undo().value_or(false));
        EXPECT_EQ(*doc.snapshot_vec(), before);
    }
}

// A page nothing leads to goes as before, and a bookmark to another page keeps it.
TEST(DeletedPageDestinations, OtherDestinationsAreKept) {
    test::TempDir dir;
    Document doc = test::open_document(dir, fixture());
    ASSERT_TRUE(organise::delete_page(doc, 3));
    const std::vector<pdf::OutlineEntry> marks = organise::bookmarks(doc);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ((std::vector<std::optional<std::int32_t>>{marks[0].target_page, marks[1].target_page, marks[2].target_page}),
              (std::vector<std::optional<std::int32_t>>{0, 2, 2}));
    EXPECT_EQ(doc.page_count(), 3u);
}

}  // namespace

namespace {

// A signed page deleted: its signature field leaves the form with it, so that no reader finds a
// signature of a page that is gone; the save that follows rewrites the file and must ask first.
TEST(DeletedSignedPage, TakesItsSignatureFieldOutOfTheForm) {
    test::TempDir dir;
    auto made = test::signed_pdf(dir.path());
    ASSERT_TRUE(made) << "openssl could not sign the fixture";
    Document doc = test::open_document(dir, *made);
    ASSERT_TRUE(organise::delete_page(doc, 0));
    EXPECT_EQ(doc.signed_save(), Document::SignedSave::BreaksSignatures);
    auto bytes = doc.snapshot();
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(pdf::holds_signed_signature(**bytes));
    std::size_t fields = 99;
    ASSERT_TRUE(pdf::read_pdf(**bytes, [&](QPDF& q) -> pdf::Status {
        fields = static_cast<std::size_t>(q.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayNItems());
        return {};
    }));
    EXPECT_EQ(fields, 0u);
    const std::filesystem::path saved = dir.path() / "sans-signature.pdf";
    ASSERT_TRUE(doc.save_to(saved));
    EXPECT_NE(test::pdfsig_validation(saved).find("does not contain any signatures"), std::string::npos)
        << test::pdfsig_validation(saved);
}

}  // namespace
