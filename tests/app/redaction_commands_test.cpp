/*
 * Drives document-wide redaction and flattening through the application state and checks the
 * wording, the undo stack and the fate of the pending zones. Zones are placed straight into the
 * view, a job is started by a direct call or by a command, and finish_document_job then brings its
 * result in. Expectations on the outcome therefore come after that call; before it, the document
 * is still the old one. A successful run costs one undo step, while a refused or interrupted one
 * leaves the zones pending.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "support/app_state_fixture.h"
#include "support/content_fixture.h"

// The Outils menu's document-wide operations as the application words them: applying and
// dropping the redaction zones, flattening.

namespace {

class RedactionCommands : public test::StateTest {
protected:
    // Besides running before each test, this is called by hand at the start of each table case, so
    // that undo steps, status and zones of one case do not count in the next.
    void SetUp() override {
        StateTest::SetUp();
        // Page 1 has its word at (50, 200), inside the zone {40, 190, 120, 215} used throughout;
        // page 2 is blank. Both are 300 by 300, which makes a zone starting at 400 fall outside.
        s().open_path(test::PdfBuilder().page(300, 300).text("Secret", 50, 200).page(300, 300).write(dir_ / "a.pdf"));
        ASSERT_FALSE(s().dialog);
    }
    // Stamps the zones with the current generation, which ties them to the document as it is now.
    // Call it after the document has been opened or changed, not before.
    void zones(std::vector<pdf::PendingRedaction> list) {
        s().view.pending_redactions = std::move(list);
        s().view.pending_redactions_generation = s().doc.generation();
    }
};

TEST_F(RedactionCommands, ApplyingSaysWhatHappened) {
    // Zone pages count from 0 and messages from 1: page 4 of this two-page document is reported as
    // page 5. Zones that are all off the page are still dropped, without an undo step; a missing
    // page is an error and keeps them.
    const struct Case {
        const char* name;
        std::vector<pdf::PendingRedaction> zones;
        std::string status;
        std::size_t undo_steps;
        bool zones_kept;
        std::string error;
    } cases[] = {
        {"nothing pending", {}, "Aucun caviardage en attente.", 0, false, ""},
        {"all applied", {{0, {40, 190, 120, 215}}, {1, {0, 0, 10, 10}}}, "2 zone(s) caviardée(s) (Ctrl+Z pour annuler).", 1,
         false, ""},
        {"some outside the pages", {{0, {40, 190, 120, 215}}, {1, {400, 400, 500, 500}}},
         "1 zone(s) caviardée(s), 1 hors des pages (Ctrl+Z pour annuler).", 1, false, ""},
        {"all outside the pages", {{0, {400, 400, 500, 500}}}, "Aucune zone caviardée : les zones sont hors des pages.", 0,
         false, ""},
        {"a missing page", {{4, {0, 0, 10, 10}}}, "", 0, true,
         "Caviardage impossible : page 5 inexistante pour le caviardage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        zones(c.zones);
        s().apply_redactions();
        s().finish_document_job();
        EXPECT_EQ(error_shown(), c.error);
        // The failing case speaks through the error dialog, so its status line is left unchecked.
        if (c.error.empty()) EXPECT_EQ(s().texts.status, c.status);
        EXPECT_EQ(s().doc.undo_stack().size(), c.undo_steps);
        EXPECT_EQ(!s().view.pending_redactions.empty(), c.zones_kept);
    }
}

// A page whose content no reader can decode may hide line art under the zone: nothing is redacted
// and the error names the page.
TEST_F(RedactionCommands, ContentThatCannotBeReadUnderAZoneIsNamed) {
    test::ContentPdf pdf;
    pdf.page({"BT /F1 12 Tf 50 200 Td (Lisible) Tj ET"}, pdf.resources({{"/Font", "/F1", pdf.helvetica()}}), 300, 300);
    pdf.page({"0 0 1 rg 0 0 100 100 re f"}, pdf.resources({}), 300, 300);
    // Declares a filter no decoder knows on the second page. The bytes themselves are plain
    // drawing operators, but they can no longer be decoded through the stream's filter.
    QPDFPageDocumentHelper(pdf.q()).getAllPages()[1].getObjectHandle().getKey("/Contents").replaceStreamData(
        "0 0 1 rg 0 0 100 100 re f", QPDFObjectHandle::newName("/Inconnu"), QPDFObjectHandle::newNull());
    const auto path = dir_ / "illisible.pdf";
    const pdf::Bytes bytes = pdf.bytes();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    s().open_path(path);
    // The first zone covers readable text and the second overlaps the unreadable page's square,
    // from 50 to 100 on both axes. One bad page is enough to refuse both.
    zones({{0, {40, 190, 120, 215}}, {1, {50, 50, 150, 150}}});
    s().apply_redactions();
    s().finish_document_job();
    EXPECT_EQ(error_shown(),
              "Caviardage impossible : contenu illisible sous une zone en page(s) 2 (ses tracés resteraient dans le fichier)");
    EXPECT_TRUE(s().doc.undo_stack().empty());
    EXPECT_EQ(s().view.pending_redactions.size(), 2u);
}

TEST_F(RedactionCommands, TheShortcutAppliesAndDroppingLeavesTheDocumentAlone) {
    zones({{0, {40, 190, 120, 215}}});
    auto f = frame();
    s().run_command(f, "apply_redactions");
    s().finish_document_job();
    EXPECT_TRUE(s().view.pending_redactions.empty());
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);

    // The apply above moved the document on, so the new zone is stamped again through the helper.
    zones({{0, {0, 0, 50, 50}}});
    s().discard_redaction_zones();
    EXPECT_TRUE(s().view.pending_redactions.empty());
    EXPECT_EQ(s().texts.status, "Zones de caviardage abandonnées.");
    // Still the single step of the earlier apply: dropping zones is not an undoable change.
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
}

// The work runs on a worker: the document changes only when it is done, and a document changed
// meanwhile or a job given up keeps the zones.
TEST_F(RedactionCommands, TheWorkChangesTheDocumentOnlyAtItsEnd) {
    const std::uint64_t generation = s().doc.generation();
    zones({{0, {40, 190, 120, 215}}});
    s().apply_redactions();
    EXPECT_TRUE(s().jobs.document);
    EXPECT_EQ(s().doc.generation(), generation);
    EXPECT_EQ(s().view.pending_redactions.size(), 1u);
    s().finish_document_job();
    EXPECT_FALSE(s().jobs.document);
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
    EXPECT_TRUE(s().view.pending_redactions.empty());

    const struct Case {
        const char* name;
        // Runs between the start of the job and its end, the window in which the result can become
        // unwanted.
        std::function<void()> meanwhile;
        std::string status;
    } cases[] = {
        {"given up", [&] { s().cancel_document_job(); }, "Caviardage annulé."},
        {"the document changed", [&] { modify(); }, "Caviardage annulé : le document a changé."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        zones({{0, {40, 190, 120, 215}}});
        s().apply_redactions();
        c.meanwhile();
        // Measured after the interruption, because modify() changes the document itself; what
        // follows must show that finishing the job adds nothing to that.
        const std::size_t steps = s().doc.undo_stack().size();
        const std::uint64_t before = s().doc.generation();
        s().finish_document_job();
        EXPECT_EQ(s().texts.status, c.status);
        EXPECT_EQ(s().doc.undo_stack().size(), steps);
        EXPECT_EQ(s().doc.generation(), before);  // the redacted file was not installed
        EXPECT_EQ(s().view.pending_redactions.size(), 1u);
    }
}

// The fixture adds no annotation or form field, and flattening still records a step and reports
// success.
TEST_F(RedactionCommands, FlatteningIsOneStepAndSaysSo) {
    s().flatten_all();
    s().finish_document_job();
    EXPECT_EQ(s().texts.status, "Annotations et formulaires aplatis.");
    EXPECT_EQ(error_shown(), "");
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);
}

}  // namespace
