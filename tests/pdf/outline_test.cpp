/*
 * Checks how a bookmark tree is flattened into a list, and that deep or cyclic trees still give a
 * finite one. Each test describes its tree as nested marks, with_outline() turns them into PDF
 * bytes, and outline_of() opens these and collects the entries. The cycle test also passes a
 * callback that rewires the outline dictionaries through qpdf, since nested marks cannot express a
 * loop.
 */
#include "pdf/outline.h"

#include <gtest/gtest.h>

#include "support/document_fixture.h"
#include "support/outline_builder.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

using test::Mark;
using test::with_outline;

// The directory is declared before the document and so outlives it. The entries are read after
// both are gone, so they must not depend on the open document.
std::vector<pdf::OutlineEntry> outline_of(const pdf::Bytes& bytes) {
    test::TempDir dir;
    Document doc = test::open_document(dir, bytes);
    return pdf::collect_document_outline(doc.handle());
}

}  // namespace

TEST(Outline, ListsDepthFirstWithPathsTitlesAndTargets) {
    const auto entries = outline_of(with_outline(
        {{"Un", 0, {{"", 2, {}}, {"Un-deux", std::nullopt, {}}}}, {"Deux", 1, {}}}));
    // Stops the test on a wrong count, because the loop below indexes the four wanted rows by
    // entry.
    ASSERT_EQ(entries.size(), 4u);
    const struct Want {
        std::string title;
        std::optional<int> page;
        std::vector<std::size_t> path;
    } want[] = {{"Un", 0, {0}}, {"Sans titre", 2, {0, 0}}, {"Un-deux", std::nullopt, {0, 1}}, {"Deux", 1, {1}}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].title, want[i].title);
        EXPECT_EQ(entries[i].target_page, want[i].page);
        EXPECT_EQ(entries[i].index_path, want[i].path);
        EXPECT_EQ(entries[i].depth, want[i].path.size() - 1);
    }
}

TEST(Outline, StopsAtSixtyFiveLevels) {
    // Built from the inside out: each turn wraps the chain in its parent, ending with "niveau 1"
    // outermost. Of the 70 levels the last 5 are cut off, without an error.
    Mark deepest{"niveau 70", 0, {}};
    for (int level = 69; level >= 1; --level) deepest = Mark{fmt::format("niveau {}", level), 0, {deepest}};
    const auto entries = outline_of(with_outline({deepest}));
    ASSERT_EQ(entries.size(), 65u);
    EXPECT_EQ(entries.back().index_path.size(), 65u);
    EXPECT_EQ(entries.back().title, "niveau 65");
}

TEST(Outline, CyclesEndTheWalk) {
    const struct Case {
        const char* what;
        std::function<void(QPDF&)> twist;
        std::size_t entries;
    } cases[] = {
        {"child points back at its parent",
         [](QPDF& q) {
             QPDFObjectHandle top = q.getRoot().getKey("/Outlines").getKey("/First");
             QPDFObjectHandle child = top.getKey("/First");
             child.replaceKey("/First", top);
             child.replaceKey("/Last", top);
         },
         3},
        {"sibling chain loops",
         [](QPDF& q) {
             QPDFObjectHandle outlines = q.getRoot().getKey("/Outlines");
             // The last top-level bookmark now leads back to the first.
             outlines.getKey("/Last").replaceKey("/Next", outlines.getKey("/First"));
         },
         3},
        {"bookmark is its own next sibling",
         [](QPDF& q) {
             QPDFObjectHandle child = q.getRoot().getKey("/Outlines").getKey("/First").getKey("/First");
             child.replaceKey("/Next", child);
         },
         3},
    };
    // The tree has three bookmarks, A, A1 and B, and each twist adds a link without removing one.
    // Three entries therefore mean that the loop was left and that B, which follows A's subtree,
    // was still reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto entries = outline_of(with_outline({{"A", 0, {{"A1", 1, {}}}}, {"B", 2, {}}}, c.twist));
        EXPECT_EQ(entries.size(), c.entries);
    }
}
