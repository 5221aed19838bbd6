#pragma once
// The geometry of printing: which pages go on which face of which sheet, how big the sheet is,
// where its cells lie, how a page fits a cell, and the figures the print dialog shows. Pure
// functions; the PDF work that uses them is in print_document.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pdf/bytes.h"
#include "services/print_settings.h"

namespace printing {

// One face of a sheet: its cells in cell order (row by row from the top), each empty or a page.
using SheetFace = std::vector<std::optional<std::size_t>>;
// The faces in print order; for booklets and duplex, two consecutive faces share a sheet.
using SheetPlan = std::vector<SheetFace>;

struct SheetSize {
    float width = 0;  // points
    float height = 0;
};

// A cell of a sheet, points, origin at the sheet's lower-left corner.
struct CellRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// How a page of w × h points fits a cell: its scale and whether it is turned a quarter turn.
struct CellFit {
    float scale = 0;
    bool turned = false;
};

struct PrintCounts {
    std::uint64_t copies = 0;  // exemplaires
    std::uint64_t pages = 0;   // page images printed
    std::uint64_t sheets = 0;  // sheets of paper used
};

// One imposed face rendered: RGBA pixels, rows top to bottom.
struct PrintPreviewImage {
    std::vector<std::uint8_t> pixels;
    std::int32_t pixel_width = 0;
    std::int32_t pixel_height = 0;
    float sheet_width = 0;  // points
    float sheet_height = 0;
    std::size_t faces = 0;  // of the whole plan
};

// The portrait size of a paper.
SheetSize paper_size(PaperSize paper);

SheetPlan plan_sheets(const ImpositionRequest& request);
// The sheet for a request whose first listed page measures first_width × first_height points.
SheetSize sheet_size(const ImpositionRequest& request, float first_width, float first_height);
// The cell rectangles of one sheet of the request's layout.
std::vector<CellRect> layout_sheet(const ImpositionRequest& request, SheetSize sheet);
CellFit fit_in_cell(const CellRect& cell, float width, float height, bool auto_rotate);
// The scale at which a page fits the first cell of a sheet.
float fit_scale(const ImpositionRequest& request, float width, float height, SheetSize sheet);
PrintCounts print_counts(const PrintSettings& settings, const ImpositionRequest& request);

// The same PDF with NumCopies = `copies` in the catalog's ViewerPreferences (a direct dictionary
// there keeps its other entries).
pdf::Result<pdf::Bytes> set_pdf_num_copies(const pdf::Bytes& file, std::uint32_t copies);


}  // namespace printing
