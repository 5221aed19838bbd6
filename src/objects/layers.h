#pragma once
// The stacking order of a page's objects: the engine draws its object list from first to last, so
// the last object lies on top. Annotations are drawn above all of it and never take part.

#include <cstdint>
#include <vector>

#include "pdf/app_error.h"
#include "pdf/engine_handles.h"

namespace pdf {

// A change of the stacking order of page objects.
enum class LayerMove : std::uint8_t { Front = 0, Forward = 1, Backward = 2, Back = 3 };

}  // namespace pdf

namespace layers {

// A permutation of the page's object indices: entry p is the old index of the object that goes
// to position p.
using Order = std::vector<std::uint64_t>;

// The order that applies `move` to the selected objects (indices past the list are ignored,
// repeats count once). The selection is gathered into one block in ascending order; a step
// forward or backward places it just past the first object beyond it whose box overlaps one of
// the selected boxes (touching edges do not count), and changes nothing when none does. Never
// fails; the identity when nothing moves.
Order compute_order(FPDF_PAGE page, const std::vector<std::uint64_t>& selected, pdf::LayerMove move);

// True when the order leaves every object where it is.
bool is_identity(const Order& order);

// Puts the page's objects in `order` (objects before the first moved position are not touched)
// and returns its inverse: old index → new position. The engine's error when it refuses to remove
// or insert an object; the page is then half reordered, and the caller's transaction undoes it.
pdf::Result<Order> apply_order(FPDF_PAGE page, const Order& order);

}  // namespace layers
