// The note and link dialogs in real frames of the application: a pointer clicks their fields and
// buttons, text is typed, and the document is checked afterwards.
#include "dialogs/note_link_dialogs.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "annotations/annotation_types.h"
#include "app/frame_cycle.h"
#include "support/app_state_fixture.h"
#include "support/headless_gui.h"

namespace {

using app::Dialog;

struct Box {
    ImVec2 min{FLT_MAX, FLT_MAX};
    ImVec2 max{-FLT_MAX, -FLT_MAX};
    ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
};

class NoteLinkDialogs : public test::StateTest {
protected:
    void run(std::vector<platform::InputEvent> events = {}) {
        platform::FrameInput in;
        in.screen_size = {1400, 900};
        in.pointer = platform::Point{pointer_.x, pointer_.y};
        in.buttons_down[0] = down_;
        in.events = std::move(events);
        platform::WindowRequests requests;
        app::run_frame(s(), in, toolkit_, requests);
    }

    // An auto-sized window is measured in its first frame and shown from the second on; the
    // pointer rests in a corner, away from every widget, so that they show their plain colours.
    void show() {
        pointer_ = ImVec2(2, 890);
        run();
        run();
    }

    void click(ImVec2 at) {
        pointer_ = at;
        run();
        down_ = true;
        run();
        down_ = false;
        run();
    }

    void type(std::string_view ascii) {
        std::vector<platform::InputEvent> events;
        for (char c : ascii) events.push_back(platform::TextEvent{static_cast<char32_t>(c)});
        run(std::move(events));
    }

    // The shapes drawn in `colour` in the window, in drawing order: runs of vertices in that colour,
    // those near the one before joined (the anti-aliased fringe of a disc cuts it in runs).
    std::vector<Box> shapes(const char* window_name, ImGuiCol colour) {
        std::vector<Box> joined;
        for (const Box& box : runs(window_name, colour)) {
            constexpr float kReach = 5;  // vertices of one disc lie a few points apart
            if (!joined.empty() && box.min.x <= joined.back().max.x + kReach &&
                box.max.x >= joined.back().min.x - kReach && box.min.y <= joined.back().max.y + kReach &&
                box.max.y >= joined.back().min.y - kReach) {
                Box& last = joined.back();
                last.min = ImVec2(std::min(last.min.x, box.min.x), std::min(last.min.y, box.min.y));
                last.max = ImVec2(std::max(last.max.x, box.max.x), std::max(last.max.y, box.max.y));
            } else {
                joined.push_back(box);
            }
        }
        return joined;
    }

    std::vector<Box> runs(const char* window_name, ImGuiCol colour) {
        std::vector<Box> found;
        ImGuiWindow* window = ImGui::FindWindowByName(window_name);
        if (window == nullptr || !window->WasActive) return found;
        const ImU32 wanted = ImGui::GetColorU32(colour);
        bool in_run = false;
        for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
            if (v.col != wanted) {
                in_run = false;
                continue;
            }
            if (!in_run) found.emplace_back();
            in_run = true;
            Box& box = found.back();
            box.min = ImVec2(std::min(box.min.x, v.pos.x), std::min(box.min.y, v.pos.y));
            box.max = ImVec2(std::max(box.max.x, v.pos.x), std::max(box.max.y, v.pos.y));
        }
        return found;
    }

    test::HeadlessGui gui_;
    platform::ImGuiInput toolkit_;
    ImVec2 pointer_{2, 890};
    bool down_ = false;
};

TEST_F(NoteLinkDialogs, TheTypedNoteIsAddedAndSelected) {
    s().open_dialog(Dialog(Dialog::Note{app::NoteDraft{"", 0, 100, 700}}));
    show();
    const auto fields = shapes("Nouvelle note", ImGuiCol_FrameBg);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_GE(fields[0].max.x - fields[0].min.x, 320.0f);
    click(fields[0].centre());
    type("Relire ce passage");
    pointer_ = ImVec2(2, 890);
    run();
    const auto buttons = shapes("Nouvelle note", ImGuiCol_Button);
    ASSERT_EQ(buttons.size(), 2u);  // "Ajouter", "Annuler"
    click(buttons[0].centre());

    EXPECT_FALSE(s().dialog);
    auto listed = s().doc.annotations(0);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().contents, "Relire ce passage");
    EXPECT_EQ(listed->front().rect, (pdf::Rect{100, 700, 118, 718}));
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, 0}));
}

TEST_F(NoteLinkDialogs, CancelAddsNothing) {
    s().open_dialog(Dialog(Dialog::Note{app::NoteDraft{"Texte", 0, 100, 700}}));
    show();
    const auto buttons = shapes("Nouvelle note", ImGuiCol_Button);
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[1].centre());
    EXPECT_FALSE(s().dialog);
    EXPECT_TRUE(s().doc.annotations(0)->empty());
}

TEST_F(NoteLinkDialogs, TheLinkKeepsBothTextsAndAddsTheKindChosen) {
    open("deux.pdf", 2);
    app::LinkDraft draft;
    draft.page = 0;
    draft.rect = {20, 20, 180, 50};
    draft.target = 1;
    s().open_dialog(Dialog(Dialog::Link{draft}));
    show();
    auto frames = shapes("Lien hypertexte", ImGuiCol_FrameBg);
    ASSERT_EQ(frames.size(), 3u);  // the two kinds, then the address field
    click(frames[2].centre());
    type("exemple.fr");
    click(frames[1].centre());  // "Page du document"
    ASSERT_TRUE(s().dialog && s().dialog->is<Dialog::Link>());
    EXPECT_TRUE(s().dialog->get<Dialog::Link>()->draft.to_page);
    s().dialog->get<Dialog::Link>()->draft.target = 2;
    click(frames[0].centre());  // back to "Adresse web": the address is still there
    const app::LinkDraft& kept = s().dialog->get<Dialog::Link>()->draft;
    EXPECT_FALSE(kept.to_page);
    EXPECT_EQ(kept.url, "exemple.fr");
    EXPECT_EQ(kept.target, 2u);

    pointer_ = ImVec2(2, 890);
    run();
    const auto buttons = shapes("Lien hypertexte", ImGuiCol_Button);
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[0].centre());
    EXPECT_FALSE(s().dialog);
    auto target = s().doc.link_at(0, 100, 35);
    ASSERT_TRUE(target && *target);
    EXPECT_EQ(**target, (pdf::LinkTarget{pdf::LinkTarget::WebAddress{"https://exemple.fr"}}));
    EXPECT_EQ(s().view.selected_annotation, (app::AnnotationRef{0, 0}));
}

TEST_F(NoteLinkDialogs, APageLinkCannotLeaveTheDocument) {
    app::LinkDraft draft;
    draft.rect = {20, 20, 180, 50};
    draft.to_page = true;
    draft.target = 5;  // the blank document has one page
    s().open_dialog(Dialog(Dialog::Link{draft}));
    show();
    EXPECT_EQ(s().dialog->get<Dialog::Link>()->draft.target, 1u);
    const auto buttons = shapes("Lien hypertexte", ImGuiCol_Button);
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[0].centre());
    auto target = s().doc.link_at(0, 100, 35);
    ASSERT_TRUE(target && *target);
    EXPECT_EQ(**target, (pdf::LinkTarget{pdf::LinkTarget::Page{0}}));
}

}  // namespace
