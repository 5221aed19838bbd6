/*
 * Runs the open, save, undo and redo commands of an AppState against scripted file dialogs, and
 * checks the status line, the dialog left open and the files on disk. A test queues its answers in
 * script_ before the command; an empty queue counts as a cancelled dialog, and every request is
 * recorded for checking. A save either writes at once, asks for a path when the document is
 * untitled, or stops at a question in s().dialog. The tests answer such a question by clearing the
 * dialog and calling the matching save_over function.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "support/app_state_fixture.h"
#include "support/damaged_pdf.h"
#include "support/document_fixture.h"
#include "support/signed_pdf.h"

namespace {

namespace fs = std::filesystem;

class FileCommands : public test::StateTest {};

TEST_F(FileCommands, OpenAsksForOnePdfAndOpensIt) {
    s().cmd_open();  // cancelled: nothing at all
    ASSERT_EQ(script_->requests.size(), 1u);
    // Refers into requests, to which the second cmd_open adds an entry, so it is read only before
    // that call.
    const platform::FileDialogRequest& asked = script_->requests[0];
    EXPECT_EQ(asked.kind, platform::FileDialogKind::OpenOne);
    EXPECT_EQ(asked.title, "Ouvrir un PDF");
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].name, "Documents PDF");
    EXPECT_EQ(asked.filters[0].extensions, std::vector<std::string>{"pdf"});
    EXPECT_EQ(s().texts.status, "Prêt.");
    EXPECT_FALSE(s().doc.path());

    script_->files.push_back({pdf("a.pdf")});
    s().cmd_open();
    EXPECT_EQ(s().texts.status, "Ouvert : " + (dir_ / "a.pdf").string());
}

// A file rebuilt at opening says so with the pages read, whether chosen in the program or given
// at start-up; the original file is left as it was.
TEST_F(FileCommands, RepairedFileSaysSoInTheStatusLine) {
    const fs::path path = dir_ / "boucle.pdf";
    const pdf::Bytes looping = test::deep_looping_page_tree();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before open_path reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(looping.data()),
                                                static_cast<std::streamsize>(looping.size()));
    s().open_path(path);
    EXPECT_EQ(s().texts.status, "Document réparé à l'ouverture : 3 page(s) lue(s).");
    EXPECT_EQ(s().doc.page_count(), 3u);

    // The lookup finds no value for any name, so start-up depends on the path alone.
    auto started = app::AppState::create(path, [](const char*) { return std::nullopt; });
    ASSERT_TRUE(started);
    EXPECT_EQ(started->texts.status, "Document réparé à l'ouverture : 3 page(s) lue(s).");
    EXPECT_FALSE(started->dialog);
    std::ifstream in(path, std::ios::binary);
    // Compared byte for byte after two openings: the repair lives in memory until the user saves.
    EXPECT_EQ(pdf::Bytes(std::istreambuf_iterator<char>(in), {}), looping);
}

// A save that would break a signed document's signature asks first; "Annuler" writes nothing,
// "Enregistrer quand même" saves the whole file. A change the update keeps saves at once.
TEST_F(FileCommands, SavingOverASignatureAsksFirst) {
    auto made = test::signed_pdf(dir_.path());
    ASSERT_TRUE(made);
    const fs::path path = dir_.path() / "signé.pdf";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(made->data()),
                                                static_cast<std::streamsize>(made->size()));
    s().open_path(path);
    // A rotation can be saved as an update that leaves the signed part intact, so the save below
    // asks nothing and the signature still validates.
    ASSERT_TRUE(test::rotate_page(s().doc, 0, 90));
    s().cmd_save();
    EXPECT_FALSE(s().dialog);
    EXPECT_EQ(s().texts.status, "Enregistré : " + path.string());
    EXPECT_EQ(test::pdfsig_validation(path), "Signature is Valid.");

    // A title change, unlike the rotation, would break the signature, so cmd_save stops at the
    // question.
    ASSERT_TRUE(test::set_title(s().doc, "Contrat"));
    // Taken after the first save, so that an equal time below shows that the second cmd_save wrote
    // nothing.
    const auto before = fs::last_write_time(path);
    s().cmd_save();
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::SignedSaveConfirm>());
    // No target means the document's own file; the same nullopt is handed to save_over_signatures
    // once the user accepts.
    EXPECT_FALSE(s().dialog->get<app::Dialog::SignedSaveConfirm>()->target);
    EXPECT_EQ(fs::last_write_time(path), before);
    EXPECT_TRUE(s().doc.modified());
    s().dialog.reset();

    s().save_over_signatures(std::nullopt);
    EXPECT_FALSE(s().doc.modified());
    // The counterpart of the question: once accepted, the save goes through and the signature no
    // longer validates.
    EXPECT_NE(test::pdfsig_validation(path), "Signature is Valid.");
}

// The file's own name is not replaced by a save that cannot or should not replace it: a read-only
// file offers only "Enregistrer sous…"; a file of which fewer pages were read than it declares
// asks first, and is replaced only once the user accepted to lose them. The file stays as it was
// until then.
TEST_F(FileCommands, SavingOverAFileThatMustNotSimplyBeReplacedAsksFirst) {
    const auto write = [&](const fs::path& path, const pdf::Bytes& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    };
    const auto file_bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return pdf::Bytes(std::istreambuf_iterator<char>(in), {});
    };

    const fs::path nested = dir_ / "profond.pdf";
    const pdf::Bytes original = test::deeply_nested_first_page();
    write(nested, original);
    s().open_path(nested);
    EXPECT_EQ(s().texts.status, "Document réparé à l'ouverture : 1 page(s) lue(s) sur 2.");
    ASSERT_TRUE(test::rotate_page(s().doc, 0, 90));
    // The file declares 2 pages and 1 was read, so replacing it would lose a page. The question
    // comes before any byte is written, as the comparison with original shows.
    s().cmd_save();
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::SaveElsewhereConfirm>());
    const auto* asked = s().dialog->get<app::Dialog::SaveElsewhereConfirm>();
    EXPECT_FALSE(asked->read_only);
    EXPECT_EQ(asked->message, "Ce document a été réparé à l'ouverture : 1 page(s) lue(s) sur 2. Remplacer « profond.pdf » "
                              "effacerait de ce fichier les pages illisibles. L'enregistrer sous un autre nom ?");
    EXPECT_EQ(s().dialog->title("PDF-Zoxa"), "Document réparé");
    EXPECT_EQ(file_bytes(nested), original);
    s().dialog.reset();
    // Called with false, this replaces the file itself, as the changed bytes below show. The
    // user's consent is taken as given here, so no dialog comes back.
    s().save_over_unread_pages(false);
    EXPECT_FALSE(s().dialog);
    EXPECT_FALSE(s().doc.modified());
    EXPECT_NE(file_bytes(nested), original);
    // Saved once, the file holds what is shown: the next save asks nothing.
    ASSERT_TRUE(test::rotate_page(s().doc, 0, 90));
    s().cmd_save();
    EXPECT_FALSE(s().dialog);
    EXPECT_FALSE(s().doc.modified());

    const fs::path locked = pdf("verrouillé.pdf", 2);
    s().open_path(locked);
    // The write permission goes only after the document is open, so the save has to look at the
    // file as it is then, not as it was at opening.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const pdf::Bytes before = file_bytes(locked);
    ASSERT_TRUE(test::rotate_page(s().doc, 0, 90));
    s().cmd_save();
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::SaveElsewhereConfirm>());
    asked = s().dialog->get<app::Dialog::SaveElsewhereConfirm>();
    // Both cases share one dialog type; read_only tells them apart and goes with a different
    // message and title.
    EXPECT_TRUE(asked->read_only);
    EXPECT_EQ(asked->message,
              "« verrouillé.pdf » est en lecture seule : il ne peut pas être remplacé. L'enregistrer sous un autre nom ?");
    EXPECT_EQ(s().dialog->title("PDF-Zoxa"), "Fichier en lecture seule");
    EXPECT_EQ(file_bytes(locked), before);
    // The refused save leaves the rotation unsaved, so the document must still count as modified.
    EXPECT_TRUE(s().doc.modified());
}

// A dialog the platform cannot show is no error for the user: the status line keeps its text and
// no error dialog opens.
TEST_F(FileCommands, DialogThatCannotBeShownCountsAsCancelled) {
    script_->unavailable = platform::Failure{platform::Fault::ToolkitUnavailable};
    s().cmd_open();
    s().cmd_save_as();
    EXPECT_EQ(s().texts.status, "Prêt.");
    EXPECT_FALSE(s().dialog);
}

TEST_F(FileCommands, SaveAsProposesAName) {
    struct Case {
        std::string name;
        std::string file;   // opened from this file; empty: untitled
        std::string title;  // document Title
        std::string proposed;
    };
    // An untitled document takes its title, or "Sans titre" without one, plus "-modifie". Both
    // kinds of slash count as separators and only the part after the last is kept: "2024/T1\Bilan"
    // gives "Bilan". A document opened from a file proposes that file's name unchanged, whatever
    // its title.
    const Case cases[] = {
        {"untitled", "", "", "Sans titre-modifie.pdf"},
        {"Title without path", "", "Rapport annuel", "Rapport annuel-modifie.pdf"},
        {"Title with separators", "", "2024/T1\\Bilan", "Bilan-modifie.pdf"},
        {"from a file", "source.pdf", "Rapport", "source.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case to start with a fresh state and script; otherwise the requests
        // of earlier cases would add up and the count of 1 below would fail.
        SetUp();
        if (!c.file.empty()) {
            open(c.file, 1, c.title);
        } else if (!c.title.empty()) {
            ASSERT_TRUE(test::set_title(s().doc, c.title));
        }
        s().cmd_save_as();
        ASSERT_EQ(script_->requests.size(), 1u);
        EXPECT_EQ(script_->requests[0].kind, platform::FileDialogKind::Save);
        EXPECT_EQ(script_->requests[0].title, "Enregistrer le PDF sous…");
        EXPECT_EQ(script_->requests[0].proposed_name, c.proposed);
        EXPECT_EQ(script_->requests[0].filters.at(0).name, "Documents PDF");
    }
}

TEST_F(FileCommands, SaveOfAnUntitledDocumentAsksForAPath) {
    modify();
    s().cmd_save();  // cancelled
    EXPECT_TRUE(s().doc.modified());
    EXPECT_EQ(s().texts.status, "Prêt.");
    // Still the one step from modify(): a cancelled save adds none.
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);

    // Chosen through a link: the status shows the path as chosen, a later save the canonical one.
    fs::create_directory(dir_ / "réel");
    // "lien" points to "réel", so one file has two paths: the save through "lien" must create the
    // copy in "réel".
    fs::create_directory_symlink(dir_ / "réel", dir_ / "lien");
    script_->files.push_back({dir_ / "lien" / "copie.pdf"});
    s().cmd_save();
    EXPECT_FALSE(s().doc.modified());
    EXPECT_EQ(s().texts.status, "Enregistré : " + (dir_ / "lien" / "copie.pdf").string());
    EXPECT_TRUE(fs::exists(dir_ / "réel" / "copie.pdf"));
    s().cmd_save();
    EXPECT_EQ(s().texts.status, "Enregistré : " + fs::canonical(dir_ / "réel" / "copie.pdf").string());
    EXPECT_EQ(script_->requests.size(), 2u);  // the second save needed no dialog
    EXPECT_TRUE(s().config.recent.empty());          // saving never touches the recent list
}

TEST_F(FileCommands, FailedSaveKeepsTheDocumentModified) {
    // "plain" is a regular file, so no file can be created beneath it and the write is bound to
    // fail.
    std::ofstream(dir_ / "plain") << "x";
    modify();
    script_->files.push_back({dir_ / "plain" / "doc.pdf"});
    s().cmd_save_as();
    EXPECT_EQ(error_shown(), "Enregistrement impossible : écriture du PDF");
    EXPECT_TRUE(s().doc.modified());
    // The chosen path is taken over only after a successful write; otherwise the next save would
    // go to a place that does not work.
    EXPECT_FALSE(s().doc.path());
    EXPECT_EQ(s().texts.status, "Prêt.");
}

TEST_F(FileCommands, UndoAndRedoReportTheirOutcome) {
    open("a.pdf", 2);
    s().cmd_undo();
    EXPECT_EQ(s().texts.status, "Rien à annuler.");
    s().cmd_redo();
    EXPECT_EQ(s().texts.status, "Rien à rétablir.");

    modify();
    s().view.selected_annotation = app::AnnotationRef{0, 0};
    // One entry is enough, since only its presence matters: it makes the undo add its second
    // sentence to the status.
    s().view.pending_redactions = {{0, {}}};
    s().cmd_redo();  // nothing to redo: the selections stay
    EXPECT_TRUE(s().view.selected_annotation);
    EXPECT_EQ(s().view.pending_redactions.size(), 1u);

    s().cmd_undo();
    // The zones drawn before the undo are given up, and the user is told.
    EXPECT_EQ(s().texts.status, "Annulé. Zones de caviardage abandonnées.");
    // The only change since opening is undone, so the document matches its file again.
    EXPECT_FALSE(s().doc.modified());
    EXPECT_FALSE(s().view.selected_annotation);
    EXPECT_TRUE(s().view.pending_redactions.empty());
    s().cmd_redo();
    // The zones went with the undo, so the redo has nothing to give up and reports just the one
    // word.
    EXPECT_EQ(s().texts.status, "Rétabli.");
    EXPECT_TRUE(s().doc.modified());
}

// Fixes every argument of the request, so the tests vary only the scripted answer and the files
// already in the directory.
class SaveWithExtension : public test::StateTest {
protected:
    std::optional<fs::path> ask() {
        return s().ask_save_file_with_extension("Exporter le texte", {{"Texte", {"txt"}}}, "document.txt", "txt");
    }
};

TEST_F(SaveWithExtension, AddsTheExtensionToANameWithoutOne) {
    struct Case {
        std::string chosen;
        std::string used;
    };
    // A leading dot does not start an extension, so ".notes" counts as a name without one. An
    // extension that is there is kept even when it is not the one asked for, as with "notes.md".
    const Case cases[] = {
        {"notes", "notes.txt"},
        {".notes", ".notes.txt"},
        {"notes.md", "notes.md"},
        {"notes.txt", "notes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        script_->files.push_back({dir_ / c.chosen});
        EXPECT_EQ(ask(), dir_ / c.used);
    }
    // None of the completed names exists yet, so adding the extension raises no question.
    EXPECT_TRUE(script_->confirm_requests.empty());
    EXPECT_EQ(script_->requests.back().proposed_name, "document.txt");
    EXPECT_FALSE(ask());  // cancelled
}

// The save dialog asked about "notes"; "notes.txt" is a different file it never saw.
TEST_F(SaveWithExtension, AsksBeforeReplacingTheFileTheExtensionNames) {
    std::ofstream(dir_ / "notes.txt") << "ancien";
    script_->files.push_back({dir_ / "notes"});
    script_->confirmations.push_back(false);
    // Refusing to replace gives the same empty result as cancelling the file dialog, so a caller
    // has one case to handle.
    EXPECT_FALSE(ask());
    ASSERT_EQ(script_->confirm_requests.size(), 1u);
    EXPECT_EQ(script_->confirm_requests[0].message,
              "Le fichier « notes.txt » existe déjà. Voulez-vous le remplacer ?");
    EXPECT_EQ(script_->confirm_requests[0].accept_label, "Remplacer");
    EXPECT_EQ(script_->confirm_requests[0].cancel_label, "Annuler");

    script_->files.push_back({dir_ / "notes"});
    script_->confirmations.push_back(true);
    EXPECT_EQ(ask(), dir_ / "notes.txt");

    // A file the user named with its extension was confirmed by the dialog itself.
    script_->files.push_back({dir_ / "notes.txt"});
    EXPECT_EQ(ask(), dir_ / "notes.txt");
    // Still the two questions from before, although "notes.txt" exists: the third call added
    // nothing to the name.
    EXPECT_EQ(script_->confirm_requests.size(), 2u);
}

class FillAuthor : public test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // The spaces around the name are there to be trimmed: the tests expect "Marie Curie" in
        // the file.
        s().config.prefs.author = "  Marie Curie ";
        s().config.prefs.fill_author = true;
    }
    // Opens the file anew, so it sees what was written and not what the state holds in memory. A
    // file that does not open records a failure and gives an empty author, and the test goes on.
    std::string author_on_disk(const std::filesystem::path& path) {
        auto reopened = Document::open(path);
        EXPECT_TRUE(reopened);
        return reopened ? reopened->info().author : "";
    }
};

TEST_F(FillAuthor, SaveWritesTheAuthorAndOneUndoRemovesIt) {
    open("a.pdf");
    s().cmd_save();
    EXPECT_EQ(s().texts.status, "Enregistré : " + std::filesystem::canonical(dir_ / "a.pdf").string());
    EXPECT_EQ(author_on_disk(dir_ / "a.pdf"), "Marie Curie");
    EXPECT_FALSE(s().doc.modified());
    // The author is filled in as an ordinary undoable step before the file is written.
    EXPECT_EQ(s().doc.undo_stack().size(), 1u);

    s().cmd_undo();
    EXPECT_EQ(s().doc.info().author, "");
    // The file on disk still holds the author, so undoing the step after the save makes the
    // document differ from it.
    EXPECT_TRUE(s().doc.modified());
}

TEST_F(FillAuthor, WhenTheAuthorIsFilled) {
    struct Case {
        std::string name;
        std::string pref_author;
        bool fill;
        std::string doc_author;
        std::string saved_author;
    };
    const Case cases[] = {
        {"blank document author", "Marie Curie", true, "   ", "Marie Curie"},
        {"author present is kept", "Marie Curie", true, "Pierre", "Pierre"},
        {"preference of spaces", "   ", true, "", ""},
        {"fill_author off", "Marie Curie", false, "", ""},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        s().config.prefs.author = c.pref_author;
        s().config.prefs.fill_author = c.fill;
        test::PdfBuilder builder;
        builder.page(300, 300);
        // An empty doc_author leaves the entry out of the file altogether, while the three spaces
        // of the first case are written and must count as blank.
        if (!c.doc_author.empty()) builder.info("Author", c.doc_author);
        const auto path = builder.write(dir_ / ("doc" + std::to_string(file++) + ".pdf"));
        s().open_path(path);
        s().cmd_save();
        EXPECT_EQ(author_on_disk(path), c.saved_author);
        // A step is expected only where the save changed the author: "   " to "Marie Curie" is
        // one, while "Pierre" kept or "" left empty is none.
        EXPECT_EQ(s().doc.undo_stack().size(), c.saved_author == c.doc_author ? 0u : 1u);
    }
}

// Cancelling the file dialog of an untitled document leaves it exactly as it was.
TEST_F(FillAuthor, CancelledSaveAsLeavesNoAuthorStep) {
    // The script holds no file, so the dialog is cancelled. A step filled in before the question
    // and left behind would show up as a modified document with an author nobody saved.
    s().cmd_save();
    EXPECT_TRUE(s().doc.undo_stack().empty());
    EXPECT_FALSE(s().doc.modified());
    EXPECT_EQ(s().doc.info().author, "");
    s().cmd_save_as();
    EXPECT_TRUE(s().doc.undo_stack().empty());

    // The same document with a path to write to: the cancelled attempts must not keep the author
    // from being filled in now.
    script_->files.push_back({dir_ / "nouveau.pdf"});
    s().cmd_save();
    EXPECT_EQ(author_on_disk(dir_ / "nouveau.pdf"), "Marie Curie");
    EXPECT_FALSE(s().doc.modified());
}

}  // namespace
