/*
 * Follows a Document from opening, reopening or restoring through edits and undo to the geometry
 * and pixels it gives back. Most tests build a small PDF in memory, write it to a temporary
 * directory and open it, then compare the page count, path, modified flag, undo stack, saved
 * position, generation and revision. These must move together: a successful load starts them
 * afresh, a refused one leaves them as they were. The rendering tests sample single pixels to show
 * that what is drawn belongs to the current content and not to a page or size cached earlier.
 */
#include "pdf/document.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pdf/object_model.h"
#include "pdf/pdf_strings.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// A PDF whose page tree holds no page.
pdf::Bytes pageless_pdf() {
    // /Kids and /Count are changed together so that the tree agrees with itself: the file can be
    // read and simply has no page.
    auto bytes = pdf::rewrite_pdf(test::PdfBuilder().page(100, 100).bytes(), [](QPDF& q) -> pdf::Status {
        QPDFObjectHandle pages = q.getRoot().getKey("/Pages");
        pages.replaceKey("/Kids", QPDFObjectHandle::newArray());
        pages.replaceKey("/Count", QPDFObjectHandle::newInteger(0));
        return {};
    });
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return *bytes;
}

// Components are ints and not bytes, so that -1 can stand for a failed rendering and differences
// between colours do not wrap.
struct Pixel {
    int r, g, b, a;
};

Pixel pixel_at(const pdf::RenderedPage& page, int x, int y) {
    // Rows run from the top without padding, four bytes to a pixel. In an image 200 wide, pixel
    // 30, 170 begins at (170 * 200 + 30) * 4 = 136120. Nothing checks the bounds, so x and y must
    // lie inside the image.
    const std::uint8_t* p = page.pixels.data() + (static_cast<std::size_t>(y) * page.pixel_width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(DocumentOpen, WithoutPathGivesOneBlankUntitledPage) {
    auto doc = Document::open(std::nullopt);
    ASSERT_TRUE(doc) << doc.error().full_message();
    EXPECT_EQ(doc->page_count(), 1u);
    auto size = doc->page_size(0);
    ASSERT_TRUE(size);
    EXPECT_FLOAT_EQ(size->width, 595);
    EXPECT_FLOAT_EQ(size->height, 842);
    EXPECT_FALSE(doc->path());
    EXPECT_FALSE(doc->modified());
    EXPECT_TRUE(doc->undo_stack().empty());
    // Position 0 with an empty undo stack means the present state is the saved one, which is why
    // the document does not count as modified.
    EXPECT_EQ(doc->saved_position(), 0u);
    // A blank document starts at generation 1, whereas one opened from a file starts at 0.
    EXPECT_EQ(doc->generation(), 1u);
    EXPECT_EQ(doc->revision(), 1u);
    EXPECT_EQ(doc->display_name(), "Sans titre");
}

TEST(DocumentOpen, FileKeepsCanonicalPathAndItsBytesAsFirstSnapshot) {
    test::TempDir dir;
    const pdf::Bytes bytes = test::PdfBuilder().page(300, 400).page(300, 400).bytes();
    // The directory has to exist for the path sub/../a.pdf to resolve. The detour makes the path
    // given differ from the canonical one the document must keep.
    std::filesystem::create_directory(dir / "sub");
    Document doc = test::open_document(dir, bytes, "sub/../a.pdf");
    EXPECT_EQ(doc.page_count(), 2u);
    EXPECT_EQ(*doc.path(), std::filesystem::canonical(dir / "a.pdf"));
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(doc.generation(), 0u);
    auto snapshot = doc.snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(**snapshot, bytes);  // the file as read, not serialised again
    EXPECT_EQ(doc.display_name(), "a.pdf");
}

TEST(DocumentOpen, PagelessFileOpensAsUntitledBlankPage) {
    test::TempDir dir;
    Document doc = test::open_document(dir, pageless_pdf());
    EXPECT_EQ(doc.page_count(), 1u);
    // The blank page is not tied to the pageless file: the document has no path, as if nothing had
    // been opened. Reopen treats the same file differently and refuses it.
    EXPECT_FALSE(doc.path());
    EXPECT_FALSE(doc.modified());
}

TEST(DocumentOpen, UnreadableFilesNameThePath) {
    test::TempDir dir;
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the file is opened.
    std::ofstream(dir / "garbage.pdf") << "not a pdf";
    // A FIFO with no writer would block a plain open for ever; /dev/zero would be read without end.
    ASSERT_EQ(::mkfifo((dir / "tube.pdf").c_str(), 0600), 0);
    const struct Case {
        std::filesystem::path path;
        std::string cause;
    } cases[] = {{dir / "missing.pdf", "fichier ou dossier introuvable"},
                 {dir / "garbage.pdf", "fichier PDF endommagé ou format non reconnu"},
                 {dir.path(), "c'est un dossier"},
                 {dir / "tube.pdf", "n'est pas un fichier"},
                 {"/dev/zero", "n'est pas un fichier"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto doc = Document::open(c.path);
        ASSERT_FALSE(doc);
        // The outer message names the path as it was given, and the cause beneath it says what
        // went wrong, so each case checks both levels.
        EXPECT_EQ(doc.error().message(), "Impossible d'ouvrir " + c.path.string());
        ASSERT_NE(doc.error().cause(), nullptr);
        EXPECT_EQ(doc.error().cause()->message(), c.cause);
    }
}

TEST(DocumentReopen, ReplacesContentWithFreshHistory) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(100, 100).bytes(), "a.pdf");
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    // Both counters are read after the rotation, so the steps checked below are those of reopen
    // alone.
    const auto generation = doc.generation();
    const auto revision = doc.revision();
    const auto other = test::PdfBuilder().page(200, 200).page(200, 200).page(200, 200).write(dir / "b.pdf");

    ASSERT_TRUE(doc.reopen(other));
    EXPECT_EQ(doc.page_count(), 3u);
    EXPECT_EQ(*doc.path(), std::filesystem::canonical(other));
    EXPECT_FALSE(doc.modified());
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_EQ(doc.saved_position(), 0u);
    // One reopen raises generation and revision by exactly one each, however many pages the new
    // file has.
    EXPECT_EQ(doc.generation(), generation + 1);
    EXPECT_EQ(doc.revision(), revision + 1);
}

TEST(DocumentReopen, PagelessFileIsRefusedAndDocumentKept) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(100, 100).bytes(), "a.pdf");
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));
    std::ofstream(dir / "empty.pdf", std::ios::binary).write(
        reinterpret_cast<const char*>(pageless_pdf().data()), static_cast<std::streamsize>(pageless_pdf().size()));

    auto reopened = doc.reopen(dir / "empty.pdf");
    ASSERT_FALSE(reopened);
    EXPECT_EQ(reopened.error().message(), "Le PDF ne contient aucune page.");
    EXPECT_EQ(doc.page_count(), 1u);
    // The rotation made before the refused reopen is still there to undo, so the history was not
    // cleared before the new file had been accepted.
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(doc.path()->filename(), "a.pdf");
}

TEST(DocumentResetBlank, MakesAtLeastOnePage) {
    auto doc = Document::open(std::nullopt);
    ASSERT_TRUE(doc);
    // Both resets act on the same document, so the second one also replaces the result of the
    // first. A count of 0 is raised to 1.
    for (const auto& [count, pages] : {std::pair<std::size_t, std::size_t>{0, 1}, {3, 3}}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(doc->reset_blank(count));
        EXPECT_EQ(doc->page_count(), pages);
        EXPECT_FALSE(doc->path());
        EXPECT_FALSE(doc->modified());
    }
}

// The saved position is the depth of the undo stack at which the document matches its file. With
// two undo entries it is 2 when the restored state is unmodified, and empty when it is modified,
// since no step of the history then matches the file.
TEST(DocumentRestore, SavedPositionFollowsTheModifiedFlag) {
    const pdf::Bytes state = test::PdfBuilder().page(100, 100).bytes();
    // The history runs from oldest to newest, so the first undo goes to the page 60 wide.
    const std::vector<pdf::Bytes> undo{test::PdfBuilder().page(50, 50).bytes(), test::PdfBuilder().page(60, 60).bytes()};
    for (bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        auto doc = Document::open(std::nullopt);
        ASSERT_TRUE(doc);
        const auto generation = doc->generation();
        ASSERT_TRUE(doc->restore(state, std::filesystem::path("/nowhere/x.pdf"), modified, undo, {}));
        EXPECT_EQ(doc->modified(), modified);
        EXPECT_EQ(doc->saved_position(), modified ? std::nullopt : std::optional<std::size_t>(2));
        EXPECT_EQ(*doc->path(), "/nowhere/x.pdf");  // taken as given
        EXPECT_EQ(doc->generation(), generation + 1);
        EXPECT_EQ(doc->undo_stack().size(), 2u);
        ASSERT_TRUE(doc->undo());
        // One undo leaves depth 1, which is neither the saved position 2 nor an empty one, so the
        // document is modified in both cases.
        EXPECT_TRUE(doc->modified());
        EXPECT_FLOAT_EQ(doc->page_size(0)->width, 60);
    }
}

TEST(DocumentRestore, TrimsAHistoryLongerThanTheLimit) {
    auto doc = Document::open(std::nullopt);
    ASSERT_TRUE(doc);
    std::vector<pdf::Bytes> undo;
    // Each entry has its own width, from 100 to 144, so the bytes tell which ones were kept.
    for (int i = 0; i < 45; ++i) undo.push_back(test::PdfBuilder().page(100 + i, 100).bytes());
    ASSERT_TRUE(doc->restore(test::PdfBuilder().page(10, 10).bytes(), std::nullopt, false, undo, {}));
    ASSERT_EQ(doc->undo_stack().size(), Document::kUndoLimit);
    EXPECT_EQ(doc->undo_stack().front(), undo[15]);  // the oldest ones went
    // The position is counted in the trimmed stack. Of 45 entries the first 15 went, so a saved
    // position left at 45 would lie beyond the end and the document would wrongly count as
    // modified.
    EXPECT_EQ(doc->saved_position(), Document::kUndoLimit);
    EXPECT_FALSE(doc->modified());
}

TEST(DocumentRestore, RefusesBadBytesAndLeavesDocument) {
    auto doc = Document::open(std::nullopt);
    ASSERT_TRUE(doc);
    const auto generation = doc->generation();
    auto garbage = doc->restore(pdf::to_bytes("garbage"), std::nullopt, true, {}, {});
    ASSERT_FALSE(garbage);
    // Bytes that do not load at all are reported as an engine error, while a readable file without
    // pages gets its own message.
    EXPECT_EQ(garbage.error().kind(), pdf::AppError::Kind::Engine);
    auto pageless = doc->restore(pageless_pdf(), std::nullopt, true, {}, {});
    ASSERT_FALSE(pageless);
    EXPECT_EQ(pageless.error().message(), "Le PDF ne contient aucune page.");
    // Both calls asked for a modified document. The unchanged generation and the flag still false
    // show that nothing of the refused state was taken over.
    EXPECT_EQ(doc->generation(), generation);
    EXPECT_FALSE(doc->modified());
}

TEST(DocumentPageSize, RotationOriginAndRange) {
    test::TempDir dir;
    // The first page tests rotation and the second the origin. Its box is given as 110 220 10 20,
    // with the upper right corner first, so the origin must come from the smaller edges, 10 and
    // 20.
    Document doc = test::open_document(
        dir, test::PdfBuilder().page(595, 842).rotate(90).page(100, 100).media_box(110, 220, 10, 20).bytes());
    auto turned = doc.page_size(0);
    ASSERT_TRUE(turned) << turned.error().full_message();
    EXPECT_FLOAT_EQ(turned->width, 595);
    EXPECT_FLOAT_EQ(turned->height, 842);
    // Width and height stay those of the unturned page; only the display size is exchanged by the
    // quarter turn.
    EXPECT_FLOAT_EQ(turned->display_width, 842);
    EXPECT_FLOAT_EQ(turned->display_height, 595);
    EXPECT_EQ(turned->rotation, 90u);

    auto shifted = doc.page_size(1);  // box written with its edges exchanged
    ASSERT_TRUE(shifted);
    EXPECT_FLOAT_EQ(shifted->origin_x, 10);
    EXPECT_FLOAT_EQ(shifted->origin_y, 20);

    auto past = doc.page_size(2);
    ASSERT_FALSE(past);
    // Indices count from 0 and messages from 1, so index 2 is reported as page 3.
    EXPECT_EQ(past.error().message(), "Page 3 inexistante");
}

TEST(DocumentPageSize, IsReadOncePerRevision) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(595, 842).bytes());
    // This first read fills the cache. Without it, the read after the change made behind the
    // document's back would already find 90.
    ASSERT_EQ(doc.page_size(0)->rotation, 0u);
    {
        // An in-place change the document is not told about: the cached geometry stays.
        auto page = doc.page(0);
        // The engine counts rotation in quarter turns, so 1 means 90 degrees.
        pdf::engine().FPDFPage_SetRotation(page->get(), 1);
    }
    EXPECT_EQ(doc.page_size(0)->rotation, 0u);
    ASSERT_TRUE(test::rotate_page(doc, 0, 90));  // a layout change raises the revision
    // The 90 set directly on the page plus the 90 of this edit make 180. A stale cache would still
    // give 0.
    EXPECT_EQ(doc.page_size(0)->rotation, 180u);
}

// Widths are held between 40 and 6000 pixels. NaN needs care because every ordered comparison with
// it is false, so a plain clamp would let it through; here it must end at the lower bound. The
// infinities go to the bound on their own side.
TEST(DocumentRender, ClampsTheWidth) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(200, 100).bytes());
    const struct Case {
        float width;
        int pixels;
    } cases[] = {{20.0f, 40},
                 {10000.0f, 6000},
                 {100.5f, 101},
                 {std::numeric_limits<float>::quiet_NaN(), 40},
                 {-std::numeric_limits<float>::infinity(), 40},
                 {std::numeric_limits<float>::infinity(), 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto rendered = doc.render_page(0, c.width);
        ASSERT_TRUE(rendered) << rendered.error().full_message();
        EXPECT_EQ(rendered->pixel_width, c.pixels);
        // The page is twice as wide as it is high, and the height follows the clamped width, not
        // the one asked for: 20 becomes 40 by 20, and 100.5 becomes 101 by 51, as 50.5 rounds up.
        EXPECT_EQ(rendered->pixel_height, static_cast<int>(std::lround(c.pixels / 2.0)));
        EXPECT_EQ(rendered->pixels.size(), static_cast<std::size_t>(rendered->pixel_width) * rendered->pixel_height * 4);
        // The page size stays in page units whatever the width of the image.
        EXPECT_FLOAT_EQ(rendered->page_width, 200);
        EXPECT_FLOAT_EQ(rendered->page_height, 100);
    }
}

// At 6000 pixels for a width of 3, the scale would be 2000 and the height 28,800,000 pixels.
// Holding the height to 12000 brings the width down to two or three pixels, and it must never
// reach 0.
TEST(DocumentRender, VeryTallPageIsBoundedInHeight) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(3, 14400).bytes());
    auto rendered = doc.render_page(0, 6000);
    ASSERT_TRUE(rendered) << rendered.error().full_message();
    EXPECT_LE(rendered->pixel_height, 12000);
    EXPECT_GE(rendered->pixel_width, 1);
    EXPECT_LE(rendered->pixels.size(), 6000u * 12000u * 4u);
}

// The page read for its size is kept open for its rendering; every change of the document that
// puts other content at that index must show in the next rendering, never the page kept before.
TEST(DocumentRender, FollowsEveryChangeOfThePageItKeepsOpen) {
    test::TempDir dir;
    test::PdfBuilder builder;
    builder.page(100, 100).rect(0, 0, 100, 100, {1, 0, 0});
    builder.page(100, 100).rect(0, 0, 100, 100, {0, 0, 1});
    builder.page(100, 100).rect(0, 0, 100, 100, {0, 1, 0});
    Document doc = test::open_document(dir, builder.bytes());
    const auto first_page_colour = [&doc]() -> Pixel {
        // Asking for the size first makes the document open the page and keep it, which is the
        // situation under test. The -1 of a failure cannot pass for a colour, since each wanted
        // one has a component of 255.
        if (!doc.page_size(0)) return {-1, -1, -1, -1};
        auto rendered = doc.render_page(0, 50);
        return rendered ? pixel_at(*rendered, 25, 25) : Pixel{-1, -1, -1, -1};
    };
    const auto delete_first_page = [&doc] {
        // Deleting inside edit records the change for undo. The pages behind move up, so index 0
        // then names the next one: red gives way to blue, and blue to green.
        return doc.edit(true, [&doc]() -> pdf::Status {
                      pdf::engine().FPDFPage_Delete(doc.edit_handle(), 0);
                      return {};
                  })
            .has_value();
    };
    const struct Step {
        const char* what;
        std::function<bool()> change;
        Pixel want;
    } steps[] = {
        {"as opened", [] { return true; }, {255, 0, 0, 255}},
        {"first page deleted in place", [&] { return delete_first_page(); }, {0, 0, 255, 255}},
        {"undone (bytes reloaded)", [&] { return doc.undo().value_or(false); }, {255, 0, 0, 255}},
        {"redone", [&] { return doc.redo().value_or(false); }, {0, 0, 255, 255}},
        {"deleted in place again", [&] { return delete_first_page(); }, {0, 255, 0, 255}},
        {"undone twice", [&] { return doc.undo().value_or(false) && doc.undo().value_or(false); }, {255, 0, 0, 255}},
    };
    // Each step starts from the document the one before it left, so their order matters and a
    // change that fails ends the test.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.change());
        const Pixel got = first_page_colour();
        EXPECT_NEAR(got.r, step.want.r, 8);
        EXPECT_NEAR(got.g, step.want.g, 8);
        EXPECT_NEAR(got.b, step.want.b, 8);
    }
}

TEST(DocumentRender, DrawsContentAnnotationsAndFormFieldsOnWhite) {
    // A 200 × 200 page: a red square in the content, a blue square annotation and a green
    // text-field widget, each with its own appearance.
    auto bytes = pdf::rewrite_pdf(
        test::PdfBuilder().page(200, 200).rect(10, 10, 40, 40, {1, 0, 0}).bytes(), [](QPDF& q) -> pdf::Status {
            // Each appearance is a form of 40 by 40 filled with one colour, the same size as the
            // /Rect it is drawn in, so it is neither scaled nor cut.
            auto appearance = [&](const char* colour) {
                QPDFObjectHandle stream = QPDFObjectHandle::newStream(&q, std::string(colour) + " rg 0 0 40 40 re f");
                stream.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 40 40]"));
                stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
                QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
                ap.replaceKey("/N", stream);
                return ap;
            };
            // The annotation is made indirect so that the page refers to one shared object; the
            // /AP added afterwards reaches it through the same handle.
            QPDFObjectHandle square = q.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Annot /Subtype /Square /Rect [80 10 120 50] /F 4 >>"));
            square.replaceKey("/AP", appearance("0 0 1"));
            QPDFObjectHandle field = q.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (nom) /Rect [150 10 190 50] /F 4 >>"));
            field.replaceKey("/AP", appearance("0 1 0"));
            QPDFObjectHandle page = q.getAllPages().at(0);
            page.replaceKey("/Annots", QPDFObjectHandle::newArray({square, field}));
            QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
            // The field and its widget are one object, listed both in the page's /Annots and in
            // the form's /Fields.
            form.replaceKey("/Fields", QPDFObjectHandle::newArray({field}));
            q.getRoot().replaceKey("/AcroForm", q.makeIndirectObject(form));
            return {};
        });
    ASSERT_TRUE(bytes) << bytes.error().full_message();
    test::TempDir dir;
    Document doc = test::open_document(dir, *bytes);
    auto page = doc.render_page(0, 200);
    ASSERT_TRUE(page) << page.error().full_message();
    // The pixels below assume one pixel to one page unit, so another width would make them sample
    // the wrong places.
    ASSERT_EQ(page->pixel_width, 200);
    // Page coordinates rise from the bottom and image rows go down from the top. The squares span
    // 10 to 50 in height, so their middle at 30 lies in row 200 - 30 = 170. The annotation spans
    // 80 to 120 across, which puts its middle at column 100.
    const struct Case {
        const char* what;
        int x, y;
        Pixel want;
    } cases[] = {{"background", 100, 100, {255, 255, 255, 255}},
                 {"content", 30, 170, {255, 0, 0, 255}},
                 {"annotation", 100, 170, {0, 0, 255, 255}},
                 {"form field", 170, 170, {0, 255, 0, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pixel got = pixel_at(*page, c.x, c.y);
        EXPECT_NEAR(got.r, c.want.r, 8);
        EXPECT_NEAR(got.g, c.want.g, 8);
        EXPECT_NEAR(got.b, c.want.b, 8);
        // Alpha is compared exactly, without the tolerance given to the colours: the white ground
        // makes every pixel sampled here opaque.
        EXPECT_EQ(got.a, 255);
    }
}

// A missing title or one of spaces alone falls back to the file name. Any other title is shown as
// it is, with the spaces around it kept.
TEST(DocumentNames, DisplayNameAndInfo) {
    test::TempDir dir;
    const struct Case {
        std::string title;
        std::string want;
    } cases[] = {{"", "rapport.pdf"}, {"   ", "rapport.pdf"}, {" Été ", " Été "}, {"Plan", "Plan"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        test::PdfBuilder builder;
        builder.page(100, 100);
        // For an empty title no entry is written at all, so the first case covers a file without a
        // /Title.
        if (!c.title.empty()) builder.info("Title", c.title);
        Document doc = test::open_document(dir, builder.bytes(), "rapport.pdf");
        EXPECT_EQ(doc.display_name(), c.want);
    }
    Document doc = test::open_document(dir,
                                       test::PdfBuilder()
                                           .page(100, 100)
                                           .info("Title", "T")
                                           .info("Author", "Zoé")
                                           .info("Subject", "S")
                                           .info("Keywords", "K")
                                           .info("Creator", "C")
                                           .info("Producer", "P")
                                           .bytes());
    // Each field has its own value, so two entries read into each other's place would show. The
    // accent in the author checks that text beyond ASCII comes through.
    const pdf::DocumentInfo info = doc.info();
    EXPECT_EQ(info.title, "T");
    EXPECT_EQ(info.author, "Zoé");
    EXPECT_EQ(info.subject, "S");
    EXPECT_EQ(info.keywords, "K");
    EXPECT_EQ(info.creator, "C");
    EXPECT_EQ(info.producer, "P");
}

// A page tree whose /Kids lead back to an ancestor: the pages that can be reached still open and
// render, rather than the whole file showing as blank.
TEST(DocumentOpen, KidsCycleKeepsThePagesThatLoad) {
    auto bytes = pdf::rewrite_pdf(test::PdfBuilder().page(100, 100).page(200, 200).bytes(), [](QPDF& q) -> pdf::Status {
        QPDFObjectHandle pages = q.getRoot().getKey("/Pages");
        QPDFObjectHandle kids = pages.getKey("/Kids");
        // The page tree node becomes its own third child, after the two real pages. /Count is left
        // as it was.
        kids.appendItem(pages);
        return {};
    });
    ASSERT_TRUE(bytes);
    test::TempDir dir;
    Document doc = test::open_document(dir, *bytes);
    // Only a lower bound is checked, because the entry leading back to the node may or may not
    // count as a page.
    ASSERT_GE(doc.page_count(), 2u);
    auto second = doc.page_size(1);
    ASSERT_TRUE(second);
    // The width of 200 shows that this is the file's own second page, in its place, and not a
    // blank page of 595 put in its stead.
    EXPECT_FLOAT_EQ(second->width, 200);
    EXPECT_TRUE(doc.render_page(0, 50));
}
