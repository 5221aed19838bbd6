#pragma once
// The pointer gesture in progress on a page. The canvas adds its gestures (move, resize, rotate,
// drawing, drag of a zone) as further alternatives; `Idle` stays the first.

#include <variant>

namespace app {

struct InteractionIdle {};

using Interaction = std::variant<InteractionIdle>;

inline bool is_idle(const Interaction& interaction) { return std::holds_alternative<InteractionIdle>(interaction); }

}  // namespace app
