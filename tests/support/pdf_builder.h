#pragma once
// Small, deterministic PDF files built in code for tests and benchmarks.
//
//   auto bytes = test::PdfBuilder().page(595, 842).text("Bonjour", 72, 720).bytes();
//
// Text is set in the standard Helvetica font with WinAnsiEncoding (UTF-8 input; characters
// outside that encoding become '?'). Identical calls give identical bytes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/bytes.h"

namespace test {

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..1
};

class PdfBuilder {
public:
    // Starts a new page of the given size in points (media box from 0,0).
    PdfBuilder& page(double width, double height);
    // The current page's media box, when it must not start at 0,0.
    PdfBuilder& media_box(double left, double bottom, double right, double top);
    PdfBuilder& rotate(int degrees);
    // One line of text with its baseline starting at (x, y).
    PdfBuilder& text(std::string_view utf8, double x, double y, double size = 12);
    // A filled rectangle.
    PdfBuilder& rect(double x, double y, double width, double height, Rgb fill);
    // Raw content-stream operators appended to the current page.
    PdfBuilder& content(std::string_view operators);
    // An entry of the document information dictionary (UTF-8; written as a PDF text string).
    PdfBuilder& info(std::string key, std::string value);

    pdf::Bytes bytes() const;
    // Writes the file and returns its path.
    std::filesystem::path write(const std::filesystem::path& path) const;

    std::size_t page_count() const { return pages_.size(); }

private:
    struct Page {
        double box[4];
        int rotation = 0;
        std::string content;
    };
    Page& current();

    std::vector<Page> pages_;
    std::vector<std::pair<std::string, std::string>> info_;
};

// UTF-8 to WinAnsiEncoding bytes, as the builder writes text.
std::string to_win_ansi(std::string_view utf8);

// A PDF literal string for `bytes`, escaped for a content stream.
std::string pdf_literal(std::string_view bytes);

}  // namespace test
