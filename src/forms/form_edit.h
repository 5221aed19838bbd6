#pragma once
// The steps every form change shares: parsing the current state, committing a document changed in
// memory as one undo step, and asking the engine for the appearances a change left missing.

#include <cstddef>
#include <functional>
#include <set>

#include <qpdf/QPDF.hh>

#include "pdf/app_error.h"

class Document;

namespace fields {

// Parses the document's current bytes and runs `work` on them; qpdf's exceptions become the
// object model's pdf::AppError. Nothing changes unless `work` commits.
pdf::Status with_current_form(const Document& document, const std::function<pdf::Status(QPDF&)>& work);

// Makes `changed` (parsed from the current state and edited in memory) the document's new state,
// as one undo step, with every button state written as a name; `after` runs inside the same
// transaction once the engine holds the new state.
// On failure the document is left as it was.
pdf::Status commit_form(Document& document, QPDF& changed, const std::function<pdf::Status()>& after = {});

// Loads each listed page through the engine's form environment, which writes an appearance for
// every widget of the page lacking one (for every widget when the form asks for NeedAppearances),
// exactly what a display would show. Call inside an edit transaction.
pdf::Status make_engine_appearances(Document& document, const std::set<std::size_t>& pages);

// Whether the form asks readers to build the appearances of its fields (/NeedAppearances true).
bool asks_for_appearances(QPDF& document);

// Commits a fill of `changed` (as commit_form) with appearances for the widgets of `redraw`. When
// the form asks readers for appearances, every widget of every page gets one written here and the
// request is removed: each reader then shows these instead of building its own from the fields'
// default appearance strings, which some producers write without a font or size.
pdf::Status commit_fill(Document& document, QPDF& changed, std::set<std::size_t> redraw);

}  // namespace fields
