#pragma once
// The print settings the print dialog edits, and the grid preferences remembered between runs.

#include <cstdint>
#include <optional>
#include <string>

namespace printing {

enum class PrintScope : std::uint8_t { All, Current, Custom };
enum class PrintLayout : std::uint8_t { Single, Grid, Booklet };
enum class PaperSize : std::uint8_t { A4, A3, A5, Letter };
enum class PageOrientation : std::uint8_t { Auto, Portrait, Landscape };
enum class DuplexMode : std::uint8_t { Off, LongEdge, ShortEdge };

// Persisted in print_grid.txt.
struct PrintGridPrefs {
    std::uint64_t cols = 2;
    std::uint64_t rows = 2;
    bool column_major = false;
    bool same_page = false;
    bool auto_rotate = false;
    bool operator==(const PrintGridPrefs&) const = default;
};

struct PrintSettings {
    PrintScope scope = PrintScope::All;
    std::string pages;
    std::uint32_t copies = 1;
    bool expand_copies = false;
    bool collate = true;
    PrintLayout kind = PrintLayout::Single;
    std::uint64_t cols = 2;
    std::uint64_t rows = 2;
    bool column_major = false;
    bool same_page = false;
    bool right_binding = false;
    PaperSize paper = PaperSize::A4;
    PageOrientation orientation = PageOrientation::Auto;
    float margin = 0;  // points
    float gap = 0;     // points
    bool border = false;
    bool auto_rotate = false;
    bool annotations = true;
    std::optional<std::string> printer;
    DuplexMode duplex = DuplexMode::Off;
};

}  // namespace printing
