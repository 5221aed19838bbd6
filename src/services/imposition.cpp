/*
 * Decides which page goes in which cell of which sheet face, and measures the sheet and its cells.
 * plan_sheets turns a request into faces, sheet_size and layout_sheet give the paper and the cell
 * rectangles, and fit_in_cell scales a page into one rectangle. Faces and rectangles meet by
 * index: cell k of a face belongs to rectangle k, so both must count cells row by row from the
 * top. The functions share no state and leave the request unchanged.
 */
#include "services/imposition.h"

#include <algorithm>

namespace printing {

namespace {

struct GridShape {
    std::uint32_t cols = 1;
    std::uint32_t rows = 1;
};

// Both counts are at least 1, which lets plan_grid step by cols × rows and layout_sheet divide by
// them; a grid request of 0 × 3 becomes 1 × 3.
GridShape grid_shape(const ImpositionRequest& request) {
    switch (request.layout) {
        case PrintLayout::Single: return {1, 1};
        case PrintLayout::Grid: return {std::max(request.cols, 1u), std::max(request.rows, 1u)};
        case PrintLayout::Booklet: return {2, 1};
    }
    return {1, 1};
}

// A position past the end gives an empty cell, which is how plan_booklet gets its blank padding
// pages.
std::optional<std::size_t> page_at(const std::vector<std::size_t>& pages, std::size_t k) {
    if (k < pages.size()) return pages[k];
    return std::nullopt;
}

void plan_grid(const ImpositionRequest& request, SheetPlan& plan) {
    const GridShape shape = grid_shape(request);
    const std::size_t cells = std::size_t{shape.cols} * shape.rows;
    if (request.same_page) {
        for (std::size_t page : request.pages) plan.emplace_back(cells, page);
        return;
    }
    for (std::size_t start = 0; start < request.pages.size(); start += cells) {
        SheetFace face(cells);
        const std::size_t chunk = std::min(cells, request.pages.size() - start);
        for (std::size_t j = 0; j < chunk; ++j) {
            // Column order goes down before it goes right: with 3 columns and 2 rows, j = 1 lands
            // in cell 3, the start of the second row, and j = 2 in cell 1.
            const std::size_t cell = request.column_major ? (j % shape.rows) * shape.cols + j / shape.rows : j;
            face[cell] = request.pages[start + j];
        }
        plan.push_back(std::move(face));
    }
}

void plan_booklet(const ImpositionRequest& request, SheetPlan& plan) {
    const std::size_t n = request.pages.size();
    // A folded sheet carries four pages, so the count is rounded up: 6 pages become 8, which makes
    // two sheets of two faces.
    const std::size_t padded = (n + 3) / 4 * 4;
    for (std::size_t s = 0; s < padded / 4; ++s) {
        // Sheets run from the outermost inwards. For 6 pages, s = 0 gives blank | pages[0] and
        // pages[1] | blank, then s = 1 gives pages[5] | pages[2] and pages[3] | pages[4].
        const std::size_t i = padded - 2 - 2 * s;
        SheetFace front{page_at(request.pages, i + 1), page_at(request.pages, 2 * s)};
        SheetFace back{page_at(request.pages, 2 * s + 1), page_at(request.pages, i)};
        if (request.right_binding) {
            std::swap(front[0], front[1]);
            std::swap(back[0], back[1]);
        }
        plan.push_back(std::move(front));
        plan.push_back(std::move(back));
    }
}

}  // namespace

SheetSize paper_size(PaperSize paper) {
    switch (paper) {
        case PaperSize::A4: return {595.28f, 841.89f};
        case PaperSize::A3: return {841.89f, 1190.55f};
        case PaperSize::A5: return {419.53f, 595.28f};
        case PaperSize::Letter: return {612.0f, 792.0f};
    }
    return {595.28f, 841.89f};
}

SheetPlan plan_sheets(const ImpositionRequest& request) {
    SheetPlan plan;
    switch (request.layout) {
        case PrintLayout::Single:
            for (std::size_t page : request.pages) plan.push_back({page});
            break;
        case PrintLayout::Grid: plan_grid(request, plan); break;
        case PrintLayout::Booklet: plan_booklet(request, plan); break;
    }
    return plan;
}

SheetSize sheet_size(const ImpositionRequest& request, float first_width, float first_height) {
    const SheetSize portrait = paper_size(request.paper);
    const SheetSize landscape{portrait.height, portrait.width};
    switch (request.orientation) {
        case PageOrientation::Portrait: return portrait;
        case PageOrientation::Landscape: return landscape;
        case PageOrientation::Auto: break;
    }
    switch (request.layout) {
        case PrintLayout::Booklet: return landscape;
        case PrintLayout::Grid:
            // The larger scale wins and a tie stays portrait. Two A4 portrait pages side by side
            // on A4 without margins fit at about 0.71 on the landscape sheet and 0.5 on the
            // portrait one.
            return fit_scale(request, first_width, first_height, landscape) >
                           fit_scale(request, first_width, first_height, portrait)
                       ? landscape
                       : portrait;
        case PrintLayout::Single: break;
    }
    return first_width > first_height ? landscape : portrait;
}

std::vector<CellRect> layout_sheet(const ImpositionRequest& request, SheetSize sheet) {
    const GridShape shape = grid_shape(request);
    const float m = request.margin;
    const float g = request.gap;
    // The floor of 1 point keeps cells positive when margins and gaps use up the sheet. On A4
    // portrait with 2 columns, margin 20 and gap 10, a cell is (595.28 - 40 - 10) / 2 = 272.64
    // wide.
    const float cell_width = std::max((sheet.width - 2 * m - static_cast<float>(shape.cols - 1) * g) / shape.cols, 1.0f);
    const float cell_height =
        std::max((sheet.height - 2 * m - static_cast<float>(shape.rows - 1) * g) / shape.rows, 1.0f);
    std::vector<CellRect> cells;
    cells.reserve(std::size_t{shape.cols} * shape.rows);
    for (std::uint32_t r = 0; r < shape.rows; ++r) {
        for (std::uint32_t c = 0; c < shape.cols; ++c) {
            CellRect cell;
            cell.x0 = m + static_cast<float>(c) * (cell_width + g);
            cell.x1 = cell.x0 + cell_width;
            // The origin is at the bottom, so rows are measured down from the top edge to keep row
            // 0 highest.
            cell.y1 = sheet.height - m - static_cast<float>(r) * (cell_height + g);
            cell.y0 = cell.y1 - cell_height;
            cells.push_back(cell);
        }
    }
    return cells;
}

CellFit fit_in_cell(const CellRect& cell, float width, float height, bool auto_rotate) {
    const float cw = std::max(cell.x1 - cell.x0, 0.0f);
    const float ch = std::max(cell.y1 - cell.y0, 0.0f);
    // The floor avoids a division by zero for a page without size.
    const float w = std::max(width, 0.01f);
    const float h = std::max(height, 0.01f);
    const float upright = std::min(cw / w, ch / h);
    if (auto_rotate) {
        const float turned = std::min(cw / h, ch / w);
        // Turning must gain more than rounding noise, so square pages stay upright. A 300 × 400
        // page in a 400 × 300 cell scales to 0.75 upright and 1.0 turned, so it is turned.
        if (turned > 1.0001f * upright) return {turned, true};
    }
    return {upright, false};
}

float fit_scale(const ImpositionRequest& request, float width, float height, SheetSize sheet) {
    const std::vector<CellRect> cells = layout_sheet(request, sheet);
    return fit_in_cell(cells.front(), width, height, request.auto_rotate).scale;
}

PrintCounts print_counts(const PrintSettings& settings, const ImpositionRequest& request) {
    const SheetPlan plan = plan_sheets(request);
    const std::uint64_t faces = plan.size();
    std::uint64_t filled = 0;
    for (const SheetFace& face : plan) {
        filled += static_cast<std::uint64_t>(std::count_if(face.begin(), face.end(), [](const auto& c) { return c.has_value(); }));
    }
    PrintCounts counts;
    counts.copies = std::clamp<std::uint64_t>(settings.copies, 1, kMaxCopies);
    if (request.layout == PrintLayout::Grid && request.same_page) counts.copies *= std::uint64_t{request.cols} * request.rows;
    counts.pages = filled * request.copies;
    const bool two_sided = settings.duplex != DuplexMode::Off || settings.kind == PrintLayout::Booklet;
    // An odd face still takes a whole sheet: 5 faces printed on both sides need 5 - 2 = 3 sheets.
    counts.sheets = (two_sided ? faces - faces / 2 : faces) * request.copies;
    return counts;
}

}  // namespace printing
