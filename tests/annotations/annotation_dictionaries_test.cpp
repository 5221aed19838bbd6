/*
 * Checks the helpers that find and add a page's annotations, decode PDF text strings, give a page
 * its own resources and write numbers. The tests that need a document build a small one with
 * `test::PdfBuilder`, work on it inside the callback of `pdf::read_pdf`, and then assert that the
 * read itself succeeded. Tests that loop over cases name the current one with `SCOPED_TRACE`, so
 * that a failure tells which input caused it.
 */
#include "annotations/annotation_dictionaries.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "annotations/pdf_numbers.h"
#include "pdf/object_model.h"
#include "support/pdf_builder.h"

namespace {

// Runs `work` on the parsed fixture (one page).
void on_fixture(const test::PdfBuilder& builder, const std::function<void(QPDF&, QPDFObjectHandle page)>& work) {
    // An `ASSERT_` that fails inside `work` ends only `work`: the callback still returns success,
    // and the calling test goes on after `on_fixture`.
    auto done = pdf::read_pdf(builder.bytes(), [&](QPDF& q) -> pdf::Status {
        work(q, QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle());
        return {};
    });
    ASSERT_TRUE(done) << done.error().full_message();
}

std::string unparsed(QPDFObjectHandle object) { return object.unparse(); }

TEST(AnnotationId, InlineDictionariesBecomeObjectsWhereTheArrayLives) {
    for (bool indirect : {false, true}) {
        SCOPED_TRACE(indirect ? "indirect /Annots" : "direct /Annots");
        test::PdfBuilder builder;
        builder.page(100, 100).annotation("<< /Subtype /Text >>").inline_annotation("<< /Subtype /Square >>");
        if (indirect) builder.annots_indirect();
        on_fixture(builder, [&](QPDF& q, QPDFObjectHandle page) {
            QPDFObjectHandle annots_before = page.getKey("/Annots");
            // Noted before the lookups, because they may rewrite the array.
            const QPDFObjGen first = annots_before.getArrayItem(0).getObjGen();

            auto zero = pdf::annotation_id(q, page.getObjGen(), 0);
            ASSERT_TRUE(zero);
            EXPECT_EQ(*zero, first);

            // The second entry is written inside the array and has no object number yet. Asking
            // for its id has to make it an object and put the reference in its place, within the
            // same array: if an indirect array were replaced by a copy, anything else referring to
            // it would keep the old entry.
            auto one = pdf::annotation_id(q, page.getObjGen(), 1);
            ASSERT_TRUE(one);
            EXPECT_NE(one->getObj(), first.getObj());
            EXPECT_EQ(q.getObject(*one).getKey("/Subtype").getName(), "/Square");
            QPDFObjectHandle annots = page.getKey("/Annots");
            EXPECT_EQ(annots.isIndirect(), indirect);
            if (indirect) {
                EXPECT_EQ(annots.getObjGen(), annots_before.getObjGen());
            }
            EXPECT_EQ(annots.getArrayItem(1).getObjGen(), *one);

            // The array has two entries, so index 2 is just past the end and has to give an error.
            auto two = pdf::annotation_id(q, page.getObjGen(), 2);
            ASSERT_FALSE(two);
            EXPECT_EQ(two.error().message(), "Annotation introuvable.");
        });
    }
}

TEST(AnnotationId, MissingOrMalformedAnnots) {
    const char* entries[] = {nullptr, "12", "<< /A 1 >>"};
    for (const char* entry : entries) {
        // A null entry means a page without /Annots, and it needs a word of its own because a null
        // pointer has no text to show.
        SCOPED_TRACE(entry ? entry : "none");
        test::PdfBuilder builder;
        builder.page(100, 100);
        if (entry) builder.annots_entry(entry);
        on_fixture(builder, [&](QPDF& q, QPDFObjectHandle page) {
            auto id = pdf::annotation_id(q, page.getObjGen(), 0);
            ASSERT_FALSE(id);
            EXPECT_EQ(id.error().message(), "Annotation introuvable.");
        });
    }
    // Here the index is in range but the entry is a number, not a dictionary; the error is the
    // same as for a missing one.
    on_fixture(test::PdfBuilder().page(100, 100).annots_item("42"), [&](QPDF& q, QPDFObjectHandle page) {
        auto id = pdf::annotation_id(q, page.getObjGen(), 0);
        ASSERT_FALSE(id);
        EXPECT_EQ(id.error().message(), "Annotation introuvable.");
    });
}

TEST(AddAnnotationToPage, AppendsOrStartsANewArray) {
    const struct Case {
        const char* what;
        std::function<void(test::PdfBuilder&)> setup;
        // True where /Annots is an indirect array, which has to grow in place under its own object
        // number.
        bool keeps_reference;
        // Entries expected after the call, the added one included.
        int count;
    } cases[] = {
        {"no /Annots", [](test::PdfBuilder&) {}, false, 1},
        {"null /Annots", [](test::PdfBuilder& b) { b.annots_entry("null"); }, false, 1},
        {"direct array", [](test::PdfBuilder& b) { b.annotation("<< /Subtype /Text >>"); }, false, 2},
        {"indirect array",
         [](test::PdfBuilder& b) { b.annotation("<< /Subtype /Text >>").annots_indirect(); }, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PdfBuilder builder;
        builder.page(100, 100);
        c.setup(builder);
        on_fixture(builder, [&](QPDF& q, QPDFObjectHandle page) {
            QPDFObjectHandle before = page.getKey("/Annots");
            QPDFObjectHandle added = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Subtype /Square >>"));
            ASSERT_TRUE(pdf::add_annotation_to_page(q, page.getObjGen(), added.getObjGen()));
            QPDFObjectHandle annots = page.getKey("/Annots");
            ASSERT_TRUE(annots.isArray());
            EXPECT_EQ(annots.getArrayNItems(), c.count);
            EXPECT_EQ(annots.getArrayItem(c.count - 1).getObjGen(), added.getObjGen());
            EXPECT_EQ(annots.isIndirect(), c.keeps_reference);
            if (c.keeps_reference) {
                EXPECT_EQ(annots.getObjGen(), before.getObjGen());
            }
        });
    }
}

TEST(DecodeTextString, Utf16AndLatin1) {
    // Strings with zero bytes give their length, since construction from the bare literal would
    // stop at the first zero. FE FF announces big-endian UTF-16; without both bytes each byte is
    // one Latin-1 character, so FE alone is "þ". An odd last byte is dropped, half a surrogate
    // pair becomes U+FFFD, and the pair D83D DE00 joins into U+1F600.
    const struct Case {
        std::string bytes;
        std::string want;
    } cases[] = {
        {std::string("\xFE\xFF\x00\x41\x00", 5), "A"},
        {std::string("\xFE\xFF\xD8\x00", 4), "\xEF\xBF\xBD"},
        {"\xFE", "þ"},
        {"caf\xE9", "café"},
        {std::string("\xFE\xFF\x00\xE9\xD8\x3D\xDE\x00", 8), "é😀"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // `PrintToString` shows zero and other unprintable bytes as escapes.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(pdf::decode_text_string(c.bytes), c.want);
    }
}

// A page tree built by hand: the page inherits through `parents` (the first is its own parent).
TEST(PageResources, InheritedByReferenceBecomesThePagesOwn) {
    auto done = pdf::read_pdf(test::PdfBuilder().page(100, 100).bytes(), [&](QPDF& q) -> pdf::Status {
        // The checks in this callback are `EXPECT_`, because `ASSERT_` returns without a value and
        // the callback has to return a `pdf::Status`.
        QPDFObjectHandle shared = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Font << /F9 << /Type /Font >> >> >>"));
        QPDFObjectHandle parent = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages >>"));
        parent.replaceKey("/Resources", shared);
        QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
        page.replaceKey("/Parent", parent);

        EXPECT_TRUE(pdf::page_resources_mut(q, page.getObjGen()));
        QPDFObjectHandle own = page.getKey("/Resources");
        // The page has to hold a direct dictionary with the same content, not the shared
        // reference: a key written through that reference would appear on every page that inherits
        // it. The parent's own entry stays as it was.
        EXPECT_FALSE(own.isIndirect());
        EXPECT_EQ(unparsed(own), shared.unparseResolved());
        EXPECT_TRUE(parent.getKey("/Resources").isIndirect());
        // A second call finds the page's own dictionary and has to leave its content unchanged.
        EXPECT_TRUE(pdf::page_resources_mut(q, page.getObjGen()));
        EXPECT_EQ(unparsed(page.getKey("/Resources")), shared.unparseResolved());

        // A loop of parents and a chain deeper than any real tree inherit nothing, and end.
        QPDFObjectHandle a = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        QPDFObjectHandle b = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        a.replaceKey("/Parent", b);
        b.replaceKey("/Parent", a);
        QPDFObjectHandle looped = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
        looped.replaceKey("/Parent", a);
        // Having nothing to inherit still counts as success, and no empty /Resources is written.
        EXPECT_TRUE(pdf::page_resources_mut(q, looped.getObjGen()));
        EXPECT_FALSE(looped.hasKey("/Resources"));

        QPDFObjectHandle top = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        top.replaceKey("/Resources", shared);
        QPDFObjectHandle node = top;
        // `top` ends up as the 100th ancestor of `node`. The search has to give up before it gets
        // there, so raising its limit past this depth makes the check on `node` below fail.
        for (int i = 0; i < 100; ++i) {
            QPDFObjectHandle child = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
            child.replaceKey("/Parent", node);
            node = child;
        }
        EXPECT_TRUE(pdf::page_resources_mut(q, node.getObjGen()));
        EXPECT_FALSE(node.hasKey("/Resources"));

        // An object number far beyond those created here: the call has to report an error.
        auto not_a_page = pdf::page_resources_mut(q, QPDFObjGen(9999, 0));
        EXPECT_FALSE(not_a_page);
        return {};
    });
    ASSERT_TRUE(done) << done.error().full_message();
}

TEST(PageResources, SubDictionaryCopies) {
    auto done = pdf::read_pdf(test::PdfBuilder().page(100, 100).bytes(), [&](QPDF& q) -> pdf::Status {
        // The text contains a reference, `40 0 R`, so qpdf needs the document to parse it. That
        // reference leads to no dictionary, and the expected result is an empty one, just as for
        // the absent /Font further down.
        QPDFObjectHandle resources = QPDFObjectHandle::parse(&q, "<< /XObject 40 0 R /ExtGState << /GS << /CA 1 >> >> >>");
        EXPECT_EQ(pdf::page_resource_dict(q, resources, "/XObject").getKeys().size(), 0u);
        QPDFObjectHandle copy = pdf::page_resource_dict(q, resources, "/ExtGState");
        EXPECT_TRUE(copy.hasKey("/GS"));
        // Removing a key from the returned dictionary must leave the one in `resources` as it was.
        copy.removeKey("/GS");
        EXPECT_TRUE(resources.getKey("/ExtGState").hasKey("/GS"));
        EXPECT_EQ(pdf::page_resource_dict(q, resources, "/Font").getKeys().size(), 0u);
        return {};
    });
    ASSERT_TRUE(done) << done.error().full_message();
}

TEST(PdfNumbers, ShortestFiniteDecimals) {
    // 37/255 needs eight decimals, as 0.145098 would read back as a different float. 1e-7 and 1e10
    // are written out in full because PDF numbers have no exponent form, and -0 loses its sign.
    const struct Case {
        float value;
        // Empty for infinity and NaN, which PDF number syntax cannot express.
        std::optional<std::string> want;
    } cases[] = {
        {2.0f, "2"},
        {0.5f, "0.5"},
        {37.0f / 255.0f, "0.14509805"},
        {-0.0f, "0"},
        {-1.25f, "-1.25"},
        {1e-7f, "0.0000001"},
        {1e10f, "10000000000"},
        {std::numeric_limits<float>::infinity(), std::nullopt},
        {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(pdf::format_real(c.value), c.want);
        // Both functions have to refuse the same values.
        EXPECT_EQ(pdf::real_object(c.value).has_value(), c.want.has_value());
    }
}

}  // namespace
