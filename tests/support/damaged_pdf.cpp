/*
 * Writes PDF files as plain text, so that every structural defect is exactly where a test wants
 * it. Small helpers produce object bodies, raw_pdf numbers them by their place in the list and
 * adds a matching cross-reference table, and with_update appends a later revision. References
 * inside the bodies are written by hand: inserting or moving an object shifts the numbers and
 * breaks them. The damage lies in the page tree, in one object, in an appended update or in a cut
 * end.
 */
#include "support/damaged_pdf.h"

#include <fmt/format.h>

namespace test {

namespace {

// Object 2 in each list below, which is why the resources say /F1 2 0 R.
constexpr const char* kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

std::string content_stream(int page_number) {
    const std::string text = fmt::format("BT /F1 24 Tf 72 720 Td (Page {}) Tj ET", page_number);
    // The extra byte in /Length is the newline before `endstream`: the text for page 1 has 37
    // characters, so the length is 38.
    return fmt::format("<< /Length {} >>\nstream\n{}\nendstream", text.size() + 1, text);
}

// The page has no media box or font of its own and relies on an ancestor for both. `extra` follows
// the last reference directly, so it must begin with a space.
std::string page(int parent, int contents, std::string extra = {}) {
    return fmt::format("<< /Type /Page /Parent {} 0 R /Contents {} 0 R{} >>", parent, contents, extra);
}

// {4, 5} gives "[ 4 0 R 5 0 R ]", and an empty list gives "[ ]".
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
    // The second line holds bytes above 127, the usual sign of a binary file. The two lines take
    // 15 bytes, so object 1 starts at offset 15.
    std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is noted before the object is appended, because the table must point at its
        // first byte.
        offsets.push_back(file.size());
        file += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const std::size_t xref = file.size();
    // Entry 0 heads the list of free objects, hence the added one: seven objects give "0 8" here
    // and /Size 8 in the trailer.
    file += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    // An entry must be exactly 20 bytes, so the space before the newline counts: object 1 gives
    // "0000000015 00000 n ".
    for (std::size_t offset : offsets) file += fmt::format("{:010} 00000 n \n", offset);
    file += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
    return pdf::to_bytes(file);
}

// The table and offsets are correct, and /Count 3 is the true number of pages; the loop is in
// /Kids alone.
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
        // Each page is listed before the next node, so a walk in order meets pages 1, 2 and 3.
        if (i == 0) children.push_back(first_page);
        if (i == 53) children.push_back(first_page + 1);
        if (i == kNodes - 1) {
            children.push_back(first_page + 2);
            // Index 49 is node 50, object 52. It comes after page 3, so a walk finds the last page
            // before it enters the loop.
            children.push_back(node(49));
        } else {
            children.push_back(node(i + 1));
        }
        std::string extra;
        if (i == 0) extra = " /MediaBox [ 0 0 400 800 ] /Resources << /Font << /F1 2 0 R >> >>";
        if (i > 0) extra += fmt::format(" /Parent {} 0 R", node(i - 1));
        // Page 3 lies further down the same chain and inherits the turn as well; page 1 stays
        // upright.
        if (i == 53) extra += " /Rotate 90";
        objects.push_back(fmt::format("<< /Type /Pages /Kids {} /Count 1{} >>", kids(children), extra));
    }
    objects.push_back(page(node(0), first_page + 3));
    objects.push_back(page(node(53), first_page + 4));
    objects.push_back(page(node(kNodes - 1), first_page + 5));
    for (int n = 1; n <= 3; ++n) objects.push_back(content_stream(n));
    if (padding > 0) {
        // The padding comes last, as object 117, so it changes no other object's number.
        objects.push_back(fmt::format("<< /Length {} >>\nstream\n{}\nendstream", padding + 1, std::string(padding, ' ')));
    }
    return raw_pdf(objects);
}

pdf::Bytes intact_revision_of_cut_update() { return raw_pdf(two_page_objects()); }

pdf::Bytes file_with_cut_update() {
    pdf::Bytes file = intact_revision_of_cut_update();
    // Object 7 is page 2's content. Its text breaks off and runs straight into the word xref, with
    // no `endstream`. The last startxref points into the header line and /Prev beyond the end of
    // the file, so neither leads to the good table that is still present before the update.
    const std::string update =
        "7 0 obj\n<< /Length 44 >>\nstream\nBT /F1 24 Tf 72 720 Td (Deuxi"
        "xref\n0 1\n0000000000 65535 f \n7 1\n00000"
        "trailer\n<< /Size 8 /Root 1 0 R /Prev 123456789 >>\nstartxref\n1\n%%EOF\n";
    file.insert(file.end(), update.begin(), update.end());
    return file;
}

pdf::Bytes deeply_nested_first_page(std::size_t depth) {
    std::vector<std::string> objects = two_page_objects();
    // Index 3 is object 4, the first page. A depth of 2 gives "/Deep [[]]"; `depth` must be at
    // least 1 for the key to have a value.
    objects[3] = page(3, 6, " /Deep " + std::string(depth, '[') + std::string(depth, ']'));
    return raw_pdf(objects);
}

pdf::Bytes file_cut_in_second_stream() {
    pdf::Bytes file = intact_revision_of_cut_update();
    const std::string_view text = pdf::as_chars(file);
    // Keeps "(Pag" and drops the rest. `text` is a view of `file`, so the position is found before
    // the resize.
    const std::size_t cut = text.find("(Page 2)") + 4;
    file.resize(cut);
    return file;
}

pdf::Bytes page_outside_its_tree() {
    constexpr int kNodes = 108;
    // Objects: 1 catalog, 2 font, nodes 3 … 110, the page 111 and its content 112.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 3 0 R >>", kFont};
    for (int i = 0; i < kNodes; ++i) {
        const int self = 3 + i;
        // The last node, object 110, names itself, so following /Kids from the catalog never
        // reaches page 111.
        const int next = i == kNodes - 1 ? self : self + 1;
        std::string extra;
        if (i == 0) extra = " /MediaBox [ 0 0 595 842 ] /Resources << /Font << /F1 2 0 R >> >>";
        if (i > 0) extra += fmt::format(" /Parent {} 0 R", self - 1);
        objects.push_back(fmt::format("<< /Type /Pages /Kids [ {} 0 R ] /Count 1{} >>", next, extra));
    }
    // The page points up to object 3, and its content is object 3 + 108 + 1 = 112.
    objects.push_back(page(3, 3 + kNodes + 1));
    objects.push_back(content_stream(1));
    return raw_pdf(objects);
}

namespace {

// `file` followed by an update of `body` (objects, written as given) whose one cross-reference
// entry names `object` at the update's start and whose trailer is `trailer` with "{xref}" replaced
// by the offset of the update's own section.
pdf::Bytes with_update(pdf::Bytes file, int object, const std::string& body, const std::string& trailer) {
    // The entry for `object` points here, so that object must be the first thing in `body`.
    const std::size_t start = file.size();
    const std::size_t xref = start + body.size();
    std::string update = body + fmt::format("xref\n0 1\n0000000000 65535 f \n{} 1\n{:010} 00000 n \n", object, start);
    std::string tail = trailer;
    // Replaces the first placeholder, six characters long; a trailer without one stays as it is.
    // The result is passed to format as an argument, so its braces are not interpreted.
    if (const auto at = tail.find("{xref}"); at != std::string::npos) tail.replace(at, 6, std::to_string(xref));
    update += fmt::format("trailer\n{}\nstartxref\n{}\n%%EOF\n", tail, xref);
    file.insert(file.end(), update.begin(), update.end());
    return file;
}

}  // namespace

pdf::Bytes cross_reference_loop() {
    // Objects 1 to 7 are listed only in the first table, which a reader following /Prev never
    // reaches.
    return with_update(intact_revision_of_cut_update(), 8, "8 0 obj\n<< /Title (Boucle) >>\nendobj\n",
                       "<< /Size 9 /Root 1 0 R /Info 8 0 R /Prev {xref} >>");
}

pdf::Bytes garbage_update_without_root() {
    // The dictionary of object 8 is never closed. The trailer also lacks /Prev, so nothing in the
    // update leads back to the first table.
    return with_update(intact_revision_of_cut_update(), 8, "8 0 obj\n<< /Ceci @@ n'est pas ]] un objet\nendobj\n",
                       "<< /Size 9 >>");
}

}  // namespace test
