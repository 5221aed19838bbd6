/*
 * Exercises adding and listing bookmarks on small PDFs built in memory, and judges the result from
 * two sides: the document's own listing and undo state, and qpdf reading a saved copy. A test
 * opens a fixture, sometimes twisted into a damaged outline, adds items, then compares titles,
 * zero-based pages, /Count values or error messages with what it expects. The fixture class holds
 * one document and one temporary directory, so a document must be opened before anything is saved
 * and read back.
 */
#include "pdf/outline.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <gtest/gtest.h>
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include "organise/bookmarks.h"
#include "pdf/document.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"
#include "support/document_fixture.h"
#include "support/outline_builder.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

using test::Mark;
using test::with_outline;

// One outline item as qpdf reads it back.
struct Item {
    std::string title;
    // Zero-based index into the page list, empty when the destination resolves to none of those
    // pages.
    std::optional<int> page;
    std::vector<Item> children;
    // Compares the children too, so one equality covers a whole subtree, order included.
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it
// must stay in the namespace of Item. A missing page shows as -1, which no real index can be.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    out << item.title << "→" << (item.page ? *item.page : -1);
    if (!item.children.empty()) {
        out << " {";
        for (const Item& child : item.children) out << child << "; ";
        out << "}";
    }
    return out;
}

// Recurses through the kids, so the result has the nesting of the outline. Pages are matched by
// object identity, hence `pages` must come from the same QPDF as `outlines`.
std::vector<Item> items_of(std::vector<QPDFOutlineObjectHelper> outlines, const std::vector<QPDFObjectHandle>& pages) {
    std::vector<Item> items;
    for (QPDFOutlineObjectHelper& outline : outlines) {
        Item item{outline.getTitle(), std::nullopt, items_of(outline.getKids(), pages)};
        QPDFObjectHandle page = outline.getDestPage();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Direct objects have no object number of their own, so only an indirect page can be
            // recognised by it; otherwise the item keeps no page.
            if (page.isIndirect() && pages[i].getObjGen() == page.getObjGen()) item.page = static_cast<int>(i);
        }
        items.push_back(std::move(item));
    }
    return items;
}

class BookmarksTest : public testing::Test {
protected:
    // Destroys the document of an earlier call, which leaves references to it dangling; the loops
    // over cases take a new reference each round.
    Document& open(const pdf::Bytes& bytes) { return doc_.emplace(test::open_document(dir_, bytes)); }

    // Runs `read` on the document as saved to a file and read back by qpdf.
    void read_saved(const std::function<void(QPDF&)>& read) {
        const auto path = dir_ / "enregistre.pdf";
        // ASSERT leaves only this function, not the test that called it. After a failed save or
        // read, `read` does not run and the caller goes on with an empty result.
        ASSERT_TRUE(doc_->save_to(path));
        auto bytes = pdf::read_whole_file(path);
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(pdf::read_pdf(*bytes, [&](QPDF& q) -> pdf::Status {
            read(q);
            return {};
        }));
    }

    std::vector<Item> saved_outline() {
        // Filled with plain values inside the callback, because qpdf's handles are of no use once
        // its QPDF is gone.
        std::vector<Item> items;
        read_saved([&](QPDF& q) {
            QPDFOutlineDocumentHelper outlines(q);
            items = items_of(outlines.getTopLevelOutlines(), q.getAllPages());
        });
        return items;
    }

    // The /Count entries of the root and of the first item of each level down the first branch.
    std::vector<long long> counts_down_first_branch() {
        std::vector<long long> counts;
        read_saved([&](QPDF& q) {
            // A leaf has no /First, so getKey gives null and the walk ends there. A /Count that is
            // absent or no integer is recorded as 0, which keeps one number per level.
            for (QPDFObjectHandle node = q.getRoot().getKey("/Outlines"); node.isDictionary();
                 node = node.getKey("/First")) {
                counts.push_back(node.getKey("/Count").isInteger() ? node.getKey("/Count").getIntValue() : 0);
            }
        });
        return counts;
    }

    // Declared before `doc_` and so destroyed after it: the directory outlives the document opened
    // from it.
    test::TempDir dir_;
    std::optional<Document> doc_;
};

}  // namespace

TEST_F(BookmarksTest, ListsTheOutlineDepthFirst) {
    Document& doc = open(with_outline({{"Un", 0, {{"", 2, {}}}}, {"Deux", std::nullopt, {}}}));
    const auto entries = organise::bookmarks(doc);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].title, "Un");
    // The child was built with an empty title; the listing shows a placeholder instead.
    EXPECT_EQ(entries[1].title, "Sans titre");
    EXPECT_EQ(entries[1].target_page, 2);
    // First child of the first top-level item. "Deux" follows it in the list because children come
    // before the next sibling.
    EXPECT_EQ(entries[1].index_path, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(entries[2].target_page, std::nullopt);
}

TEST_F(BookmarksTest, ThirdChildJoinsTwoWithTheirTargets) {
    Document& doc = open(with_outline({{"Chapitre", 0, {{"Section 1", 1, {}}, {"Section 2", 2, {}}}}, {"Annexe", 2, {}}}));
    // The path {0} picks "Chapitre". The blanks around the title must not reach the file.
    ASSERT_TRUE(organise::add_bookmark(doc, 2, "  Section 3 ", std::vector<std::size_t>{0}));
    const std::vector<Item> want = {
        {"Chapitre", 0, {{"Section 1", 1, {}}, {"Section 2", 2, {}}, {"Section 3", 2, {}}}},
        {"Annexe", 2, {}},
    };
    EXPECT_EQ(saved_outline(), want);
    // Root, "Chapitre", "Section 1": the new item raises both its parent and the root, and the
    // leaf has no count.
    EXPECT_EQ(counts_down_first_branch(), (std::vector<long long>{3, 3, 0}));
    // Two top-level items and three sections.
    EXPECT_EQ(organise::bookmarks(doc).size(), 5u);
    EXPECT_EQ(doc.undo_stack().size(), 1u);
}

TEST_F(BookmarksTest, FirstBookmarkCreatesTheOutline) {
    Document& doc = open(test::PdfBuilder().page(100, 100).page(100, 100).bytes());
    EXPECT_TRUE(organise::bookmarks(doc).empty());
    ASSERT_TRUE(organise::add_bookmark(doc, 1, "Début", std::nullopt));
    // An empty path means the top level, just as no path does. Items are appended, so "Début"
    // stays first although its page comes after that of "Intro".
    ASSERT_TRUE(organise::add_bookmark(doc, 0, "Intro", std::vector<std::size_t>{}));
    EXPECT_EQ(saved_outline(), (std::vector<Item>{{"Début", 1, {}}, {"Intro", 0, {}}}));
    read_saved([](QPDF& q) {
        QPDFObjectHandle root = q.getRoot().getKey("/Outlines");
        EXPECT_TRUE(root.isIndirect());
        EXPECT_EQ(root.getKey("/Type").getName(), "/Outlines");
        EXPECT_EQ(root.getKey("/Count").getIntValue(), 2);
        QPDFObjectHandle first = root.getKey("/First");
        QPDFObjectHandle second = root.getKey("/Last");
        // The two siblings must point at each other, with the chain open at both ends; a reader
        // walking either way then meets each item once.
        EXPECT_FALSE(first.hasKey("/Prev"));
        EXPECT_EQ(first.getKey("/Next").getObjGen(), second.getObjGen());
        EXPECT_EQ(second.getKey("/Prev").getObjGen(), first.getObjGen());
        EXPECT_FALSE(second.hasKey("/Next"));
        EXPECT_EQ(second.getKey("/Parent").getObjGen(), root.getObjGen());
        // Titles are UTF-16BE with a byte-order mark, in hexadecimal form, also when pure ASCII.
        const pdf::Bytes intro = pdf::utf16be_with_bom("Intro");
        EXPECT_EQ(second.getKey("/Title").getStringValue(), std::string(pdf::as_chars(intro)));
        // Both sides are unparsed from the same QPDF, so the page reference reads alike. The nulls
        // leave the viewer's position and zoom unchanged.
        EXPECT_EQ(second.getKey("/Dest").unparse(),
                  "[ " + QPDFObjectHandle(q.getAllPages()[0]).unparse() + " /XYZ null null null ]");
    });
    // Saved files keep their objects in compressed object streams: look at them expanded.
    const std::string expand = "qpdf --object-streams=disable '" + (dir_ / "enregistre.pdf").string() + "' '" +
                               (dir_ / "ouvert.pdf").string() + "'";
    // getStringValue returns decoded bytes and cannot tell a hexadecimal string from a literal
    // one, so the form has to be looked up in the written text.
    ASSERT_EQ(std::system(expand.c_str()), 0);
    std::string written = test::read_file(dir_ / "ouvert.pdf");
    // Dropping spaces and case lets the search ignore how qpdf spaces the key and writes its
    // hexadecimal digits.
    std::erase(written, ' ');
    std::transform(written.begin(), written.end(), written.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(written.find("/title<feff0049006e00740072006f>"), std::string::npos);
}

TEST_F(BookmarksTest, CountsGrowUpToTheRootExceptOnClosedAncestors) {
    const std::vector<Mark> tree = {{"A", 0, {{"A1", 0, {{"A1a", 0, {}}}}, {"A2", 0, {}}}}};
    // Sets the count of A, the first top-level item. A negative value marks it as closed.
    const auto set_count = [](long long count) {
        return [count](QPDF& q) {
            q.getRoot().getKey("/Outlines").getKey("/First").replaceKey("/Count", QPDFObjectHandle::newInteger(count));
        };
    };
    // Strips the counts of the root, A, A1 and A1a, the same branch that is measured afterwards.
    const auto no_counts = [](QPDF& q) {
        for (QPDFObjectHandle node = q.getRoot().getKey("/Outlines"); node.isDictionary(); node = node.getKey("/First")) {
            node.removeKey("/Count");
        }
    };
    const struct Case {
        const char* what;
        std::function<void(QPDF&)> twist;
        std::vector<std::size_t> parent;
        std::vector<long long> want;  // root, A, A1, A1a
    } cases[] = {
        {"open items", {}, {0, 0}, {2, 3, 2, 0}},
        {"closed parent", set_count(-3), {0}, {2, -4, 1, 0}},
        {"closed ancestor", set_count(-3), {0, 0}, {2, -3, 2, 0}},
        {"no counts at all", no_counts, {0, 0}, {1, 1, 1, 0}},
    };
    // A closed parent counts its new child away from zero, -3 to -4, while a closed item further
    // up keeps its -3. The root ends at 2 in both cases, as with open items. Where no counts
    // existed, the root, A and A1 each start at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document& doc = open(with_outline(tree, c.twist));
        ASSERT_TRUE(organise::add_bookmark(doc, 1, "Nouveau", c.parent));
        EXPECT_EQ(counts_down_first_branch(), c.want);
    }
}

TEST_F(BookmarksTest, PathSelectsTheParentAtEveryLevel) {
    Document& doc = open(with_outline({{"A", 0, {{"A1", 0, {}}, {"A2", 1, {}}, {"A3", 2, {}}}}, {"B", 1, {}}}));
    // Index 2 among the children of A, which is A3; an implementation that used only one step of
    // the path would land elsewhere.
    ASSERT_TRUE(organise::add_bookmark(doc, 0, "Sous A3", std::vector<std::size_t>{0, 2}));
    ASSERT_TRUE(organise::add_bookmark(doc, 2, "Sous B", std::vector<std::size_t>{1}));
    const std::vector<Item> want = {
        {"A", 0, {{"A1", 0, {}}, {"A2", 1, {}}, {"A3", 2, {{"Sous A3", 0, {}}}}}},
        {"B", 1, {{"Sous B", 2, {}}}},
    };
    EXPECT_EQ(saved_outline(), want);
    EXPECT_EQ(doc.undo_stack().size(), 2u);
    ASSERT_TRUE(doc.undo());
    // Undo takes back "Sous B" alone: the five original items and "Sous A3" remain.
    EXPECT_EQ(organise::bookmarks(doc).size(), 6u);
}

TEST_F(BookmarksTest, RefusalsLeaveTheDocumentAsItWas) {
    // Links B, the last top-level item, back to A, so following /Next never reaches an end.
    const auto looping = [](QPDF& q) {
        QPDFObjectHandle outlines = q.getRoot().getKey("/Outlines");
        outlines.getKey("/Last").replaceKey("/Next", outlines.getKey("/First"));
    };
    const struct Case {
        const char* what;
        std::function<void(QPDF&)> twist;
        std::size_t page;
        std::string title;
        std::optional<std::vector<std::size_t>> parent;
        std::string want;
    } cases[] = {
        {"blank title comes first", {}, 99, " \u00A0\t", std::nullopt, "Le titre du signet est vide."},
        {"page past the end", {}, 3, "Titre", std::nullopt, "Page 4 inexistante."},
        {"past the last child", {}, 0, "Titre", std::vector<std::size_t>{0, 2}, "Signet parent introuvable."},
        {"below a leaf", {}, 0, "Titre", std::vector<std::size_t>{1, 0}, "Signet parent introuvable."},
        // A sibling chain that loops must not be walked round and round.
        {"looping siblings", looping, 0, "Titre", std::vector<std::size_t>{1'000'000'000},
         "Signet parent introuvable."},
    };
    // The first case has a bad page as well as a blank title, which pins the order of the checks.
    // Messages count pages from one, so index 3 is reported as page 4. A has children 0 and 1, so
    // {0, 2} is one too far.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document& doc = open(with_outline({{"A", 0, {{"A1", 0, {}}, {"A2", 1, {}}}}, {"B", 1, {}}}, c.twist));
        // Taken from the twisted outline, so listing must also come to an end when the siblings
        // loop.
        const std::size_t listed = organise::bookmarks(doc).size();
        auto added = organise::add_bookmark(doc, c.page, c.title, c.parent);
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error().message(), c.want);
        // A refused addition may leave no undo step and no modified mark behind.
        EXPECT_TRUE(doc.undo_stack().empty());
        EXPECT_FALSE(doc.modified());
        EXPECT_EQ(organise::bookmarks(doc).size(), listed);
    }
}

TEST_F(BookmarksTest, KeepsChildrenTheFileDoesNotLinkFully) {
    // Without /Last the end of the chain has to be found by way of /First and /Next; taking the
    // list for empty would drop A and B.
    const auto without_last = [](QPDF& q) { q.getRoot().getKey("/Outlines").removeKey("/Last"); };
    const auto looping_without_last = [](QPDF& q) {
        QPDFObjectHandle a = q.getRoot().getKey("/Outlines").getKey("/First");
        a.removeKey("/Last");
        a.getKey("/First").getKey("/Next").replaceKey("/Next", a.getKey("/First"));  // A2 → A1 again
    };
    // The shallow copy is a direct dictionary, so the root sits inside the catalog and has no
    // object number for a new item's /Parent to refer to.
    const auto direct_root = [](QPDF& q) {
        QPDFObjectHandle catalog = q.getRoot();
        catalog.replaceKey("/Outlines", catalog.getKey("/Outlines").shallowCopy());
    };
    const struct Case {
        const char* what;
        std::function<void(QPDF&)> twist;
        std::optional<std::vector<std::size_t>> parent;
        std::vector<Item> want;
    } cases[] = {
        {"root without /Last", without_last, std::nullopt,
         {{"A", 0, {{"A1", 0, {}}, {"A2", 1, {}}}}, {"B", 1, {}}, {"Nouveau", 2, {}}}},
        {"looping children without /Last", looping_without_last, std::vector<std::size_t>{0},
         {{"A", 0, {{"A1", 0, {}}, {"A2", 1, {}}, {"Nouveau", 2, {}}}}, {"B", 1, {}}}},
        {"direct outline root", direct_root, std::nullopt,
         {{"A", 0, {{"A1", 0, {}}, {"A2", 1, {}}}}, {"B", 1, {}}, {"Nouveau", 2, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document& doc = open(with_outline({{"A", 0, {{"A1", 0, {}}, {"A2", 1, {}}}}, {"B", 1, {}}}, c.twist));
        ASSERT_TRUE(organise::add_bookmark(doc, 2, "Nouveau", c.parent));
        // Existing items must survive in order with the new one behind them; in the looping case
        // it takes the place of the link from A2 back to A1.
        EXPECT_EQ(saved_outline(), c.want);
    }
}
