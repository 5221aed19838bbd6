/*
 * Drives the document commands (merge, split, images to PDF, page extraction, PNG and text export,
 * clipboard copy) through the application state, with scripted answers in place of file dialogs. A
 * test queues paths in script_->files, runs a command, then checks the dialogs asked for, the
 * status or error text, and the files written, which are mostly reopened and measured. Answers are
 * taken in the order they were queued, and an empty queue acts as a cancelled dialog. Merging and
 * extracting start a job, so their outcome is checked only after finish_document_job; the other
 * commands are checked right after the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "organise/text_reading.h"
#include "platform/image_codec.h"
#include "support/app_state_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::FileDialogKind;

class DocumentCommands : public test::StateTest {
protected:
    // A document of `pages` pages, page i being 101 + i points wide and showing "Texte {i + 1}".
    fs::path pages_file(const std::string& name, int pages) {
        // The distinct widths identify the pages of an output: widths 102 and 104 in a written
        // file mean that it holds the pages of index 1 and 3, in that order.
        test::PdfBuilder builder;
        for (int i = 0; i < pages; ++i) builder.page(101 + i, 200).text("Texte " + std::to_string(i + 1), 10, 100);
        return builder.write(dir_ / name);
    }

    void open_pages(const std::string& name, int pages) {
        s().open_path(pages_file(name, pages));
        // ASSERT_FALSE returns from this helper only: a failed opening is recorded, and the
        // calling test still goes on.
        ASSERT_FALSE(s().dialog) << error_shown();
    }

    // The page widths of a written file; empty when it cannot be opened.
    std::vector<int> widths_of(const fs::path& path) {
        std::vector<int> found;
        auto written = Document::open(path);
        if (!written) return found;
        // The cast drops any fraction, so widths compare as whole points.
        for (std::size_t i = 0; i < written->page_count(); ++i) found.push_back(int(written->page_size(i)->width));
        return found;
    }

    fs::path png_file(const std::string& name) {
        // 4 by 2 pixels of four bytes each: 32 bytes, all of them 200.
        platform::RgbaImage image{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200)};
        auto png = platform::encode_png(image);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), png->size());
        return dir_ / name;
    }

    // Requests accumulate over a test, so the index counts every file dialog since the script was
    // made. at() throws when fewer were asked for, which fails the test instead of reading past
    // the end.
    const platform::FileDialogRequest& asked(std::size_t i) { return script_->requests.at(i); }
};

TEST_F(DocumentCommands, MergeAsksForSourcesThenDestination) {
    s().cmd_merge_pdfs();  // no source chosen: no second dialog
    ASSERT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(asked(0).kind, FileDialogKind::OpenMany);
    EXPECT_EQ(asked(0).title, "Fusionner des PDF");
    EXPECT_EQ(asked(0).filters[0].name, "Documents PDF");

    const fs::path destination = dir_ / "tout.pdf";
    // The two-page file is chosen first, against alphabetical order: the widths 101, 102 then 101
    // show that the merge keeps the order of choice.
    script_->files.push_back({pages_file("b.pdf", 2), pages_file("a.pdf", 1)});
    script_->files.push_back({destination});
    s().cmd_merge_pdfs();
    s().finish_document_job();
    ASSERT_EQ(script_->requests.size(), 3u);
    EXPECT_EQ(asked(2).kind, FileDialogKind::Save);
    EXPECT_EQ(asked(2).title, "Enregistrer la fusion");
    EXPECT_EQ(asked(2).proposed_name, "fusion.pdf");
    EXPECT_EQ(widths_of(destination), (std::vector<int>{101, 102, 101}));
    EXPECT_EQ(s().texts.status, "Fusion enregistrée : " + destination.string());
    EXPECT_EQ(s().doc.page_count(), 1u);  // the result is not opened

    // One unreadable source fails the whole merge: the error names that source, and no destination
    // file is left.
    const fs::path missing = dir_ / "absent.pdf";
    script_->files.push_back({missing});
    script_->files.push_back({dir_ / "encore.pdf"});
    s().cmd_merge_pdfs();
    s().finish_document_job();
    EXPECT_EQ(error_shown(), "Fusion impossible : lecture de " + missing.string());
    EXPECT_FALSE(fs::exists(dir_ / "encore.pdf"));
}

// The merge runs on a worker and writes beside the destination: the destination changes only when
// the work is done, keeping the permissions of the file it replaces, and a merge given up or
// refused leaves the destination as it was and nothing beside it.
TEST_F(DocumentCommands, MergeReplacesTheDestinationOnlyAtItsEnd) {
    const fs::path destination = dir_ / "tout.pdf";
    const fs::path a = pages_file("a.pdf", 1), b = pages_file("b.pdf", 2);
    // Counts the entries of the test folder, so that a working file left beside the destination
    // shows up as one too many.
    const auto files_in_dir = [&] { return std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()); };
    std::ofstream(destination, std::ios::binary) << "ancien";
    // Owner-only access differs from what a usual umask gives a new file, so the later check can
    // tell kept permissions from default ones.
    fs::permissions(destination, fs::perms::owner_read | fs::perms::owner_write);
    // Counted once both sources and the old destination exist: replacing the destination must
    // leave the number unchanged.
    const auto files_before = files_in_dir();

    script_->files.push_back({a, b});
    script_->files.push_back({destination});
    s().cmd_merge_pdfs();
    EXPECT_TRUE(s().jobs.document);
    s().finish_document_job();
    EXPECT_EQ(s().texts.status, "Fusion enregistrée : " + destination.string());
    EXPECT_EQ(widths_of(destination), (std::vector<int>{101, 101, 102}));
    EXPECT_EQ(fs::status(destination).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(files_in_dir(), files_before);

    const struct Case {
        const char* name;
        // Runs between the start of the merge and finish_document_job, where a user could still
        // cancel or edit.
        std::function<void()> meanwhile;
        std::string status;
    } cases[] = {
        {"given up", [&] { s().cancel_document_job(); }, "Fusion annulée."},
        {"the document changed", [&] { modify(); }, "Fusion annulée : le document a changé."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content is put back for each case, since its survival is what the case checks.
        std::ofstream(destination, std::ios::binary | std::ios::trunc) << "ancien";
        script_->files.push_back({b});
        script_->files.push_back({destination});
        s().cmd_merge_pdfs();
        c.meanwhile();
        // Called after a cancellation too: the status must then still read "Fusion annulée.", not
        // announce a finished merge.
        s().finish_document_job();
        s().jobs.abandoned.clear();  // waits for the given-up work, which lets its file go
        EXPECT_EQ(s().texts.status, c.status);
        EXPECT_EQ(test::read_file(destination), "ancien");
        EXPECT_EQ(files_in_dir(), files_before);
    }
}

TEST_F(DocumentCommands, SplitNamesFilesAfterTheDocument) {
    struct Case {
        std::string file;  // empty: untitled
        std::string first_written;
    };
    // The leading dot of ".profil" does not start an extension, so the whole name is the stem and
    // stays in front of "-001". An untitled document has no stem and falls back to "page".
    const Case cases[] = {{"rapport.pdf", "rapport-001.pdf"}, {".profil", ".profil-001.pdf"}, {"", "page-001.pdf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_written);
        // Starts over for each case: the request count must be 1 again, and the last case needs an
        // untitled document rather than the one opened before it.
        SetUp();
        if (!c.file.empty()) open_pages(c.file, 2);
        const fs::path folder = dir_ / ("pages " + c.file);
        script_->files.push_back({folder});
        s().cmd_split_pages();
        ASSERT_EQ(script_->requests.size(), 1u);
        EXPECT_EQ(asked(0).kind, FileDialogKind::Folder);
        EXPECT_EQ(asked(0).title, "Dossier de destination pour les pages séparées");
        ASSERT_FALSE(s().dialog) << error_shown();
        // Read from the document because the cases differ: two pages when a file was opened, while
        // the untitled one keeps its own count.
        const std::size_t pages = s().doc.page_count();
        EXPECT_EQ(s().texts.status, std::to_string(pages) + " page(s) exportée(s) dans " + folder.string() + ".");
        EXPECT_TRUE(fs::exists(folder / c.first_written));
    }
}

TEST_F(DocumentCommands, SplitIntoAFolderThatCannotBeMadeIsAnError) {
    // A regular file stands where a parent folder is needed, so "pages" cannot be created below
    // it.
    std::ofstream(dir_ / "fichier") << "x";
    script_->files.push_back({dir_ / "fichier" / "pages"});
    s().cmd_split_pages();
    EXPECT_TRUE(error_shown().starts_with("Division impossible : ")) << error_shown();
    // A failed split leaves the status line alone; only the error dialog reports it.
    EXPECT_EQ(s().texts.status, "Prêt.");
}

TEST_F(DocumentCommands, ImagesToPdfAddsTheExtensionAndAsksBeforeReplacing) {
    s().cmd_images_to_pdf();  // no image chosen: no second dialog
    ASSERT_EQ(script_->requests.size(), 1u);
    EXPECT_EQ(asked(0).kind, FileDialogKind::OpenMany);
    EXPECT_EQ(asked(0).title, "Choisir des images");
    EXPECT_EQ(asked(0).filters[0].name, "Images");
    EXPECT_EQ(asked(0).filters[0].extensions,
              (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "bmp", "tif", "tiff"}));

    const fs::path image = png_file("a.png");
    // The same picture twice gives two pages: duplicates are kept.
    script_->files.push_back({image, image});
    script_->files.push_back({dir_ / "album"});
    s().cmd_images_to_pdf();
    EXPECT_EQ(asked(2).title, "Enregistrer le PDF créé");
    EXPECT_EQ(asked(2).filters[0].name, "PDF");
    EXPECT_EQ(asked(2).proposed_name, "images.pdf");
    EXPECT_EQ(s().texts.status, "PDF créé : " + (dir_ / "album.pdf").string());
    EXPECT_EQ(widths_of(dir_ / "album.pdf"), (std::vector<int>{595, 595}));
    EXPECT_TRUE(script_->confirm_requests.empty());

    // album.pdf now exists: the user, who typed "album", is asked before it is replaced.
    script_->files.push_back({image});
    script_->files.push_back({dir_ / "album"});
    script_->confirmations.push_back(false);
    // A marker text: if it is still there afterwards, the refused replacement reported nothing.
    // The two pages of the earlier album show that the file was not touched either.
    s().set_status("avant");
    s().cmd_images_to_pdf();
    ASSERT_EQ(script_->confirm_requests.size(), 1u);
    EXPECT_EQ(s().texts.status, "avant");
    EXPECT_EQ(widths_of(dir_ / "album.pdf").size(), 2u);

    script_->files.push_back({image});
    script_->files.push_back({dir_ / "album"});
    script_->confirmations.push_back(true);
    // Once accepted, the replacement is complete: one image gives one page, and nothing of the
    // two-page album remains.
    s().cmd_images_to_pdf();
    EXPECT_EQ(widths_of(dir_ / "album.pdf").size(), 1u);
}

TEST_F(DocumentCommands, ImagesToPdfReportsAnUnreadableImage) {
    // The extension says PNG but the content is plain text, so the failure comes from reading the
    // image and not from its name.
    std::ofstream(dir_ / "faux.png") << "pas une image";
    script_->files.push_back({dir_ / "faux.png"});
    script_->files.push_back({dir_ / "sortie.pdf"});
    s().cmd_images_to_pdf();
    EXPECT_EQ(error_shown(), "Création impossible : Impossible de lire l'image " + (dir_ / "faux.png").string());
    EXPECT_FALSE(fs::exists(dir_ / "sortie.pdf"));
}

// TIFF files as ImageMagick writes them (fax-coded scans of several pages, JPEG-coded grey, 16-bit
// colour with alpha): one page per picture, in the order of the files; pdfinfo reads the result.
TEST_F(DocumentCommands, ImagesToPdfMakesAPageOfEveryPictureOfTiffFilesFromAnotherProgram) {
    // Yields 0 when the command succeeds. The redirection is appended at the end, so in a pipeline
    // it applies to the last command, whose exit status is also the one returned.
    const auto run = [](const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); };
    if (run("command -v convert") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    const std::string folder = dir_.path().string();
    // Three pictures in this one file, plus one in each of the next two: five pages in all. The
    // quotes keep a folder name with spaces in one piece for the shell.
    ASSERT_EQ(run("convert -size 40x30 xc:red -size 30x40 xc:blue -size 64x64 pattern:checkerboard -compress Group4 '" +
                  folder + "/scan.tif'"), 0);
    ASSERT_EQ(run("convert -size 50x20 gradient:white-black -compress jpeg '" + folder + "/gris.tiff'"), 0);
    // The upper-case extension is deliberate input: it must be accepted like the lower-case ones.
    ASSERT_EQ(run("convert -size 20x20 xc:'rgba(255,0,0,0.5)' -depth 16 '" + folder + "/voile.TIF'"), 0);
    script_->files.push_back({dir_ / "scan.tif", dir_ / "gris.tiff", dir_ / "voile.TIF"});
    script_->files.push_back({dir_ / "album.pdf"});
    s().cmd_images_to_pdf();
    ASSERT_EQ(s().texts.status, "PDF créé : " + (dir_ / "album.pdf").string()) << error_shown();
    ASSERT_EQ(run("pdfinfo '" + folder + "/album.pdf' | grep -q '^Pages: *5$'"), 0);
    EXPECT_EQ(widths_of(dir_ / "album.pdf"), (std::vector<int>{595, 595, 595, 595, 595}));
}

TEST_F(DocumentCommands, SaveExtractProposesANameByPageCount) {
    open_pages("doc.pdf", 5);
    // Page indices start at 0 and names at 1, so index 3 proposes "page-4.pdf"; with several pages
    // the name is "extrait.pdf". No answer is queued here, so only the question is checked.
    s().save_extract({3});
    EXPECT_EQ(asked(0).title, "Enregistrer l'extrait");
    EXPECT_EQ(asked(0).filters[0].name, "Documents PDF");
    EXPECT_EQ(asked(0).proposed_name, "page-4.pdf");

    const fs::path path = dir_ / "choix.pdf";
    script_->files.push_back({path});
    // Indices 4 and 0 give widths 101 + 4 = 105 and 101 + 0 = 101: the extract follows the order
    // given, without sorting.
    s().save_extract({4, 0});
    s().finish_document_job();
    EXPECT_EQ(asked(1).proposed_name, "extrait.pdf");
    EXPECT_EQ(widths_of(path), (std::vector<int>{105, 101}));
    EXPECT_EQ(s().texts.status, "2 page(s) extraite(s) : " + path.string());
    EXPECT_FALSE(s().doc.modified());

    // The folder "absent" does not exist, so the extract cannot be written there.
    script_->files.push_back({dir_ / "absent" / "x.pdf"});
    s().save_extract({0});
    s().finish_document_job();
    EXPECT_TRUE(error_shown().starts_with("Extraction impossible : ")) << error_shown();
}

// The extract is made on a worker from a copy of the document and written once done; given up or
// refused, nothing is written.
TEST_F(DocumentCommands, AnExtractIsWrittenOnlyAtTheEndOfItsWork) {
    open_pages("doc.pdf", 5);
    const fs::path path = dir_ / "choix.pdf";
    const struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::string status;
        // Empty when no file may exist: widths_of returns an empty list for a path it cannot open.
        std::vector<int> written;
    } cases[] = {
        {"done", [] {}, "3 page(s) extraite(s) : " + path.string(), {102, 103, 104}},
        {"given up", [&] { s().cancel_document_job(); }, "Extraction annulée.", {}},
        {"the document changed", [&] { modify(); }, "Extraction annulée : le document a changé.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the file written by the first case would still be there and pass for
        // output of the later ones.
        fs::remove(path);
        script_->files.push_back({path});
        s().save_extract({1, 2, 3});
        EXPECT_TRUE(s().jobs.document);
        c.meanwhile();
        s().finish_document_job();
        EXPECT_EQ(s().texts.status, c.status);
        EXPECT_EQ(widths_of(path), c.written);
    }
}

TEST_F(DocumentCommands, ExtractDialogOpensOnTheCurrentPage) {
    open_pages("doc.pdf", 5);
    s().view.current_page = 3;
    s().page_picker_thumbnails.resize(5);
    // Another dialog is already open, so this also checks that the extract dialog takes its place.
    s().open_dialog(app::Dialog(app::Dialog::About{}));
    s().open_extract_pages_dialog();
    ASSERT_TRUE(s().dialog);
    const auto* extract = s().dialog->get<app::Dialog::ExtractPages>();
    ASSERT_TRUE(extract);
    // The range is text for the user and counts from 1, while the selection below holds the index
    // 3 for the same page.
    EXPECT_EQ(extract->picker.range_text, "4");
    EXPECT_EQ(extract->picker.selection, std::vector<std::size_t>{3});
    EXPECT_EQ(extract->picker.thumbnail_width, 120.0f);
    EXPECT_FALSE(extract->picker.anchor);
    EXPECT_TRUE(s().page_picker_thumbnails.empty());
}

TEST_F(DocumentCommands, ExportPngOfTheCurrentPage) {
    open_pages("doc.pdf", 3);
    s().view.current_page = 1;
    script_->files.push_back({dir_ / "image"});
    s().cmd_export_png();
    EXPECT_EQ(asked(0).title, "Exporter la page en PNG");
    EXPECT_EQ(asked(0).filters[0].name, "Image PNG");
    EXPECT_EQ(asked(0).proposed_name, "page-2.png");
    const fs::path written = dir_ / "image.png";
    EXPECT_EQ(s().texts.status, "Image exportée : " + written.string());
    auto image = platform::decode_image_as(pdf::to_bytes(test::read_file(written)), platform::ImageFormat::Png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 212);  // 102 points at 150 dots per inch: 212.5, truncated

    // A name that already ends in another extension does not get ".png" added; the export ends in
    // an error.
    script_->files.push_back({dir_ / "image.jpg"});
    s().cmd_export_png();
    EXPECT_TRUE(error_shown().starts_with("Export impossible : ")) << error_shown();
}

TEST_F(DocumentCommands, ExportTextProposesTheStemAndAddsTheExtension) {
    struct Case {
        bool html;
        std::string chosen;
        std::string written;
    };
    // The extension is added only when the chosen name has none: "notes" becomes "notes.txt" or
    // "notes.html", while "notes.md" is kept as typed.
    const Case cases[] = {
        {false, "notes", "notes.txt"},
        {true, "notes", "notes.html"},
        {false, "notes.md", "notes.md"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        SetUp();
        // No answer is queued, so this export stops at the dialog; it shows the name proposed when
        // there is no file to take a stem from.
        s().cmd_export_text(c.html);  // untitled
        EXPECT_EQ(asked(0).title, "Exporter le texte");
        EXPECT_EQ(asked(0).proposed_name, c.html ? "document.html" : "document.txt");
        EXPECT_EQ(asked(0).filters[0].name, c.html ? "HTML" : "Texte");

        open_pages("rapport.pdf", 1);
        script_->files.push_back({dir_ / c.chosen});
        s().cmd_export_text(c.html);
        EXPECT_EQ(asked(1).proposed_name, c.html ? "rapport.html" : "rapport.txt");
        EXPECT_EQ(s().texts.status, "Texte exporté : " + (dir_ / c.written).string());
        const std::string text = test::read_file(dir_ / c.written);
        // A search rather than a comparison, because the HTML export holds more than the bare
        // text.
        EXPECT_NE(text.find("Texte 1"), std::string::npos);
        fs::remove(dir_ / c.written);
    }
}

TEST_F(DocumentCommands, CopyPageTextPutsTheWholeTextOnTheClipboard) {
    open_pages("doc.pdf", 2);
    s().view.current_page = 1;
    // The frame carries requests_, which is where the copied text arrives.
    app::Frame f = frame();
    s().copy_page_text(f);
    ASSERT_TRUE(requests_.clipboard_text);
    EXPECT_EQ(*requests_.clipboard_text, *organise::page_text(s().doc, 1));
    // Guards the comparison above, which two empty texts would also satisfy.
    EXPECT_NE(requests_.clipboard_text->find("Texte 2"), std::string::npos);
    EXPECT_EQ(s().texts.status, "Texte de la page copié.");
}

TEST_F(DocumentCommands, CopyPageTextOfAPageWithoutTextCopiesNothing) {
    // Spaces and line breaks only.
    s().open_path(test::PdfBuilder().page(200, 200).text("   ", 10, 100).text(" ", 10, 80).write(dir_ / "vide.pdf"));
    app::Frame f = frame();
    s().copy_page_text(f);
    EXPECT_FALSE(requests_.clipboard_text);
    EXPECT_EQ(s().texts.status, "Cette page ne contient pas de texte.");

    s().view.current_page = 7;  // a page the document does not have
    s().copy_page_text(f);
    EXPECT_TRUE(error_shown().starts_with("Extraction impossible : ")) << error_shown();
}

TEST_F(DocumentCommands, CopySelectedText) {
    app::Frame f = frame();
    s().copy_selected_text(f);
    EXPECT_EQ(s().texts.status, "Aucun texte sélectionné (outil Texte, T).");
    EXPECT_FALSE(requests_.clipboard_text);

    // The selection carries its own text, which is copied as it stands, line break included.
    s().view.text_selection = pdf::TextSelection{0, "Bonjour\nle monde", {}, {}};
    s().copy_selected_text(f);
    // Compares the optional itself with the text, so an unset clipboard request fails here as
    // well.
    EXPECT_EQ(requests_.clipboard_text, "Bonjour\nle monde");
    EXPECT_EQ(s().texts.status, "Texte sélectionné copié.");
}

}  // namespace
