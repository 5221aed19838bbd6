/*
 * Exercises updates that extend a PDF by appending to it, and the search for objects a change has
 * left without a user. A file from two_pages is parsed by qpdf, with_update opens a FileUpdate on
 * that parse, and the test edits the page in memory, then passes it to rewrite before asking for
 * the appended bytes or the dropped references. Appended bytes are read back with both qpdf and
 * PDFium, as each has its own parser. The last test gives files that open must turn down.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/engine_handles.h"
#include "pdf/file_update.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "support/pdf_builder.h"

namespace {

// Two pages of Helvetica text; the first has an unused font /F3 with a descriptor of its own.
pdf::Bytes two_pages(const std::function<void(QPDF&, std::vector<QPDFObjectHandle>&)>& change = {}) {
    const pdf::Bytes plain = test::PdfBuilder().page(595, 842).text("Un", 72, 700).page(595, 842).text("Deux", 72, 700).bytes();
    // The second pass through qpdf gives /F3 and its descriptor object numbers of their own, so
    // that they can be referred to, shared and dropped separately.
    return pdf::rewrite_pdf(plain, [&](QPDF& q) -> pdf::Status {
               auto pages = q.getAllPages();
               auto descriptor = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /FontDescriptor /Flags 32 >>"));
               auto font = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"));
               font.replaceKey("/FontDescriptor", descriptor);
               pages[0].getKey("/Resources").getKey("/Font").replaceKey("/F3", font);
               // Runs last so that it can find /F3 on the first page. The test for an empty
               // function is needed because calling one throws.
               if (change) change(q, pages);
               return {};
           })
        .value();
}

// The object number of the first page's /F3 in `file`.
int font_number_in(const pdf::Bytes& file) {
    // Filled in through the capture, as the callback can only return a status. Zero is no indirect
    // object's number, so it cannot pass for a font that was found.
    int number = 0;
    EXPECT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        number = pdf::find_page(q, 0).value().getKey("/Resources").getKey("/Font").getKey("/F3").getObjectID();
        return {};
    }));
    return number;
}

// Runs `work` on a parse of `file` with an update opened on it.
void with_update(const pdf::Bytes& file, const std::function<void(QPDF&, pdf::FileUpdate&)>& work) {
    // The update lives only as long as the callback, so `work` has to copy out whatever the test
    // needs later. A failed ASSERT here leaves this helper but not the calling test.
    ASSERT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        auto update = pdf::FileUpdate::open(q, file);
        EXPECT_TRUE(update.has_value());
        if (update) work(q, *update);
        return {};
    }));
}

std::string page_content(const pdf::Bytes& file, std::size_t index) {
    std::string content;
    EXPECT_TRUE(pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        content = pdf::read_page_content(pdf::find_page(q, index).value()).value();
        return {};
    }));
    return content;
}

TEST(FileUpdate, AppendsARevisionBothReadersFollow) {
    const pdf::Bytes file = two_pages();
    // Taken before the update, to show later that the page left alone reads the same.
    const std::string other_page = page_content(file, 1);
    pdf::Bytes appended;
    with_update(file, [&](QPDF& q, pdf::FileUpdate& update) {
        QPDFObjectHandle page = pdf::find_page(q, 0).value();
        page.replaceKey("/Contents", update.new_stream(QPDFObjectHandle::newDictionary(),
                                                       "BT /F1 12 Tf 72 700 Td (Neuf) Tj ET 72 600 m 300 600 l S"));
        // replaceKey changed only the parse in memory; this tells the update that the page object
        // belongs in the new revision.
        update.rewrite(page);
        appended = update.append();
    });
    // The original must remain as an untouched prefix. The size is asserted first because
    // std::equal would read past the end of a shorter result.
    ASSERT_GT(appended.size(), file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), appended.begin()));

    EXPECT_EQ(page_content(appended, 0), "BT /F1 12 Tf 72 700 Td (Neuf) Tj ET 72 600 m 300 600 l S\n");
    EXPECT_EQ(page_content(appended, 1), other_page);
    ASSERT_TRUE(pdf::read_pdf(appended, [&](QPDF& q) -> pdf::Status {
        // qpdf reads objects lazily, so asking each for its type forces it to be parsed; a wrong
        // offset would then show up as a warning.
        for (auto& object : q.getAllObjects()) (void)object.isDictionary();
        EXPECT_EQ(q.numWarnings(), 0u);
        return {};
    }));

    ASSERT_TRUE(pdf::obtain_engine());
    auto engine = pdf::EngineDocument::load(pdf::share(pdf::Bytes(appended)));
    ASSERT_TRUE(engine) << engine.error().message();
    EXPECT_EQ(engine->page_count(), 2u);
    // The former page held only its text, so a count of two shows that PDFium follows the appended
    // page and not the first one.
    pdf::PageHandle page(pdf::engine().FPDF_LoadPage(engine->handle(), 0));
    EXPECT_EQ(pdf::engine().FPDFPage_CountObjects(page.get()), 2);  // the text and the line
}

TEST(FileUpdate, FindsWhatNothingInUseRefersToAnyMore) {
    using Change = std::function<void(QPDF&, std::vector<QPDFObjectHandle>&)>;
    // Page 2 lists the very same font object, so removing it from page 1 frees neither the font
    // nor the descriptor it still needs.
    const auto share_with_page_2 = [](QPDF&, std::vector<QPDFObjectHandle>& pages) {
        pages[1].getKey("/Resources").getKey("/Font").replaceKey("/F3", pages[0].getKey("/Resources").getKey("/Font").getKey("/F3"));
    };
    // The font on page 1 loses its last user, but /F4 on page 2 still points at its descriptor, so
    // only one object is freed.
    const auto descriptor_shared = [](QPDF& q, std::vector<QPDFObjectHandle>& pages) {
        auto other = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"));
        other.replaceKey("/FontDescriptor", pages[0].getKey("/Resources").getKey("/Font").getKey("/F3").getKey("/FontDescriptor"));
        pages[1].getKey("/Resources").getKey("/Font").replaceKey("/F4", other);
    };
    // Bytes that read like a reference to the font (here in a string) count as one: kept. The
    // font's number is the one of the written file, which a second write keeps.
    const auto look_alike = [](QPDF&, std::vector<QPDFObjectHandle>& pages) {
        // This inner call passes no change, so it builds the plain file without coming back into
        // this lambda.
        const int font = font_number_in(two_pages());
        pages[1].replaceKey("/ZXNote", QPDFObjectHandle::newString("voir " + std::to_string(font) + " 0 R"));
    };
    struct Case {
        const char* what;
        Change change;
        std::size_t freed;  // the font, its descriptor
    };
    const Case cases[] = {
        {"font of this page only", {}, 2},
        {"font another page uses", share_with_page_2, 0},
        {"descriptor another font uses", descriptor_shared, 1},
        {"reference look-alike elsewhere", look_alike, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pdf::Bytes file = two_pages(c.change);
        // The look-alike string was made from the plain file's number. If the change had shifted
        // the numbering, it would name some other object and the case would prove nothing.
        ASSERT_EQ(font_number_in(file), font_number_in(two_pages()));
        with_update(file, [&](QPDF& q, pdf::FileUpdate& update) {
            QPDFObjectHandle page = pdf::find_page(q, 0).value();
            QPDFObjectHandle fonts = page.getKey("/Resources").getKey("/Font");
            // Noted before the key is removed, since /F3 can no longer be looked up on the page
            // afterwards.
            const QPDFObjGen font = fonts.getKey("/F3").getObjGen();
            fonts.removeKey("/F3");
            update.rewrite(page);
            // The page itself dropped only the font. The descriptor is found by unreachable, which
            // goes on from the font to what it alone was using.
            EXPECT_EQ(update.dropped_references(), std::vector<QPDFObjGen>{font});
            const auto freed = update.unreachable(update.dropped_references());
            EXPECT_EQ(freed.size(), c.freed);
            if (c.freed > 0) {
                // When a single object is freed it has to be the font: a descriptor cannot go
                // while its font stays.
                EXPECT_TRUE(freed.contains(font));
            }
            // The pages, their content and the other fonts stay whatever happens.
            EXPECT_FALSE(freed.contains(page.getObjGen()));
            EXPECT_FALSE(freed.contains(fonts.getKey("/F1").getObjGen()));
        });
    }
}

TEST(FileUpdate, RefusesFilesItCannotExtend) {
    const pdf::Bytes plain = two_pages();
    // Objects gathered into object streams.
    const pdf::Bytes compact = pdf::compact_pdf(plain).value();
    // A cross-reference table whose offsets miss their objects.
    pdf::Bytes shifted = plain;
    const std::string_view header = "%PDF-1.";
    ASSERT_TRUE(std::equal(header.begin(), header.end(), shifted.begin()));
    // Nine bytes skip "%PDF-1.x" and its line end. The added comment line moves every later object
    // by four bytes while the table keeps the old offsets. qpdf can still read such a file by
    // rebuilding the table, so read_pdf succeeds and the refusal has to come from open.
    shifted.insert(shifted.begin() + 9, {'%', ' ', ' ', '\n'});
    for (const pdf::Bytes* file : std::initializer_list<const pdf::Bytes*>{&compact, &shifted}) {
        ASSERT_TRUE(pdf::read_pdf(*file, [&](QPDF& q) -> pdf::Status {
            EXPECT_FALSE(pdf::FileUpdate::open(q, *file).has_value());
            return {};
        }));
    }
}

}  // namespace
