/*
 * Runs note and link edits on small PDFs built in memory, then inspects the resulting annotation
 * dictionaries, the undo stack and the answers of link_at. Most tests use the NotesLinks fixture,
 * whose temporary directory also receives files saved for reading back. Page indices count from 0,
 * while error messages count from 1. The adding functions give an error when they refuse, false
 * when there was nothing to add and true when something was added, so tests look at both the
 * result and the value in it. The last two tests go further, to rendered pixels and to signed
 * files saved on disk.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "objects/annotation_moves.h"
#include "annotation_test_support.h"
#include "annotations/annotation_edits.h"
#include "annotations/annotation_types.h"
#include "annotations/link_operations.h"
#include "annotations/listing.h"
#include "annotations/markup_operations.h"
#include "support/page_pixels.h"
#include "support/signed_pdf.h"

namespace {

// Compares false with every number, itself included, so it lies neither inside nor outside a
// range. It stands for a coordinate that cannot be used.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// GoogleTest builds a new fixture object for each test, so no test sees files that another one
// left in dir_.
class NotesLinks : public testing::Test {
protected:
    Document open(const pdf::Bytes& bytes) { return test::open_document(dir_, bytes); }
    test::TempDir dir_;
};

// Where the link at a point of page 1 leads.
struct LinkCase {
    float x, y;
    std::optional<pdf::LinkTarget> want;
};

// Tells two kinds of "no" apart: an error from link_at is a failure, while an empty optional is a
// valid answer that a case can expect. The ASSERT returns from this helper only, so a failed
// lookup skips the remaining cases but the calling test goes on.
void expect_links(const Document& doc, std::initializer_list<LinkCase> cases) {
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        auto target = annotations::link_at(doc, 0, c.x, c.y);
        ASSERT_TRUE(target) << target.error().full_message();
        EXPECT_EQ(*target, c.want);
    }
}

TEST_F(NotesLinks, WebAddressesAreCheckedBeforeStoring) {
    const struct Case {
        const char* typed;
        std::optional<std::string> stored;  // nothing: refused
    } cases[] = {
        {"exemple.fr", "https://exemple.fr"},
        {"mailto:a@b.fr", "mailto:a@b.fr"},
        {"  https://exemple.fr/x \n", "https://exemple.fr/x"},
        {"HTTP://Exemple.fr", "HTTP://Exemple.fr"},
        {"exemple.fr:8080/a", "https://exemple.fr:8080/a"},
        {"https://exemple.fr/café", "https://exemple.fr/caf%C3%A9"},
        {"exemple.fr/a b", "https://exemple.fr/a%20b"},
        {"javascript:alert(1)//://", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"ftp://exemple.fr", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new document for each case, so that annotation index 0 and the undo count of 1 below
        // can only come from this case's address.
        Document doc = open(test::PdfBuilder().page(200, 200).bytes());
        auto added = annotations::add_web_link(doc, 0, {10, 10, 60, 30}, c.typed);
        if (!c.stored) {
            // Tests for an error, not for a false value: a refused address is reported, unlike a
            // blank one, which succeeds with false.
            ASSERT_FALSE(added);
            EXPECT_EQ(added.error().message(), "Seules les adresses web http, https et mailto sont acceptées.");
            EXPECT_TRUE(doc.undo_stack().empty());
            continue;
        }
        ASSERT_TRUE(added) << added.error().full_message();
        EXPECT_TRUE(*added);
        EXPECT_EQ(doc.undo_stack().size(), 1u);
        test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) {
            EXPECT_EQ(a.getKey("/Subtype").getName(), "/Link");
            EXPECT_EQ(a.getKey("/A").getKey("/S").getName(), "/URI");
            EXPECT_EQ(a.getKey("/A").getKey("/URI").getStringValue(), *c.stored);
            // Flag value 4 is the Print bit of PDF annotations: without it a viewer leaves the
            // annotation out of printed pages.
            EXPECT_EQ(a.getKey("/F").getIntValue(), 4);
            EXPECT_FALSE(a.hasKey("/C"));
            EXPECT_TRUE(a.getKey("/CreationDate").isString());
        });
        auto target = annotations::link_at(doc, 0, 20, 20);
        // The outer result and the optional inside it must both hold something before the double
        // dereference on the next line.
        ASSERT_TRUE(target && *target);
        EXPECT_EQ(**target, (pdf::LinkTarget{pdf::LinkTarget::WebAddress{*c.stored}}));
    }
}

TEST_F(NotesLinks, BlankTextOrAddressAddsNothingAndSaysSo) {
    // The square already on the page makes the final count of 1 meaningful: nothing was added and
    // nothing was lost.
    Document doc = open(test::PdfBuilder().page(200, 200).annotation("<< /Subtype /Square /Rect [0 0 5 5] >>").bytes());
    const auto generation = doc.generation();
    // The last string holds a no-break space, an em space and an ideographic space, so a test for
    // ASCII white space alone would take it for text.
    for (const char* blank : {"", "   ", " \t\r\n", "\u00A0\u2003\u3000"}) {
        // PrintToString escapes the control characters, which would otherwise be invisible in a
        // failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(blank)));
        auto note = annotations::add_note(doc, 0, {10, 10, 28, 28}, blank, {0, 0, 0});
        ASSERT_TRUE(note);
        EXPECT_FALSE(*note);
        // The rectangle is unusable on purpose: a blank address must still answer false, not an
        // error about the coordinates.
        auto link = annotations::add_web_link(doc, 0, {kNaN, 10, 28, 28}, blank);
        ASSERT_TRUE(link);
        EXPECT_FALSE(*link);
    }
    EXPECT_TRUE(doc.undo_stack().empty());
    // An unchanged generation rules out an edit that was made and then taken back, which an empty
    // undo stack alone would not show.
    EXPECT_EQ(doc.generation(), generation);
    EXPECT_EQ(annotations::annotations(doc, 0)->size(), 1u);
}

TEST_F(NotesLinks, NoteKeepsItsTextAndGetsANormalisedPrintedRectangle) {
    Document doc = open(test::PdfBuilder().page(200, 200).bytes());
    // The corners are given in reverse, left 48 and bottom 60 against right 30 and top 42. They
    // must be stored as 30 42 48 60.
    auto added = annotations::add_note(doc, 0, {48, 60, 30, 42}, "  Relire ce passage\n", {37, 99, 235});
    ASSERT_TRUE(added);
    EXPECT_TRUE(*added);
    test::with_annotation(doc, 0, 0, [&](QPDFObjectHandle a) {
        EXPECT_EQ(a.getKey("/Subtype").getName(), "/Text");
        // The text keeps its leading spaces and line end, unlike a web address, which is trimmed
        // before it is stored.
        EXPECT_EQ(a.getKey("/Contents").getUTF8Value(), "  Relire ce passage\n");
        EXPECT_EQ(test::numbers(a.getKey("/Rect")), (std::vector<double>{30, 42, 48, 60}));
        EXPECT_EQ(a.getKey("/F").getIntValue(), 4);
        EXPECT_FALSE(a.hasKey("/NM"));
        EXPECT_FALSE(a.hasKey("/T"));
    });
    auto listed = annotations::annotations(doc, 0);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->at(0).kind, "Text");
    EXPECT_EQ(pdf::annotation_kind_label(listed->at(0).kind), "Note");
    EXPECT_EQ(listed->at(0).color, (pdf::Rgb{37, 99, 235}));

    // Index 3 is the fourth page, which is why the message below names page 4.
    auto missing = annotations::add_note(doc, 3, {0, 0, 18, 18}, "x", {0, 0, 0});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 4 inexistante");
    auto nan = annotations::add_note(doc, 0, {kNaN, 0, 18, 18}, "x", {0, 0, 0});
    ASSERT_FALSE(nan);
    // One undo entry and one annotation, both from the first note: neither failed call left a
    // trace.
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_EQ(annotations::annotations(doc, 0)->size(), 1u);
}

TEST_F(NotesLinks, LinkAtFindsTheTargetOfEveryKind) {
    // The number in {page 2} counts from 0, so it means the third page, which is why three pages
    // are built. The square covers the whole first page and the first link has neither a
    // destination nor an action, so a lookup that stopped at either of them would miss the link
    // drawn over them.
    Document doc = open(test::PdfBuilder()
                            .page(200, 200)
                            .annotation("<< /Subtype /Square /Rect [0 0 200 200] >>")
                            .annotation("<< /Subtype /Link /Rect [50 50 10 10] >>")
                            .annotation("<< /Subtype /Link /Rect [10 10 50 50] /Dest [{page 2} /XYZ null null null] >>")
                            .annotation("<< /Subtype /Link /Rect [100 10 140 50] /A << /S /GoTo /D (nulle-part) >> "
                                        "/Dest [{page 1} /Fit] >>")
                            .annotation("<< /Subtype /Link /Rect [100 100 140 140] /A << /S /Launch /F (calc.exe) >> >>")
                            .annotation("<< /Subtype /Link /Rect [150 100 190 140] /A << /S /URI /URI (caf\\351) >> >>")
                            .annotation("<< /Subtype /Link /Rect [150 150 190 190] >>")
                            .page(200, 200)
                            .page(200, 200)
                            .bytes());
    // At (50, 50) the point is on the link's corner, so edges count as inside. At (120, 30) the
    // action names an unknown destination and the link's own /Dest is used instead. A Launch
    // action gives no target. The octal \351 in the URI comes back as é in UTF-8. At (5, 5) there
    // is only the square, which is not a link.
    expect_links(doc, {
                          {30, 30, pdf::LinkTarget{pdf::LinkTarget::Page{2}}},
                          {50, 50, pdf::LinkTarget{pdf::LinkTarget::Page{2}}},
                          {120, 30, pdf::LinkTarget{pdf::LinkTarget::Page{1}}},
                          {120, 120, std::nullopt},
                          {170, 120, pdf::LinkTarget{pdf::LinkTarget::WebAddress{"café"}}},
                          // Neither a destination nor an action: as a link to a deleted page is left.
                          {170, 170, pdf::LinkTarget{pdf::LinkTarget::Nowhere{}}},
                          {5, 5, std::nullopt},
                          {kNaN, 30, std::nullopt},
                      });
    // A page without annotations gives an empty answer, whereas a page that does not exist, asked
    // for next, gives an error.
    auto empty = annotations::link_at(doc, 1, 30, 30);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);
    auto missing = annotations::link_at(doc, 3, 30, 30);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Page 4 inexistante");
}

TEST_F(NotesLinks, LinkAtAnswersForTheLinkOnTop) {
    Document doc = open(test::PdfBuilder()
                            .page(200, 200)
                            .annotation("<< /Subtype /Link /Rect [0 0 100 100] /Dest [{page 1} /Fit] >>")
                            .annotation("<< /Subtype /Link /Rect [50 50 150 150] /Dest [{page 2} /Fit] >>")
                            .annotation("<< /Subtype /Link /Rect [0 120 40 160] /Dest [{page 1} /Fit] >>")
                            .annotation("<< /Subtype /Link /Rect [0 120 40 160] /A << /S /Launch /F (x) >> >>")
                            .page(200, 200)
                            .page(200, 200)
                            .bytes());
    // Falling back from an action to /Dest happens within one link only. At (20, 140) two links
    // share the same box, and the Launch link on top settles the answer although the one below has
    // a good destination.
    expect_links(doc, {
                          {20, 20, pdf::LinkTarget{pdf::LinkTarget::Page{1}}},
                          // In both: the later one is drawn on top.
                          {75, 75, pdf::LinkTarget{pdf::LinkTarget::Page{2}}},
                          // The link on top leads nowhere usable: the one under it is not used.
                          {20, 140, std::nullopt},
                      });
}

TEST_F(NotesLinks, PageLinkDictionary) {
    Document doc = open(test::PdfBuilder().page(200, 200).page(200, 200).bytes());
    // The corners are reversed here too, but a page link stores them as given, where a note puts
    // them in order. 30.5 is exact in binary, so it can be compared for equality after the save.
    ASSERT_TRUE(annotations::add_page_link(doc, 0, {80, 50, 20, 30.5f}, 1));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    const std::filesystem::path saved = dir_ / "lien.pdf";
    ASSERT_TRUE(doc.save_to(saved));
    // Reads the saved file back, so the checks cover what was written to disk and not only the
    // document in memory.
    auto read = pdf::read_pdf(pdf::to_bytes(test::read_file(saved)), [&](QPDF& q) -> pdf::Status {
        auto pages = QPDFPageDocumentHelper(q).getAllPages();
        QPDFObjectHandle a = pages.at(0).getObjectHandle().getKey("/Annots").getArrayItem(0);
        EXPECT_TRUE(a.isIndirect());
        EXPECT_EQ(a.getKey("/Type").getName(), "/Annot");
        EXPECT_EQ(a.getKey("/Subtype").getName(), "/Link");
        EXPECT_EQ(test::numbers(a.getKey("/Rect")), (std::vector<double>{80, 50, 20, 30.5}));
        QPDFObjectHandle border = a.getKey("/Border");
        EXPECT_EQ(border.getArrayNItems(), 3);
        for (int i = 0; i < border.getArrayNItems(); ++i) {
            // The type is checked first because getIntValue gives 0 for an object that is not an
            // integer, which would let a wrong entry pass the next line.
            EXPECT_TRUE(border.getArrayItem(i).isInteger());
            EXPECT_EQ(border.getArrayItem(i).getIntValue(), 0);
        }
        QPDFObjectHandle dest = a.getKey("/Dest");
        // ASSERT macros return void and cannot be used in a lambda that returns a Status. Throwing
        // stops here, before items that may not exist are read.
        if (dest.getArrayNItems() != 5) throw std::runtime_error("Dest of another size");
        EXPECT_EQ(dest.getArrayItem(0).getObjGen(), pages.at(1).getObjectHandle().getObjGen());
        EXPECT_EQ(dest.getArrayItem(1).getName(), "/XYZ");
        // A null left, top or zoom in an /XYZ destination tells the viewer to keep its current
        // value.
        for (int i = 2; i < 5; ++i) EXPECT_TRUE(dest.getArrayItem(i).isNull());
        EXPECT_EQ(a.getKey("/F").getIntValue(), 4);
        // Comparing the whole key set also catches extra entries, such as an /A beside the /Dest
        // or the /CreationDate that a web link carries.
        std::set<std::string> keys = a.getKeys();
        EXPECT_EQ(keys, (std::set<std::string>{"/Type", "/Subtype", "/Rect", "/Border", "/Dest", "/F"}));
        return {};
    });
    ASSERT_TRUE(read) << read.error().full_message();
    // (50, 40) is inside x 20 to 80 and y 30.5 to 50, so the lookup has to put the reversed
    // corners in order itself.
    auto target = annotations::link_at(doc, 0, 50, 40);
    ASSERT_TRUE(target && *target);
    EXPECT_EQ(**target, (pdf::LinkTarget{pdf::LinkTarget::Page{1}}));
    // A page may link to itself.
    ASSERT_TRUE(annotations::add_page_link(doc, 1, {0, 0, 10, 10}, 1));
}

TEST_F(NotesLinks, PageLinkRefusals) {
    Document doc = open(test::PdfBuilder().page(200, 200).page(200, 200).bytes());
    const auto generation = doc.generation();
    // With two pages, index 2 is one past the end. The first pair has a missing target and the
    // second a missing source page, and both get the same message.
    for (auto [page, target] : {std::pair<std::size_t, std::size_t>{0, 2}, {2, 0}}) {
        auto refused = annotations::add_page_link(doc, page, {0, 0, 10, 10}, target);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message(), "Page inexistante.");
    }
    EXPECT_EQ(doc.generation(), generation);
    // Both page indices are valid here, so only the infinite coordinate can cause the refusal, and
    // its error is of the ObjectModel kind.
    auto infinite = annotations::add_page_link(doc, 0, {0, 0, std::numeric_limits<float>::infinity(), 10}, 1);
    ASSERT_FALSE(infinite);
    EXPECT_EQ(infinite.error().kind(), pdf::AppError::Kind::ObjectModel);
    EXPECT_TRUE(doc.undo_stack().empty());
    EXPECT_TRUE(annotations::annotations(doc, 0)->empty());
}

TEST_F(NotesLinks, PageLinkJoinsWhateverAnnotsThePageHas) {
    // count is the number of entries expected in /Annots afterwards, and keeps_reference says
    // whether it must still be an indirect object. An existing indirect array is extended in
    // place, giving 1 + 1 = 2 entries. A direct dictionary or number is replaced by a new array
    // holding the link alone. A reference to something other than an array is refused, and its
    // count is not read.
    const struct Case {
        const char* what;
        std::function<void(test::PdfBuilder&)> setup;
        int count;
        bool keeps_reference;
        bool fails;
    } cases[] = {
        {"indirect array", [](test::PdfBuilder& b) { b.annotation("<< /Subtype /Text /Rect [0 0 1 1] >>").annots_indirect(); },
         2, true, false},
        {"dictionary", [](test::PdfBuilder& b) { b.annots_entry("<< /A 1 >>"); }, 1, false, false},
        {"number", [](test::PdfBuilder& b) { b.annots_entry("7"); }, 1, false, false},
        {"reference to a dictionary", [](test::PdfBuilder& b) { b.annots_entry("{page 1}"); }, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PdfBuilder builder;
        builder.page(200, 200);
        // Must run between the two page calls, because the builder applies these entries to the
        // page added last. The second page is the link's target and also the object that {page 1}
        // refers to.
        c.setup(builder);
        builder.page(200, 200);
        Document doc = open(builder.bytes());
        auto added = annotations::add_page_link(doc, 0, {0, 0, 10, 10}, 1);
        if (c.fails) {
            ASSERT_FALSE(added);
            EXPECT_EQ(added.error().kind(), pdf::AppError::Kind::ObjectModel);
            EXPECT_TRUE(doc.undo_stack().empty());
            continue;
        }
        ASSERT_TRUE(added) << added.error().full_message();
        auto read = pdf::read_object_model(doc, [&](QPDF& q) -> pdf::Status {
            QPDFObjectHandle annots = QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle().getKey("/Annots");
            EXPECT_EQ(annots.getArrayNItems(), c.count);
            EXPECT_EQ(annots.isIndirect(), c.keeps_reference);
            // The new link has to come last, since later annotations are drawn on top and link_at
            // answers for the topmost link.
            EXPECT_EQ(annots.getArrayItem(c.count - 1).getKey("/Subtype").getName(), "/Link");
            return {};
        });
        ASSERT_TRUE(read) << read.error().full_message();
    }
}

}  // namespace

namespace {

// The note's icon shows its colour in the engine (what the window shows) and in poppler, after
// it is added, recoloured, moved and made translucent. The sheet's left margin, clear of the
// lines drawn on it, is where the colour is read: (0.17, 0.5) of the icon's box.
TEST(NoteIcon, IsDrawnInTheNoteColourByEveryReader) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(200, 200).bytes());
    ASSERT_TRUE(annotations::add_note(doc, 0, {50, 50, 86, 86}, "Relire", {0, 0, 255}));
    const test::Pixel white{255, 255, 255};
    // The colour expected over white paper. For 255, 128, 0 at opacity 0.5 the channels are 255,
    // 191.5 and 127.5, which round to 255, 192 and 128.
    const auto blend = [&](pdf::Rgb c, float opacity) {
        const auto mix = [&](std::uint8_t v) { return std::uint8_t(std::lround(v * opacity + 255 * (1 - opacity))); };
        return test::Pixel{mix(c.r), mix(c.g), mix(c.b)};
    };
    // The steps act on the same note one after another, so their order matters: each box and
    // colour is the result of all the changes up to that step. A nullopt argument leaves that
    // property as it was, which is why the moved note is still orange.
    const struct Step {
        const char* label;
        std::function<pdf::Status()> change;
        pdf::Rect box;
        test::Pixel want;
    } steps[] = {
        {"added", [] { return pdf::Status{}; }, {50, 50, 86, 86}, {0, 0, 255}},
        {"recoloured", [&] { return objects::move_annotation(doc, 0, 0, std::nullopt, pdf::Rgb{255, 128, 0}, std::nullopt); },
         {50, 50, 86, 86}, {255, 128, 0}},
        {"moved", [&] { return objects::move_annotation(doc, 0, 0, pdf::Rect{100, 110, 136, 146}, std::nullopt, std::nullopt); },
         {100, 110, 136, 146}, {255, 128, 0}},
        {"translucent", [&] { return annotations::set_annotation_style(doc, 0, 0, std::nullopt, 0.5f); }, {100, 110, 136, 146},
         blend({255, 128, 0}, 0.5f)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        auto changed = step.change();
        ASSERT_TRUE(changed) << changed.error().full_message();
        // For the first box, 50 to 86 on both axes, this reads the pixel at x = 50 + 0.17 * 36 =
        // 56.12 and y = 68.
        const float x = step.box.left + 0.17f * (step.box.right - step.box.left);
        const float y = step.box.bottom + 0.5f * (step.box.top - step.box.bottom);
        const test::PageImage engine = test::engine_render(doc);
        EXPECT_TRUE(test::near(engine.at(x, y), step.want, 10));
        // Poppler draws from the serialised bytes, so this also shows that the appearance is in
        // the file and not only in the engine's memory.
        const auto poppler = test::poppler_render(dir, *doc.snapshot_vec());
        ASSERT_TRUE(poppler) << "pdftoppm missing: run scripts/deps.sh";
        EXPECT_TRUE(test::near(poppler->at(x, y), step.want, 10));
        // Nothing of the icon is left at a place the note left.
        if (step.box.left > 50) EXPECT_TRUE(test::near(poppler->at(50 + 0.17f * 36, 68), white, 10));
    }
}

}  // namespace

namespace {

// A note saved on a signed file, signed by us (a plain cross-reference table) and by poppler's
// pdfsig (a pdflatex file with cross-reference streams): the appended update holds the note and
// the page that lists it, not every object the engine read (the signature dictionary with its
// reserved room among them), so the file grows by less than those objects and 2 KB; the
// signature stays valid for poppler and qpdf finds nothing wrong.
TEST(SignedFileNote, UpdateHoldsOnlyWhatChanged) {
    test::TempDir dir;
    struct Case {
        const char* signer;
        std::optional<pdf::Bytes> file;
    };
    // Both directories must exist before the fixtures below are made in them. Keeping them apart
    // stops one signer's files from overwriting the other's.
    std::filesystem::create_directories(dir.path() / "ours");
    std::filesystem::create_directories(dir.path() / "poppler");
    const Case cases[] = {{"ours", test::signed_pdf(dir.path() / "ours")},
                          {"poppler", test::pdfsig_signed_pdf(dir.path() / "poppler")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signer);
        ASSERT_TRUE(c.file) << "the signed fixture could not be made";
        // The signer's name in the file name gives each case its own path, which doc.save() then
        // writes to.
        Document doc = test::open_document(dir, *c.file, std::string(c.signer) + "-signé.pdf");
        ASSERT_TRUE(annotations::add_note(doc, 1, pdf::Rect{100, 700, 120, 720}, "Vu", pdf::Rgb{255, 200, 0}));
        // Asked while the note is still unsaved: the pending change must be one that can be
        // written without breaking the signatures.
        ASSERT_EQ(doc.signed_save(), Document::SignedSave::KeepsSignatures);
        ASSERT_TRUE(doc.save());
        const std::filesystem::path path = *doc.path();
        // Both sizes are unsigned, so they are converted before subtracting. A file that shrank
        // then gives a negative number, which fails the next check, instead of wrapping round to a
        // huge one.
        const auto grown = static_cast<std::ptrdiff_t>(std::filesystem::file_size(path)) -
                           static_cast<std::ptrdiff_t>(c.file->size());
        EXPECT_GT(grown, 0);
        // The note, its page and the appearance the engine writes for it stay well below 2 KB.
        EXPECT_LT(grown, 2048 + 2048) << "the update repeats unchanged objects";
        EXPECT_EQ(test::pdfsig_validation(path), "Signature is Valid.");
        EXPECT_EQ(test::qpdf_check_problems(path), "");
    }
}

}  // namespace
