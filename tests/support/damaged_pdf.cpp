#include "support/damaged_pdf.h"

#include <fmt/format.h>

namespace test {

namespace {

constexpr const char* kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

std::string content_stream(int page_number) {
    const std::string text = fmt::format("BT /F1 24 Tf 72 720 Td (Page {}) Tj ET", page_number);
    return fmt::format("<< /Length {} >>\nstream\n{}\nendstream", text.size() + 1, text);
}

std::string page(int parent, int contents, std::string extra = {}) {
    return fmt::format("<< /Type /Page /Parent {} 0 R /Contents {} 0 R{} >>", parent, contents, extra);
}

std::string kids(const std::vector<int>& objects) {
    std::string list;
    for (int object : objects) list += fmt::format("{} 0 R ", object);
    return "[ " + list + "]";
}

// The objects of the two-page file: catalog, font, pages, two pages and their contents.
std::vector<std::string> two_page_objects() {
    return {
        "<< /Type /Catalog /Pages 3 0 R >>",
        kFont,
        "<< /Type /Pages /Kids [ 4 0 R 5 0 R ] /Count 2 /MediaBox [ 0 0 595 842 ] /Resources << /Font << /F1 2 0 R >> >> >>",
        page(3, 6),
        page(3, 7),
        content_stream(1),
        content_stream(2),
    };
}

}  // namespace

pdf::Bytes raw_pdf(const std::vector<std::string>& objects) {
    std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const std::size_t xref = file.size();
    file += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    for (std::size_t offset : offsets) file += fmt::format("{:010} 00000 n \n", offset);
    file += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
    return pdf::to_bytes(file);
}

pdf::Bytes self_listing_page_tree() {
    return raw_pdf({
        "<< /Type /Catalog /Pages 3 0 R >>",
        kFont,
        "<< /Type /Pages /Kids [ 4 0 R 3 0 R 5 0 R 6 0 R ] /Count 3 /MediaBox [ 0 0 595 842 ] "
        "/Resources << /Font << /F1 2 0 R >> >> >>",
        page(3, 7),
        page(3, 8),
        page(3, 9),
        content_stream(1),
        content_stream(2),
        content_stream(3),
    });
}

pdf::Bytes deep_looping_page_tree(std::size_t padding) {
    constexpr int kNodes = 108;
    // Objects: 1 catalog, 2 font, nodes 3 … 110, then pages 111 … 113 and contents 114 … 116.
    const auto node = [](int index) { return 3 + index; };  // 0-based node index
    const int first_page = node(kNodes);
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 3 0 R >>", kFont};
    for (int i = 0; i < kNodes; ++i) {
        std::vector<int> children;
        if (i == 0) children.push_back(first_page);
        if (i == 53) children.push_back(first_page + 1);
        if (i == kNodes - 1) {
            children.push_back(first_page + 2);
            children.push_back(node(49));
        } else {
            children.push_back(node(i + 1));
        }
        std::string extra;
        if (i == 0) extra = " /MediaBox [ 0 0 400 800 ] /Resources << /Font << /F1 2 0 R >> >>";
        if (i > 0) extra += fmt::format(" /Parent {} 0 R", node(i - 1));
        if (i == 53) extra += " /Rotate 90";
        objects.push_back(fmt::format("<< /Type /Pages /Kids {} /Count 1{} >>", kids(children), extra));
    }
    objects.push_back(page(node(0), first_page + 3));
    objects.push_back(page(node(53), first_page + 4));
    objects.push_back(page(node(kNodes - 1), first_page + 5));
    for (int n = 1; n <= 3; ++n) objects.push_back(content_stream(n));
    if (padding > 0) {
        objects.push_back(fmt::format("<< /Length {} >>\nstream\n{}\nendstream", padding + 1, std::string(padding, ' ')));
    }
    return raw_pdf(objects);
}

pdf::Bytes intact_revision_of_cut_update() { return raw_pdf(two_page_objects()); }

pdf::Bytes file_with_cut_update() {
    pdf::Bytes file = intact_revision_of_cut_update();
    const std::string update =
        "7 0 obj\n<< /Length 44 >>\nstream\nBT /F1 24 Tf 72 720 Td (Deuxi"
        "xref\n0 1\n0000000000 65535 f \n7 1\n00000"
        "trailer\n<< /Size 8 /Root 1 0 R /Prev 123456789 >>\nstartxref\n1\n%%EOF\n";
    file.insert(file.end(), update.begin(), update.end());
    return file;
}

}  // namespace test
