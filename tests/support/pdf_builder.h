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

class QPDF;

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
    // One line of text set in DejaVu Sans, embedded whole as a TrueType font with WinAnsiEncoding
    // (resource /F2; characters outside that encoding become '?').
    PdfBuilder& embedded_text(std::string_view utf8, double x, double y, double size = 12);
    // A filled rectangle.
    PdfBuilder& rect(double x, double y, double width, double height, Rgb fill);
    // An image XObject (a 2 × 2 RGB picture named /Im1) drawn into the rectangle; call again to
    // draw the same image once more.
    PdfBuilder& image(double x, double y, double width, double height);
    // The same image drawn through any matrix (a turned or flipped image).
    PdfBuilder& image_matrix(double a, double b, double c, double d, double e, double f);
    // Raw content-stream operators appended to the current page.
    PdfBuilder& content(std::string_view operators);
    // An entry of the document information dictionary (UTF-8; written as a PDF text string).
    PdfBuilder& info(std::string key, std::string value);

    // Annotations of the current page, in /Annots order. `dictionary` is PDF syntax; "{page N}"
    // in it becomes a reference to the page object of the 0-based page N.
    // An annotation stored as an object of its own (the usual form).
    PdfBuilder& annotation(std::string dictionary);
    // An annotation written inline in the /Annots array.
    PdfBuilder& inline_annotation(std::string dictionary);
    // A widget that is also a field of the document's form (/AcroForm /Fields).
    PdfBuilder& field(std::string dictionary);
    // Any other /Annots element (PDF syntax: "null", "5 0 R" …).
    PdfBuilder& annots_item(std::string object);
    // Keeps the current page's /Annots array in an object of its own.
    PdfBuilder& annots_indirect();
    // Replaces the current page's /Annots by any object (PDF syntax), for damaged files.
    PdfBuilder& annots_entry(std::string object);

    pdf::Bytes bytes() const;
    // Writes the file and returns its path.
    std::filesystem::path write(const std::filesystem::path& path) const;

    std::size_t page_count() const { return pages_.size(); }

private:
    struct AnnotationEntry {
        enum class Form { Object, Inline, Field, Raw } form;
        std::string text;
    };
    struct Page {
        double box[4] = {0, 0, 0, 0};
        int rotation = 0;
        std::string content;
        bool uses_image = false;
        std::vector<AnnotationEntry> annotations;
        bool annots_indirect = false;
        std::optional<std::string> annots_entry;
    };
    Page& current();
    void add_annotations(QPDF& q) const;

    std::vector<Page> pages_;
    bool embeds_font_ = false;
    std::vector<std::pair<std::string, std::string>> info_;
};

// UTF-8 to WinAnsiEncoding bytes, as the builder writes text.
std::string to_win_ansi(std::string_view utf8);

// A PDF literal string for `bytes`, escaped for a content stream.
std::string pdf_literal(std::string_view bytes);

}  // namespace test
