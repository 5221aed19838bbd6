// With the tool Sélection, Tab and Shift+Tab step through the elements of the current page. The
// keys are taken out of the frame's input before the toolkit sees it, so they do not move the
// keyboard focus between widgets meanwhile.
#include "app/app_state.h"

#include <algorithm>
#include <variant>

#include "annotations/annotation_types.h"
#include "annotations/element_bounds.h"
#include "annotations/listing.h"
#include "platform/input.h"

namespace app {

namespace {

// One element Tab can step to: a page object (image or graphic object) or an annotation.
struct ObjectCandidate {
    pdf::ElementBounds bounds;
    bool image = false;
};
using Candidate = std::variant<ObjectCandidate, pdf::AnnotationInfo>;

// The page's images and graphic objects in drawing order, then its annotations in list order;
// links, pop-ups and form widgets are never stepped to. Kinds the filter does not allow, and
// listings that fail, add nothing.
std::vector<Candidate> candidates_of(const AppState& state, std::uint64_t page) {
    std::vector<Candidate> out;
    const pdf::Rect everywhere{-1000000, -1000000, 1000000, 1000000};
    for (const ElementKind kind : {ElementKind::Image, ElementKind::GraphicObject}) {
        if (!allows(state.tools.selection_filter, kind)) continue;
        auto found = annotations::elements_in_rect(state.doc, page, everywhere, {kind},
                                                    state.tools.selection_filter == SelectionFilter::Images);
        if (!found) continue;
        for (pdf::ElementBounds& b : *found) out.emplace_back(ObjectCandidate{b, kind == ElementKind::Image});
    }
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        return std::get<ObjectCandidate>(a).bounds.element.index < std::get<ObjectCandidate>(b).bounds.element.index;
    });
    if (allows(state.tools.selection_filter, ElementKind::Annotation)) {
        if (auto listed = annotations::annotations(state.doc, page)) {
            for (pdf::AnnotationInfo& a : *listed) {
                if (a.kind == "Link" || a.kind == "Popup" || a.form) continue;
                out.emplace_back(std::move(a));
            }
        }
    }
    return out;
}

// Where the current selection stands among the candidates: the selected annotation, the selected
// image, or a group of exactly one page object, on the current page and at the current generation.
std::optional<std::size_t> position_of_selection(const AppState& state, const std::vector<Candidate>& candidates) {
    const std::uint64_t page = state.view.current_page;
    const auto find = [&](auto matches) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (matches(candidates[i])) return i;
        }
        return std::nullopt;
    };
    if (const auto& selected = state.view.selected_annotation) {
        if (selected->page != page) return std::nullopt;
        return find([&](const Candidate& c) {
            const auto* a = std::get_if<pdf::AnnotationInfo>(&c);
            return a != nullptr && a->index == selected->index;
        });
    }
    std::optional<pdf::ElementRef> object;
    if (const SelectedImage* image = state.current_image(); image && image->page == page) {
        object = pdf::ElementRef{pdf::ElementRefKind::PageObject, image->object};
    } else if (const ObjectSelection* group = state.current_object_selection();
               group && group->page == page && group->elements.size() == 1) {
        object = group->elements.front();
    }
    if (!object) return std::nullopt;
    return find([&](const Candidate& c) {
        const auto* o = std::get_if<ObjectCandidate>(&c);
        return o != nullptr && o->bounds.element == *object;
    });
}

void step_once(AppState& state, int step) {
    const std::uint64_t page = state.view.current_page;
    std::vector<Candidate> candidates = candidates_of(state, page);
    const auto n = static_cast<long>(candidates.size());
    if (n == 0) return;
    const std::optional<std::size_t> at = position_of_selection(state, candidates);
    const long next = at ? ((static_cast<long>(*at) + step) % n + n) % n : (step > 0 ? 0 : n - 1);
    Candidate& chosen = candidates[static_cast<std::size_t>(next)];
    if (auto* annotation = std::get_if<pdf::AnnotationInfo>(&chosen)) {
        state.select_annotation(page, *annotation);
        return;
    }
    const ObjectCandidate& object = std::get<ObjectCandidate>(chosen);
    if (object.image) {
        state.select_image(page, {object.bounds.element.index, object.bounds.rect});
        state.set_status("Image sélectionnée (Suppr pour la supprimer).");
    } else {
        state.set_object_selection(page, {object.bounds});
        state.set_status("Objet graphique sélectionné (Suppr pour le supprimer).");
    }
}

// Takes the Tab presses made without Alt, Ctrl or the command modifier out of the input, in order:
// +1 for each Tab, −1 for each Shift+Tab.
std::vector<int> take_tab_steps(platform::FrameInput& input) {
    std::vector<int> steps;
    for (const platform::KeyEvent& press : input.take_key_events([](const platform::KeyEvent& event) {
             return event.pressed && event.key == platform::Key::Tab && !event.modifiers.alt &&
                    !event.modifiers.ctrl && !event.modifiers.command;
         })) {
        steps.push_back(press.modifiers.shift ? -1 : +1);
    }
    return steps;
}

}  // namespace

// Runs before the toolkit sees the frame's input.
void AppState::raw_input_hook(platform::FrameInput& input) {
    if (tools.tool != Tool::Selection || dialog || work.paragraph_edit || input.text_focus) return;
    for (const int step : take_tab_steps(input)) step_once(*this, step);
}

}  // namespace app
