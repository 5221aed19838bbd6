// Handing a new page object to a page: the engine owns it from the call on, also when it refuses
// it. Under the address sanitizer a second free of a refused object would fail the test.

#include <gtest/gtest.h>

#include "pdf/engine.h"
#include "pdf/engine_document.h"
#include "pdf/engine_handles.h"
#include "pdf/page_object_insert.h"
#include "pdf/text_object.h"
#include "support/document_fixture.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

TEST(GiveToPage, RefusedObjectIsFreedOnceAndReported) {
    test::TempDir dir;
    Document doc = test::open_document(dir, test::PdfBuilder().page(200, 200).bytes());
    const pdf::PdfiumApi& api = pdf::engine();
    pdf::FreePageObjectHandle path(api.FPDFPageObj_CreateNewPath(10, 10));
    ASSERT_TRUE(path);
    auto refused = pdf::give_to_page(nullptr, std::move(path), "ajout d'un tracé");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message().rfind("échec du moteur PDF", 0), 0u) << refused.error().message();

    // A refused text object: created, then refused by a page that does not exist.
    pdf::FontHandle font(api.FPDFText_LoadStandardFont(doc.handle(), "Helvetica"));
    ASSERT_TRUE(font);
    EXPECT_FALSE(pdf::new_text_object(doc.handle(), nullptr, 10, 10, font.get(), "Bonjour", 12));

    // Taken: the page owns it and counts it.
    auto page = doc.page(0);
    ASSERT_TRUE(page);
    const int before = api.FPDFPage_CountObjects(page->get());
    auto taken = pdf::give_to_page(page->get(), pdf::FreePageObjectHandle(api.FPDFPageObj_CreateNewPath(5, 5)),
                                   "ajout d'un tracé", 0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(api.FPDFPage_GetObject(page->get(), 0), *taken);
    EXPECT_EQ(api.FPDFPage_CountObjects(page->get()), before + 1);
}

}  // namespace
