#pragma once
// Opening test documents and making the two kinds of change every module's tests need.
//
//   test::TempDir dir;
//   Document doc = test::open_document(dir, test::PdfBuilder().page(595, 842).bytes());
//   ASSERT_TRUE(test::rotate_page(doc, 0, 90));   // engine road, one undo step
//   ASSERT_TRUE(test::set_title(doc, "Rapport"));  // object-model road, one undo step

#include <string>

#include "pdf/document.h"
#include "support/temp_dir.h"

namespace test {

// Writes `bytes` as `name` in `dir` and opens it; throws std::runtime_error (failing the test)
// when the document cannot be opened.
Document open_document(const TempDir& dir, const pdf::Bytes& bytes, const std::string& name = "document.pdf");

// Turns a page by `degrees` (a multiple of 90) through the engine, as one change.
pdf::Status rotate_page(Document& document, std::size_t index, int degrees);

// Sets the document information's title through the object model, as one change.
pdf::Status set_title(Document& document, const std::string& title);

// The page's /Rotate as the object model reads it from `file` (0 when absent).
int rotate_entry(const pdf::Bytes& file, std::size_t index);

}  // namespace test
