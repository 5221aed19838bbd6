/*
 * Copies object graphs from one QPDF into another and judges the result by how many objects the
 * target gains and which object numbers the copies carry. The first test copies one dictionary
 * three times, twice through a shared map and once without it, and reads the copies after the
 * source is destroyed. The second copies a dictionary that reaches a page, its tree and the
 * catalog, and expects nulls in their place. The target is counted after emptyPDF(), so its own
 * catalog and page tree stay out of the difference.
 */
#include "pdf/object_copy.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

namespace {

// A source document holding A → B → A, a stream, and a dictionary naming them.
struct Source {
    // Declared before the handles, so it is destroyed after them.
    QPDF q;
    QPDFObjectHandle a, b, stream;
    Source() {
        q.emptyPDF();
        a = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Name (A) >>"));
        b = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Name (B) >>"));
        // Both dictionaries are already indirect here, so the cycle is made of references and not
        // of endlessly nested values.
        a.replaceKey("/Next", b);
        b.replaceKey("/Next", a);
        stream = q.newStream("0 0 m 10 10 l S");
    }
};

TEST(CopyObjectDeep, CyclesEndAndSharedObjectsAreCopiedOnce) {
    QPDF target;
    target.emptyPDF();
    const int before = target.getObjectCount();
    auto source = std::make_unique<Source>();
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/First", source->a);
    dict.replaceKey("/Again", source->a);
    dict.replaceKey("/Inline", QPDFObjectHandle::parse("[1 2.5 /N (s)]"));
    dict.replaceKey("/Content", source->stream);
    // Nothing in the source has the number 999, so this reference dangles. parse() is given the
    // source because an indirect reference needs a document to belong to.
    dict.replaceKey("/Missing", QPDFObjectHandle::parse(&source->q, "[999 0 R]").getArrayItem(0));

    pdf::ObjectIdMap copied;
    QPDFObjectHandle copy = pdf::copy_object_deep(source->q, dict, target, copied);
    QPDFObjectHandle second = pdf::copy_object_deep(source->q, dict, target, copied);
    QPDFObjectHandle apart = pdf::copy_object_deep(source->q, dict, target);  // a map of its own
    source.reset();  // the copies no longer need their source

    // The first call adds 3, the second finds all of them in the map and adds 0, the third adds 3
    // again. The dictionary and its inline array are direct and add none.
    EXPECT_EQ(target.getObjectCount() - before, 6);  // A, B and the stream once per map
    QPDFObjectHandle a = copy.getKey("/First");
    EXPECT_EQ(a.getObjGen(), copy.getKey("/Again").getObjGen());
    EXPECT_EQ(a.getObjGen(), second.getKey("/First").getObjGen());
    EXPECT_NE(a.getObjGen(), apart.getKey("/First").getObjGen());
    // Two steps along /Next must land on the same object number: the cycle is closed inside the
    // target, not unrolled.
    EXPECT_EQ(a.getKey("/Next").getKey("/Next").getObjGen(), a.getObjGen());
    EXPECT_EQ(a.getKey("/Next").getKey("/Name").getStringValue(), "B");
    EXPECT_EQ(copy.getKey("/Inline").unparse(), "[ 1 2.5 /N (s) ]");
    EXPECT_TRUE(copy.getKey("/Missing").isNull());
    auto data = copy.getKey("/Content").getStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()), "0 0 m 10 10 l S");
}

// An annotation whose action leads to a page: the page, the page tree and the catalog stay behind.
TEST(CopyObjectDeep, PagesPageTreeAndCatalogAreNotCopied) {
    QPDF source;
    source.emptyPDF();
    QPDFObjectHandle page = source.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 100 100] /Resources << >> >>"));
    source.addPage(page, false);
    // Read back from the page tree, where the page has the /Parent entry that /Tree needs below.
    QPDFObjectHandle page_ref = source.getAllPages().front();
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle action = QPDFObjectHandle::parse("<< /S /GoTo >>");
    action.replaceKey("/D", QPDFObjectHandle::newArray({page_ref, QPDFObjectHandle::newName("/Fit")}));
    dict.replaceKey("/AA", QPDFObjectHandle::parse("<< >>"));
    dict.getKey("/AA").replaceKey("/E", source.makeIndirectObject(action));
    dict.replaceKey("/Tree", page_ref.getKey("/Parent"));
    dict.replaceKey("/Root", source.getRoot());

    QPDF target;
    target.emptyPDF();
    const int before = target.getObjectCount();
    QPDFObjectHandle copy = pdf::copy_object_deep(source, dict, target);
    EXPECT_EQ(target.getObjectCount() - before, 1);  // the action alone
    // The page leaves a null in its slot. Were it dropped, item 0 would be the name /Fit.
    EXPECT_TRUE(copy.getKey("/AA").getKey("/E").getKey("/D").getArrayItem(0).isNull());
    EXPECT_TRUE(copy.getKey("/Tree").isNull());
    EXPECT_TRUE(copy.getKey("/Root").isNull());
}

}  // namespace
