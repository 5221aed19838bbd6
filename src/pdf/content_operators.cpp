/*
 * Classifies content-stream operators by exact, case-sensitive comparison with short literal
 * lists, so an operator outside a list simply answers false.
 */
#include "pdf/content_operators.h"

#include <algorithm>
#include <initializer_list>

namespace pdf {

namespace {

bool is_one_of(std::string_view op, std::initializer_list<std::string_view> ops) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

}  // namespace

bool builds_path(std::string_view op) { return is_one_of(op, {"m", "l", "c", "v", "y", "h", "re"}); }

bool clips_path(std::string_view op) { return op == "W" || op == "W*"; }

// Derived from the two lists below, so an operator added to either counts as painting too.
bool paints_path(std::string_view op) { return strokes_path(op) || fills_path(op); }

bool strokes_path(std::string_view op) { return is_one_of(op, {"S", "s", "B", "B*", "b", "b*"}); }

bool fills_path(std::string_view op) { return is_one_of(op, {"f", "F", "f*", "B", "B*", "b", "b*"}); }

}  // namespace pdf
