// Finding a page of the current state without reading the whole page tree: the page found, and
// what protection makes of it, must be what the full walk gives in every state a document passes
// through.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/protect.h"
#include "support/content_fixture.h"
#include "support/document_fixture.h"
#include "support/temp_dir.h"

namespace {

using Id = std::pair<int, int>;

Id id_of(const QPDFObjectHandle& object) { return {object.getObjectID(), object.getGeneration()}; }

pdf::Bytes current_bytes(const Document& doc) {
    auto bytes = doc.snapshot();
    if (!bytes) throw std::runtime_error(bytes.error().full_message());
    return **bytes;
}

// Page ids as qpdf's page list gives them, and as the document finds them, in one parse each.
std::vector<Id> listed_pages(const pdf::Bytes& file) {
    std::vector<Id> ids;
    (void)pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        for (const auto& page : q.getAllPages()) ids.push_back(id_of(page));
        return {};
    });
    return ids;
}

// The pages the document finds for 0 … count - 1 (the index `count` finds none), and whether it
// had to walk the whole tree for them.
std::pair<std::vector<Id>, bool> located_pages(const Document& doc, const pdf::Bytes& file, std::size_t count) {
    std::vector<Id> ids;
    bool walked = false;
    (void)pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        for (std::size_t i = 0; i < count; ++i) {
            auto page = doc.current_page_object(q, i);
            if (page) ids.push_back(id_of(*page));
        }
        walked = q.everCalledGetAllPages();
        EXPECT_FALSE(doc.current_page_object(q, count).has_value());
        return {};
    });
    return {ids, walked};
}

void expect_same_pages(const Document& doc, const std::string& state, bool mended = false) {
    const pdf::Bytes file = current_bytes(doc);
    const std::vector<Id> listed = listed_pages(file);
    // Twice: the first call may walk the tree, the second finds the pages from what it remembered,
    // unless qpdf had to mend the tree.
    EXPECT_EQ(located_pages(doc, file, listed.size()).first, listed) << state;
    auto [again, walked] = located_pages(doc, file, listed.size());
    EXPECT_EQ(again, listed) << state;
    EXPECT_EQ(walked, mended) << state;
}

// Moves the root's kids under two inner nodes (first two pages, the rest).
pdf::Status nest_page_tree(QPDF& q) {
    QPDFObjectHandle root = q.getRoot().getKey("/Pages");
    std::vector<QPDFObjectHandle> kids = root.getKey("/Kids").getArrayAsVector();
    std::vector<QPDFObjectHandle> nodes;
    for (auto part : {std::vector<QPDFObjectHandle>(kids.begin(), kids.begin() + 2),
                      std::vector<QPDFObjectHandle>(kids.begin() + 2, kids.end())}) {
        QPDFObjectHandle node = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages >>"));
        node.replaceKey("/Kids", QPDFObjectHandle::newArray(part));
        node.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(part.size())));
        node.replaceKey("/Parent", root);
        for (auto& page : part) page.replaceKey("/Parent", node);
        nodes.push_back(node);
    }
    root.replaceKey("/Kids", QPDFObjectHandle::newArray(nodes));
    return {};
}

pdf::Status reverse_pages(QPDF& q) {
    QPDFObjectHandle root = q.getRoot().getKey("/Pages");
    std::vector<QPDFObjectHandle> kids = root.getKey("/Kids").getArrayAsVector();
    std::reverse(kids.begin(), kids.end());
    root.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    return {};
}

// The file with its first page listed twice (written by hand: qpdf's writer would mend it).
pdf::Bytes with_first_page_twice(pdf::Bytes file) {
    std::string text(file.begin(), file.end());
    const std::size_t kids = text.find("/Kids [");
    const std::size_t first = kids + 7;
    const std::size_t end = text.find(" R", first) + 2;
    text.insert(first, text.substr(first, end - first) + " ");
    // The count says so too: a tree whose count is wrong is rebuilt at opening, before qpdf sees it.
    const std::size_t count = text.find("/Count ") + 7;
    const std::size_t digits = text.find_first_not_of("0123456789", count);
    text.replace(count, digits - count, std::to_string(std::stoi(text.substr(count, digits - count)) + 1));
    return pdf::Bytes(text.begin(), text.end());
}

pdf::Status nudge_first_object(FPDF_PAGE page) {
    pdf::engine().FPDFPageObj_Transform(pdf::engine().FPDFPage_GetObject(page, 0), 1, 0, 0, 1, 1, 0);
    return {};
}

}  // namespace

TEST(CurrentPageObject, FindsThePagesQpdfListsThroughEveryKindOfChange) {
    test::TempDir dir;
    test::ContentPdf pdf;
    QPDFObjectHandle res = pdf.resources({{"/Font", "/F1", pdf.helvetica()}});
    for (int i = 0; i < 4; ++i) pdf.page({"BT /F1 9 Tf 10 10 Td (" + std::to_string(i) + ") Tj ET 0 0 5 5 re f"}, res);
    Document doc = test::open_document(dir, pdf.bytes());
    expect_same_pages(doc, "opened");

    struct Step {
        std::string name;
        std::function<pdf::Status()> change;
    };
    const std::vector<Step> steps = {
        {"engine edit of page 3", [&] { return doc.edit(false, [&] { return pdf::edit_page_objects(doc, 2, nudge_first_object); }); }},
        // The object model writes the file anew: object numbers change, the tree does not.
        {"object-model rewrite", [&] { return pdf::edit_object_model(doc, [](QPDF&) { return pdf::Status{}; }); }},
        {"pages reordered without a new revision", [&] { return pdf::edit_object_model(doc, reverse_pages); }},
        {"tree nested under inner nodes", [&] { return pdf::edit_object_model(doc, nest_page_tree); }},
        {"engine edit in the nested tree", [&] { return doc.edit(false, [&] { return pdf::edit_page_objects(doc, 3, nudge_first_object); }); }},
        {"page inserted by the engine", [&] {
             return doc.edit(true, [&]() -> pdf::Status {
                 pdf::PageHandle page(pdf::engine().FPDFPage_New(doc.edit_handle(), 1, 100, 100));
                 if (!page) return pdf::fail(pdf::engine_error("page"));
                 return {};
             });
         }},
        {"page deleted by the engine", [&] {
             return doc.edit(true, [&]() -> pdf::Status {
                 pdf::engine().FPDFPage_Delete(doc.edit_handle(), 0);
                 return {};
             });
         }},
        {"undo", [&]() -> pdf::Status {
             if (auto undone = doc.undo(); !undone) return pdf::fail(undone.error());
             return {};
         }},
    };
    for (const Step& step : steps) {
        auto done = step.change();
        ASSERT_TRUE(done) << step.name << ": " << done.error().full_message();
        expect_same_pages(doc, step.name);
    }
}

TEST(CurrentPageObject, ProtectionDecidesAsTheFullWalkDoesInEveryState) {
    test::TempDir dir;
    test::ContentPdf pdf;
    QPDFObjectHandle res = pdf.resources({{"/Font", "/T3", pdf.type3_font()},
                                          {"/Font", "/F1", pdf.helvetica()},
                                          {"/Shading", "/Sh0", pdf.shading()},
                                          {"/Pattern", "/P0", pdf.pattern()}});
    pdf.page({"0 0 5 5 re f BT /F1 9 Tf 10 10 Td (a) Tj ET"}, res)       // nothing to protect
        .page({"0 0 5 5 re f /Sh0 sh"}, res)                               // a shading
        .page({"/T3 9 Tf (a) Tj 0 0 5 5 re f"}, res)                       // gives up
        .page({"/Pattern cs /P0 scn 0 0 50 50 re f 0 0 5 5 re f"}, res);  // a pattern fill
    Document doc = test::open_document(dir, pdf.bytes());

    for (int round = 0; round < 3; ++round) {
        for (std::size_t page = 0; page < 4; ++page) {
            const pdf::Bytes before = current_bytes(doc);
            auto full = protect::protect_page(before, page);
            ASSERT_TRUE(full) << full.error().full_message();
            testing::internal::CaptureStderr();
            auto moved = doc.edit(false, [&]() -> pdf::Status {
                auto prepared = doc.prepare_page_for_edit(page);
                if (!prepared) return pdf::fail(prepared.error());
                EXPECT_EQ(*prepared, full->file.has_value()) << "page " << page << ", round " << round;
                if (*prepared) EXPECT_EQ(current_bytes(doc), *full->file) << "page " << page;
                return pdf::edit_page_objects(doc, page, nudge_first_object);
            });
            (void)testing::internal::GetCapturedStderr();
            ASSERT_TRUE(moved) << moved.error().full_message();
        }
    }
}

TEST(CurrentPageObject, WalksTheWholeTreeWhenQpdfMendsIt) {
    test::TempDir dir;
    test::ContentPdf pdf;
    QPDFObjectHandle res = pdf.resources({});
    for (int i = 0; i < 3; ++i) pdf.page({"0 0 5 5 re f"}, res);
    Document doc = test::open_document(dir, with_first_page_twice(pdf.bytes()));
    ASSERT_EQ(listed_pages(current_bytes(doc)).size(), 4u);
    expect_same_pages(doc, "first page listed twice", true);
}
