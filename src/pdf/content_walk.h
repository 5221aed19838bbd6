#pragma once
// The one walk over content operations that follows the graphics state. Protection, redaction,
// image recompression, image opacities and spacing folding run on it and keep only their own
// decisions:
//
//   pdf::ContentWalker<> walker(resources);
//   walker.run(operations, [&](const pdf::ContentOperation& operation, pdf::WalkPoint<>& at) {
//       if (operation.op == "Do") drawn_at.push_back(at.graphics.ctm);
//   });
//
// q and Q save and restore the state; a Q without its q leaves it as it was, as readers do (a walk
// may ask for the state it started from instead). cm, d, gs (its /D and /ca, looked up in the
// walk's resources), Tc, Tw, TL, TD, Tf and " change it; BT and ET open and close a text object.
// The visitor sees each operation once the walk has applied it, and may keep a part of the state
// of its own (`Own`), which q and Q save and restore with the rest. Forms drawn by Do are not
// entered: a walker that follows them walks the form's content from the state at the Do, its
// matrix applied (`form_matrix`).

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/content.h"
#include "pdf/matrix.h"

namespace pdf {

// The dash pattern in force: the array as the content gave it, and the phase.
struct DashPattern {
    Operand array = Operand::array({});
    double phase = 0;
    // True when the pattern draws a solid line (no array, or only zero lengths).
    bool solid() const;
};

// The dash pattern of a "d" operation or of an ExtGState's /D entry read as operands; nothing
// when the operands do not make one.
std::optional<DashPattern> dash_pattern(const std::vector<Operand>& operands);

// The text state parameters, as the content gave them (not rounded to single precision).
struct TextState {
    double char_spacing = 0;          // Tc, and the second operand of "
    double word_spacing = 0;          // Tw, and the first operand of "
    double leading = 0;               // TL, and minus the last operand of TD
    std::optional<std::string> font;  // the resource name Tf gave; none when it gave no name
    double font_size = 0;             // Tf
};

struct GraphicsState {
    Matrix ctm;
    DashPattern dash;
    double fill_alpha = 1;  // the /ca of the last ExtGState that had one
    TextState text;
};

// The first six operands as a matrix (those of cm); nothing when one is not a number.
std::optional<Matrix> matrix_operands(const std::vector<Operand>& operands);
// The /Matrix of a form's dictionary: an array of six numbers, else the identity.
Matrix form_matrix(QPDFObjectHandle form_dictionary);

// What `operation` changes in `state`, q, Q, BT and ET aside; operands that do not fit change
// nothing. A gs names an ExtGState of `resources` (read only: qpdf's handles have no const reads).
void apply_state_change(GraphicsState& state, const ContentOperation& operation, QPDFObjectHandle& resources);

// What a Q without its q does to the walk's state.
enum class UnmatchedRestore { LeavesState, RestoresStart };

struct NoOwnState {};

// What the visitor sees at one operation: the state once the operation is applied.
template <typename Own = NoOwnState>
struct WalkPoint {
    const GraphicsState& graphics;
    Own& own;      // the visitor's own part of the state, saved and restored with the rest
    bool in_text;  // inside BT … ET
};

template <typename Own = NoOwnState>
class ContentWalker {
public:
    // `resources`: the dictionary gs names are looked up in (none: gs changes nothing).
    explicit ContentWalker(QPDFObjectHandle resources = {}, GraphicsState start = {},
                           UnmatchedRestore unmatched = UnmatchedRestore::LeavesState)
        : resources_(std::move(resources)), start_(start), graphics_(std::move(start)), unmatched_(unmatched) {}

    // Applies each operation of `operations` (a vector, const or not: the visitor gets its
    // elements as they are) and calls `visit(operation, WalkPoint<Own>&)`, which returns nothing
    // or false to stop the walk. Returns false when the visitor stopped it.
    template <typename Operations, typename Visit>
    bool run(Operations& operations, Visit&& visit) {
        for (auto& operation : operations) {
            step(operation);
            WalkPoint<Own> point{graphics_, own_, in_text_};
            if constexpr (std::is_void_v<decltype(visit(operation, point))>) {
                visit(operation, point);
            } else if (!visit(operation, point)) {
                return false;
            }
        }
        return true;
    }

    // The state in force after the operations walked so far.
    const GraphicsState& graphics() const { return graphics_; }
    Own& own() { return own_; }

private:
    struct Saved {
        GraphicsState graphics;
        Own own;
    };

    void step(const ContentOperation& operation) {
        const std::string& op = operation.op;
        if (op == "q") {
            saved_.push_back({graphics_, own_});
        } else if (op == "Q") {
            restore();
        } else if (op == "BT" || op == "ET") {
            in_text_ = op == "BT";
        } else {
            apply_state_change(graphics_, operation, resources_);
        }
    }

    void restore() {
        if (!saved_.empty()) {
            graphics_ = std::move(saved_.back().graphics);
            own_ = std::move(saved_.back().own);
            saved_.pop_back();
        } else if (unmatched_ == UnmatchedRestore::RestoresStart) {
            graphics_ = start_;
            own_ = Own{};
        }
    }

    QPDFObjectHandle resources_;
    GraphicsState start_;
    GraphicsState graphics_;
    UnmatchedRestore unmatched_;
    Own own_{};
    std::vector<Saved> saved_;
    bool in_text_ = false;
};

}  // namespace pdf
