#pragma once
// The print settings the print dialog edits, the grid preferences remembered between runs, the
// page list of the "Pages" field ("1-3, 7, 10-", "5-6x2", "3x4") and the normalised
// request (`ImpositionRequest`) the imposition and the spooler job consume. Pure functions.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "pdf/app_error.h"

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
    bool operator==(const PrintSettings&) const = default;
};

// The normalised print request, built only by `selected_pages`: every count in range.
struct ImpositionRequest {
    std::vector<std::size_t> pages;  // 0-based, in print order; repeats allowed
    PrintLayout layout = PrintLayout::Single;
    std::uint32_t cols = 1;  // Grid: 1 … 10
    std::uint32_t rows = 1;
    bool column_major = false;
    bool same_page = false;
    bool right_binding = false;  // Booklet
    std::uint32_t copies = 1;    // 1 … 99, left to the printer
    float margin = 0;            // points, 0 … 100
    float gap = 0;
    bool border = false;
    bool auto_rotate = false;
    bool annotations = true;
    PageOrientation orientation = PageOrientation::Auto;
    PaperSize paper = PaperSize::A4;
};

inline constexpr std::uint32_t kMaxCopies = 99;
inline constexpr std::uint32_t kMaxRepetition = 99;
inline constexpr std::uint32_t kMaxGridCells = 10;
// A page list longer than this (or than the document, when it is longer) is refused: "1-500x99"
// repeated would otherwise build millions of entries several times per frame while the dialog is
// shown.
inline constexpr std::size_t kMaxPrintedPages = 10'000;

// An optional "+" then ASCII digits only, fitting in 64 bits; nothing for any other text.
std::optional<std::uint64_t> parse_decimal_count(std::string_view text);

// The 0-based pages a page list names in a document of `page_count` pages (1-based numbers
// in the text), or the message the print dialog shows.
pdf::Result<std::vector<std::size_t>> parse_page_list(std::string_view text, std::size_t page_count);

// The request the settings describe for a document of `page_count` pages whose current page is
// `current_page`; the page list's error otherwise.
pdf::Result<ImpositionRequest> selected_pages(const PrintSettings& settings, std::size_t page_count,
                                           std::size_t current_page);

// Whether the print output would differ from the document itself (false for an invalid choice).
bool differs_from_document(const PrintSettings& settings, std::size_t page_count, std::size_t current_page);

// print_grid.txt. Reading never fails: a missing, unreadable or invalid file gives the defaults.
PrintGridPrefs parse_grid_prefs(std::string_view text);
PrintGridPrefs load_grid_prefs(const std::filesystem::path& path);
// Writes the five lines through a temporary file renamed over `path`, creating its folder.
std::expected<void, std::error_code> save_grid_prefs(const PrintGridPrefs& prefs, const std::filesystem::path& path);

}  // namespace printing
