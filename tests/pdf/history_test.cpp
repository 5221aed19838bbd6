/*
 * Puts a document through edits, saves, undo, redo, rollbacks and composite changes and checks
 * what its history then holds. Each fixture test starts from a fresh three-page file, changes it
 * through the engine, the object model or both, and compares the stacks, the saved position and
 * the generation and revision counters with the title and rotations shown. Rotation is read from
 * the engine document and from the serialised bytes, since a stale cached copy would make the two
 * disagree. The last test leaves the fixture aside and bounds the memory the history takes on
 * larger files.
 */
#include "pdf/document.h"

#include <gtest/gtest.h>

#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

class History : public testing::Test {
protected:
    void SetUp() override {
        doc_.emplace(test::open_document(dir_, test::PdfBuilder().page(595, 842).page(595, 842).page(595, 842).bytes()));
    }
    Document& doc() { return *doc_; }

    std::string title() { return doc().info().title; }
    // The page must exist, as the result is dereferenced unchecked. Degrees are cast to int to
    // compare with signed literals.
    int rotation(std::size_t page) { return static_cast<int>(doc().page_size(page)->rotation); }

    // One object-model step inside a running change: a new information dictionary with a title.
    pdf::Status title_step(const std::string& title) {
        // The new dictionary replaces the old one whole, dropping its other entries. The engine
        // document is reloaded from the rewritten bytes, so a page must be opened after this step,
        // not before.
        return pdf::rewrite_current(doc(), [&](QPDF& q) -> pdf::Status {
            QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
            info.replaceKey("/Title", QPDFObjectHandle::newString(title));
            q.getTrailer().replaceKey("/Info", q.makeIndirectObject(info));
            return {};
        });
    }

    // A change whose work fails after it changed the engine document in place.
    pdf::Status failing_engine_change(std::size_t page) {
        return doc().edit(true, [&]() -> pdf::Status {
            auto handle = doc().edit_page(page);
            // The engine counts quarter turns, so a turn left behind by a poor rollback would read
            // as 270 instead of 0.
            pdf::engine().FPDFPage_SetRotation(handle->get(), 3);
            return pdf::fail(pdf::AppError::message("Échec voulu."));
        });
    }

    // Members are destroyed in reverse order: the document goes before the directory it was opened
    // from.
    test::TempDir dir_;
    std::optional<Document> doc_;
};

}  // namespace

TEST_F(History, KeepsThirtyStepsAndLosesTheSavedState) {
    // Entry n holds the state before change n. The 31st change pushes out the oldest, the opened
    // state, which leaves titles "1" to "30" to go back to.
    for (int i = 1; i <= 31; ++i) ASSERT_TRUE(test::set_title(doc(), std::to_string(i)));
    EXPECT_EQ(doc().undo_stack().size(), 30u);
    EXPECT_EQ(doc().saved_position(), std::nullopt);
    EXPECT_TRUE(doc().modified());
    for (int i = 0; i < 30; ++i) ASSERT_EQ(doc().undo(), true);
    // An empty stack is no error: the call succeeds and holds false. A step that fails to load
    // gives an error result instead.
    EXPECT_EQ(doc().undo(), false);
    EXPECT_EQ(title(), "1");  // the opened state is gone
    EXPECT_TRUE(doc().modified());
}

TEST_F(History, UndoAndRedoAroundTheSavedState) {
    ASSERT_TRUE(test::rotate_page(doc(), 1, 90));
    ASSERT_TRUE(doc().save());
    // The position is the number of undo steps below the saved state, here the one rotation.
    // Undoing leaves zero steps, which no longer matches, so the document counts as modified.
    EXPECT_EQ(doc().saved_position(), 1u);
    EXPECT_FALSE(doc().modified());

    const auto revision = doc().revision();
    ASSERT_EQ(doc().undo(), true);
    EXPECT_TRUE(doc().modified());
    EXPECT_EQ(rotation(1), 0);
    EXPECT_EQ(doc().redo_stack().size(), 1u);

    ASSERT_EQ(doc().redo(), true);
    EXPECT_FALSE(doc().modified());
    // Undo and redo must each move the revision on, hence a rise of at least two.
    EXPECT_GT(doc().revision(), revision + 1);  // geometry is read again
    EXPECT_EQ(rotation(1), 90);
}

TEST_F(History, ChangeAfterUndoingPastTheSavedStateStaysModified) {
    ASSERT_TRUE(test::set_title(doc(), "a"));
    ASSERT_TRUE(doc().save());
    ASSERT_EQ(doc().undo(), true);
    // The saved state "a" sits on the redo stack at this point. The new change clears that stack,
    // so no undo or redo can reach "a" again and the saved position has to go.
    ASSERT_TRUE(test::set_title(doc(), "b"));
    EXPECT_EQ(doc().saved_position(), std::nullopt);
    EXPECT_TRUE(doc().redo_stack().empty());
    ASSERT_EQ(doc().undo(), true);
    EXPECT_TRUE(doc().modified());
}

TEST_F(History, FailedChangeRestoresStateAndKeepsHistory) {
    ASSERT_TRUE(test::rotate_page(doc(), 0, 90));
    ASSERT_EQ(doc().undo(), true);  // one redo step to keep
    // Whole stacks are copied, not just their sizes, so an entry swapped for another would be
    // noticed.
    const auto undo = doc().undo_stack();
    const auto redo = doc().redo_stack();
    const auto generation = doc().generation();
    const auto revision = doc().revision();
    const bool modified = doc().modified();

    auto failed = failing_engine_change(2);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "Échec voulu.");
    EXPECT_EQ(doc().undo_stack(), undo);
    EXPECT_EQ(doc().redo_stack(), redo);
    EXPECT_EQ(doc().modified(), modified);
    // Restoring the engine document starts a new generation, which makes caches tied to the old
    // one stale, while the revision stays because no page geometry changed in the end.
    EXPECT_GT(doc().generation(), generation);
    EXPECT_EQ(doc().revision(), revision);
    EXPECT_EQ(rotation(2), 0);  // the half-made change is gone
    // The engine showed 0 above; the serialised bytes must agree, or a save would write the
    // abandoned turn.
    auto snapshot = doc().snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(test::rotate_entry(**snapshot, 2), 0);
}

TEST_F(History, FailedObjectModelChangeRestoresStateAfterReload) {
    const auto before = doc().snapshot();
    ASSERT_TRUE(before);
    auto failed = doc().edit(false, [&]() -> pdf::Status {
        // This step succeeds and has already reloaded the document with title "x" when the failure
        // comes, so the rollback must load the earlier bytes again.
        if (auto titled = title_step("x"); !titled) return titled;
        return pdf::fail(pdf::AppError::message("Échec voulu."));
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(title(), "");
    EXPECT_TRUE(doc().undo_stack().empty());
    EXPECT_FALSE(doc().modified());
    auto after = doc().snapshot();
    ASSERT_TRUE(after);
    EXPECT_EQ(**after, **before);
}

TEST_F(History, RollBackThatCannotReloadLeavesDocumentModified) {
    // The pair is balanced, so the depth is already zero when roll_back runs, and a rollback that
    // fails to load must leave it there.
    auto start = doc().begin_edit();
    ASSERT_TRUE(start);
    doc().end_edit();
    doc().roll_back(pdf::share(pdf::to_bytes("not a pdf")));
    EXPECT_TRUE(doc().modified());
    EXPECT_EQ(doc().saved_position(), std::nullopt);
    EXPECT_EQ(doc().edit_depth(), 0u);
}

TEST_F(History, SnapshotInsideAChangeSeesEngineEditsOfThatChange) {
    // Without this cached copy the test would prove little: the snapshot inside the change must
    // not return it.
    ASSERT_TRUE(doc().snapshot());  // the opened bytes are cached
    auto seen = doc().edit(true, [&]() -> pdf::Result<int> {
        auto page = doc().edit_page(1);
        if (!page) return pdf::fail(page.error());
        pdf::engine().FPDFPage_SetRotation(page->get(), 1);
        // Closes the page before the document is serialised.
        page->reset();
        auto inside = doc().snapshot();
        if (!inside) return pdf::fail(inside.error());
        return test::rotate_entry(**inside, 1);
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, 90);
}

TEST_F(History, ObjectModelThenEngineWorkInOneChangeCommitsBoth) {
    auto both = doc().edit(true, [&]() -> pdf::Status {
        if (auto titled = title_step("T"); !titled) return titled;
        // Opened only after the title step, since that step replaces the engine document a page
        // handle belongs to.
        auto page = doc().edit_page(0);
        if (!page) return pdf::fail(page.error());
        pdf::engine().FPDFPage_SetRotation(page->get(), 2);
        return {};
    });
    ASSERT_TRUE(both);
    auto snapshot = doc().snapshot();
    ASSERT_TRUE(snapshot);
    // The bytes reloaded halfway must not stand for the final state.
    EXPECT_EQ(test::rotate_entry(**snapshot, 0), 180);
    EXPECT_EQ(title(), "T");
    // Going back and forth reloads the committed state from the history, which shows that the
    // recorded step holds both halves.
    ASSERT_EQ(doc().undo(), true);
    ASSERT_EQ(doc().redo(), true);
    EXPECT_EQ(rotation(0), 180);
    EXPECT_EQ(title(), "T");
}

TEST_F(History, CompositeOfThreePartsIsOneStep) {
    const auto revision = doc().revision();
    // Each part is a complete change that would record a step by itself; composite folds the three
    // into one.
    auto done = doc().composite({[&] { return test::rotate_page(doc(), 0, 90); },
                                 [&] { return test::set_title(doc(), "composite"); },
                                 [&] { return test::rotate_page(doc(), 2, 180); }});
    ASSERT_TRUE(done);
    EXPECT_EQ(doc().undo_stack().size(), 1u);
    EXPECT_TRUE(doc().modified());
    EXPECT_GT(doc().revision(), revision);
    ASSERT_EQ(doc().undo(), true);
    EXPECT_EQ(rotation(0), 0);
    EXPECT_EQ(rotation(2), 0);
    EXPECT_EQ(title(), "");
    // Undoing the single step lands on the opened state, which is also the saved one.
    EXPECT_FALSE(doc().modified());
}

TEST_F(History, CompositeFailingInItsSecondPartLeavesHistoryAndState) {
    ASSERT_TRUE(test::set_title(doc(), "avant"));
    ASSERT_TRUE(test::set_title(doc(), "annulé"));
    // Leaves one step on each stack: the opened state to undo to and "annulé" to redo.
    ASSERT_EQ(doc().undo(), true);
    const auto undo = doc().undo_stack();
    const bool modified = doc().modified();
    const auto generation = doc().generation();
    const auto revision = doc().revision();

    // The first part completes before the second fails, so its recorded step and its turn must
    // both be taken back. The third must not run.
    auto failed = doc().composite({[&] { return test::rotate_page(doc(), 0, 90); },
                                   [&] { return failing_engine_change(1); },
                                   [&] { return test::set_title(doc(), "jamais"); }});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "Échec voulu.");
    EXPECT_EQ(doc().undo_stack(), undo);
    EXPECT_EQ(doc().redo_stack().size(), 1u);  // the failed change takes no redo step away
    EXPECT_EQ(doc().modified(), modified);
    EXPECT_GT(doc().generation(), generation);
    // Unlike a single failed change, the revision rises here, as the first part's turn had already
    // gone through.
    EXPECT_GT(doc().revision(), revision);
    EXPECT_EQ(rotation(0), 0);
    EXPECT_EQ(rotation(1), 0);
    EXPECT_EQ(title(), "avant");
    ASSERT_EQ(doc().redo(), true);
    EXPECT_EQ(title(), "annulé");
}

TEST_F(History, CompositeWithoutStepsLeavesHistory) {
    ASSERT_TRUE(test::set_title(doc(), "a"));
    const auto undo = doc().undo_stack();
    // The part records nothing, so there is nothing to fold; the earlier step "a" must not be
    // merged by mistake.
    ASSERT_TRUE(doc().composite({[] { return pdf::Status{}; }}));
    EXPECT_EQ(doc().undo_stack(), undo);
    EXPECT_TRUE(doc().modified());
}

TEST_F(History, CompositeKeepsEveryPartBeyondTheLimitUntilItEnds) {
    // 29 steps plus five parts make 34, over the limit of 30. Trimming while the parts run would
    // throw away old steps, though the folded result needs just 29 + 1 = 30 entries.
    for (int i = 0; i < 29; ++i) ASSERT_TRUE(test::set_title(doc(), std::to_string(i)));
    std::vector<std::function<pdf::Status()>> parts;
    // The index is captured by value because the parts run after the loop has ended. Pages 0 and 1
    // are turned twice, page 2 once.
    for (int i = 0; i < 5; ++i) parts.push_back([&, i] { return test::rotate_page(doc(), i % 3, 90); });
    ASSERT_TRUE(doc().composite(parts));
    EXPECT_EQ(doc().undo_stack().size(), 30u);
    ASSERT_EQ(doc().undo(), true);
    EXPECT_EQ(rotation(0), 0);
    EXPECT_EQ(title(), "28");
}

TEST_F(History, MergeLastStep) {
    doc().merge_last_undo_step();  // nothing to merge
    ASSERT_TRUE(test::set_title(doc(), "a"));
    doc().merge_last_undo_step();  // one entry: kept
    EXPECT_EQ(doc().undo_stack().size(), 1u);

    ASSERT_TRUE(doc().save());
    ASSERT_TRUE(test::set_title(doc(), "b"));
    doc().merge_last_undo_step();  // the entry before the last change is the saved state: kept
    EXPECT_EQ(doc().undo_stack().size(), 2u);

    // The stack now holds the opened state, "a" and "b". Merging drops "b", so undo goes from "c"
    // straight to the saved "a".
    ASSERT_TRUE(test::set_title(doc(), "c"));
    const bool modified = doc().modified();
    doc().merge_last_undo_step();  // "b then c" becomes one step back to "a"
    EXPECT_EQ(doc().undo_stack().size(), 2u);
    EXPECT_EQ(doc().modified(), modified);
    ASSERT_EQ(doc().undo(), true);
    EXPECT_EQ(title(), "a");
    EXPECT_FALSE(doc().modified());
}

TEST_F(History, NothingToUndoOrRedo) {
    const auto generation = doc().generation();
    EXPECT_EQ(doc().undo(), false);
    EXPECT_EQ(doc().redo(), false);
    EXPECT_EQ(doc().generation(), generation);
    EXPECT_FALSE(doc().modified());
}

TEST_F(History, UndoOfAnUnloadableStepChangesNothing) {
    // The broken entries are accepted here; they are found unloadable when undo or redo tries
    // them.
    ASSERT_TRUE(doc().restore(test::PdfBuilder().page(100, 100).bytes(), std::nullopt, true,
                              {pdf::to_bytes("broken")}, {pdf::to_bytes("broken too")}));
    const auto generation = doc().generation();
    // Tests for an error, not for a held false. Both entries must stay on their stacks and the
    // shown document must not change.
    EXPECT_FALSE(doc().undo());
    EXPECT_FALSE(doc().redo());
    EXPECT_EQ(doc().undo_stack(), std::vector<pdf::StateBytes>{pdf::to_bytes("broken")});
    EXPECT_EQ(doc().redo_stack(), std::vector<pdf::StateBytes>{pdf::to_bytes("broken too")});
    EXPECT_EQ(doc().generation(), generation);
    EXPECT_FLOAT_EQ(doc().page_size(0)->width, 100);
}

TEST_F(History, NestedChangeRecordsItsOwnStep) {
    // Nesting does not fold steps: the inner change and the outer one each record an entry.
    // Composite is the way to get a single step.
    auto outer = doc().edit(false, [&] { return test::set_title(doc(), "inner"); });
    ASSERT_TRUE(outer);
    EXPECT_EQ(doc().undo_stack().size(), 2u);
    EXPECT_EQ(doc().edit_depth(), 0u);
    EXPECT_EQ(title(), "inner");
}

TEST_F(History, AnnotationCacheLivesForOneGeneration) {
    auto index = std::make_shared<const int>(7);
    doc().set_annotation_cache(index);
    EXPECT_EQ(doc().annotation_cache(), index);
    ASSERT_TRUE(test::set_title(doc(), "x"));
    EXPECT_EQ(doc().annotation_cache(), nullptr);

    doc().set_annotation_cache(index);
    // Opening a page for editing is enough to drop the cache, even though nothing is changed here.
    auto page = doc().edit_page(0);  // an in-place change makes it stale at once
    EXPECT_EQ(doc().annotation_cache(), nullptr);
}

namespace {

// A document of a few megabytes: pages drawing many shapes each under their number, scattered
// so that their content does not compress to little.
pdf::Bytes large_document() {
    test::PdfBuilder builder;
    // A fixed seed gives the same numbers on each run; the unsigned arithmetic wraps by
    // definition.
    std::uint32_t seed = 1;
    const auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are shifted out. From seed 1
        // the next seed is 1015568748, shifted 3967065, which modulo 560 gives 25.
        return std::to_string((seed >> 8) % below);
    };
    for (int page = 1; page <= 120; ++page) {
        builder.page(595, 842).text("Page " + std::to_string(page), 72, 770);
        std::string shapes;
        for (int i = 0; i < 3000; ++i) {
            // Rectangles reach at most 559 + 29 = 588 across and 739 + 29 = 768 up, inside the
            // page and under the page number's baseline at 770.
            shapes += next(560) + " " + next(740) + " " + next(30) + " " + next(30) + " re f\n";
        }
        builder.content(shapes);
    }
    return builder.bytes();
}

// One of the TeX Live manuals, empty when it is not installed.
pdf::Bytes manual(const char* path) {
    auto read = pdf::read_whole_file(path);
    return read ? std::move(*read) : pdf::Bytes{};
}

// Pages 1 and 2 as the engine draws them.
std::vector<std::vector<std::uint8_t>> first_pages(const Document& doc) {
    std::vector<std::vector<std::uint8_t>> pixels;
    for (std::size_t page : {0u, 1u}) {
        auto rendered = doc.render_page(page, 150);
        EXPECT_TRUE(rendered);
        // A failed render still adds an entry, so that index 1 remains the second page.
        pixels.push_back(rendered ? rendered->pixels : std::vector<std::uint8_t>{});
    }
    return pixels;
}

}  // namespace

// Page turns are made in place by the engine: each undo step keeps the engine's update for the
// turns, sharing the file with the engine document instead of holding another copy of it, and undo
// and redo bring back exactly what each state showed (the opened bytes themselves at the start).
// Generated and real files: plain cross-reference tables, and streams with compressed objects.
TEST(HistoryMemory, PageTurnStepsHoldTheChangeAndRestoreEachState) {
    test::TempDir dir;
    const struct Case {
        std::string name;
        pdf::Bytes file;
        // The history holds less than 1/share of the file. The engine's update holds every object
        // it read, here those of the two pages shown: the fonts of a real file's pages weigh.
        std::size_t share;
    } cases[] = {
        {"generated", large_document(), 10},
        {"luatex.pdf", manual("/usr/share/doc/texlive-doc/luatex/base/luatex.pdf"), 1},
        {"texlive-en.pdf", manual("/usr/share/doc/texlive-doc/texlive/texlive-en/texlive-en.pdf"), 1},
        {"pdftex-a.pdf", manual("/usr/share/doc/texlive-doc/pdftex/manual/pdftex-a.pdf"), 1},
    };
    for (const Case& c : cases) {
        if (c.file.empty()) continue;
        SCOPED_TRACE(c.name);
        Document doc = test::open_document(dir, c.file, c.name);
        // Compared with the document's own bytes and not with the input, which opening may have
        // normalised.
        const pdf::Bytes opened = **doc.current_file();
        // Index n holds the pixels after n turns, index 0 those of the opened file.
        std::vector<std::vector<std::vector<std::uint8_t>>> shown{first_pages(doc)};
        // Turns add up: page 0 is turned twice and ends at 180, as page 1 does after one turn.
        for (const auto& [page, degrees] : std::vector<std::pair<std::size_t, int>>{{0, 90}, {1, 180}, {0, 90}}) {
            ASSERT_TRUE(test::rotate_page(doc, page, degrees));
            shown.push_back(first_pages(doc));
            EXPECT_LT(doc.history_bytes(), c.file.size() / c.share) << "after " << shown.size() - 1 << " turns";
        }
        ASSERT_EQ(doc.undo_stack().size(), 3u);

        // The test decrements before the body runs, so state takes 2, 1 and 0 without an unsigned
        // wrap inside the loop.
        for (std::size_t state = 3; state-- > 0;) {
            ASSERT_EQ(doc.undo(), true);
            EXPECT_EQ(first_pages(doc), shown[state]) << "undone to state " << state;
            EXPECT_LT(doc.history_bytes(), c.file.size() / c.share) << "undone to state " << state;
        }
        EXPECT_EQ(**doc.snapshot(), opened);
        for (std::size_t state = 1; state <= 3; ++state) {
            ASSERT_EQ(doc.redo(), true);
            EXPECT_EQ(first_pages(doc), shown[state]) << "redone to state " << state;
        }
        // Readers that follow the file's references see the turns in the bytes kept for the state.
        EXPECT_EQ(test::rotate_entry(**doc.current_file(), 0), 180);
        EXPECT_EQ(test::rotate_entry(**doc.current_file(), 1), 180);
        EXPECT_EQ(test::rotate_entry(**doc.snapshot(), 0), 180);
        EXPECT_LT(doc.history_bytes(), c.file.size() / c.share);
    }
}
