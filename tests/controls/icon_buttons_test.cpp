/*
 * Checks the toolbar's icon button and the menu's icon entry by drawing them in headless Dear
 * ImGui frames and reading back the result. Two small harnesses hold the arguments, redraw on
 * demand and record where each item landed and how often it was activated. Backgrounds and text
 * are recognised by the exact colour of their vertices in the last frame, icons by the texture and
 * tint of the images drawn. The icon cache works on fakes that log each drawing request and
 * upload, which shows the colour and pixel size asked for. Rectangles exist only after a first
 * frame, so each test draws before it points or clicks.
 */
#include "controls/icon_buttons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "support/icon_fakes.h"
#include "support/headless_gui.h"

namespace {

constexpr ImGuiWindowFlags kPlainWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;

struct Rect {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
};

// The 0.01 margin lets in vertices that lie on the edge itself, give or take float rounding.
bool inside(ImVec2 p, const Rect& r) {
    return p.x >= r.min.x - 0.01f && p.x <= r.max.x + 0.01f && p.y >= r.min.y - 0.01f && p.y <= r.max.y + 0.01f;
}

// The vertices of the last frame with exactly this colour inside the rectangle.
std::vector<ImVec2> vertices_of_colour(ImU32 colour, const Rect& area) {
    // Dear ImGui gives the soft outer fringe of a filled shape zero alpha, so an exact match on an
    // opaque colour finds the solid part only.
    std::vector<ImVec2> found;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
            if (v.col == colour && inside(v.pos, area)) found.push_back(v.pos);
    return found;
}

bool tooltip_shows(std::string_view text) {
    // Dear ImGui names its first tooltip window this way. The window object outlives the tooltip,
    // so Active is needed to tell whether it is shown now.
    ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    if (tip == nullptr || !tip->Active) return false;
    // Compares widths, not characters: the tooltip's content must be as wide as the text would be,
    // within one unit for rounding.
    return std::abs(tip->ContentSize.x - ImGui::CalcTextSize(text.data(), text.data() + text.size()).x) < 1.0f;
}

// Full alpha, so a faded version of the same colour does not match.
constexpr ImU32 rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

// One toolbar button in a plain window, its arguments changeable between frames.
struct Toolbar {
    // Declared before the gui, so it is destroyed after it.
    test::RecordingIcons cache;
    test::HeadlessGui gui{400, 300};
    bool dark = false;
    float pixels_per_point = 1.0f;
    std::string icon = "square";
    std::string hover = "Rectangle";
    bool selected = false;
    bool enabled = true;
    // With a 32-point button this puts the centre at 40 + 16 = 56 on both axes.
    ImVec2 cursor{40, 40};
    int clicks = 0;
    Rect area;

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 300));
        ImGui::Begin("toolbar", nullptr, kPlainWindow);
        ImGui::SetCursorScreenPos(cursor);
        if (app::toolbar_icon_button(cache.icons, dark, pixels_per_point, icon, hover, selected, enabled)) ++clicks;
        // Reads the last submitted item, so it must follow the button directly.
        area = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
        ImGui::End();
    }
    // The returned function holds a pointer to this object, which must stay in place while the
    // function is in use.
    std::function<void()> drawer() { return [this] { draw(); }; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) gui.frame(drawer());
    }
    // Long enough for the hover text to show (0.1 s).
    void hover_button() {
        // This frame fills in the area; before it the centre would be (0, 0) and the pointer would
        // miss the button.
        frames(1);
        gui.move_mouse(area.centre().x, area.centre().y);
        frames(8);
    }
    void click_button() { gui.click(area.centre().x, area.centre().y, drawer()); }
    bool background(ImU32 colour) { return !vertices_of_colour(colour, area).empty(); }
};

TEST(ToolbarIconButton, TakesThirtyTwoPointsAndDrawsATwentyPointIcon) {
    Toolbar bar;
    bar.frames(2);
    EXPECT_FLOAT_EQ(bar.area.max.x - bar.area.min.x, 32.0f);
    EXPECT_FLOAT_EQ(bar.area.max.y - bar.area.min.y, 32.0f);
    const auto images = bar.gui.images();
    ASSERT_EQ(images.size(), 1u);
    // Ties the picture on screen to the upload made for this icon.
    EXPECT_EQ(images[0].texture, bar.cache.log->uploads.at(0).id);
    EXPECT_FLOAT_EQ(images[0].min.x, 46.0f);  // centre 56 minus 10
    EXPECT_FLOAT_EQ(images[0].min.y, 46.0f);
    EXPECT_FLOAT_EQ(images[0].max.x - images[0].min.x, 20.0f);
    EXPECT_EQ(images[0].tint, IM_COL32_WHITE);
    EXPECT_EQ(bar.cache.log->uploads.at(0).name, "icon-square-20");
    // Not hovered, not selected: no background at all.
    for (ImU32 colour : {rgb(228, 237, 255), rgb(225, 231, 239), rgb(238, 242, 247)}) EXPECT_FALSE(bar.background(colour));
}

TEST(ToolbarIconButton, ColoursFollowTheStateAndTheme) {
    struct Case {
        const char* what;
        bool dark;
        bool selected;
        bool press;  // hold the pointer button down on it
        ImU32 background;
        app::IconColour icon;
    };
    // Selection wins over hover and press: the selected cases expect their own background, not the
    // hovered or pressed one of the same theme. The icon colour changes with theme and selection,
    // not with a press.
    const Case cases[] = {
        {"hovered, light", false, false, false, rgb(238, 242, 247), {69, 75, 85}},
        {"hovered, dark", true, false, false, rgb(49, 52, 59), {201, 209, 220}},
        {"pressed, light", false, false, true, rgb(225, 231, 239), {69, 75, 85}},
        {"pressed, dark", true, false, true, rgb(58, 62, 70), {201, 209, 220}},
        {"selected and hovered, light", false, true, false, rgb(228, 237, 255), {37, 99, 235}},
        {"selected and pressed, dark", true, true, true, rgb(38, 55, 79), {91, 156, 248}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Toolbar bar;
        bar.dark = c.dark;
        bar.selected = c.selected;
        // Hover comes first, since a press counts for the button only when the pointer is already
        // on it.
        bar.hover_button();
        if (c.press) {
            bar.gui.set_mouse_button(0, true);
            bar.frames(1);
        }
        EXPECT_TRUE(bar.background(c.background));
        ASSERT_FALSE(bar.cache.requests->empty());
        EXPECT_EQ(bar.cache.requests->back().colour, c.icon);
        EXPECT_TRUE(tooltip_shows("Rectangle"));
    }
}

TEST(ToolbarIconButton, HoverTextWaitsForThePointerToRest) {
    Toolbar bar;
    bar.frames(1);
    bar.gui.move_mouse(bar.area.centre().x, bar.area.centre().y);
    bar.frames(3);  // 50 ms
    EXPECT_FALSE(tooltip_shows("Rectangle"));
    // Eight frames in all, about 133 ms, which passes the 0.1 s delay.
    bar.frames(5);
    EXPECT_TRUE(tooltip_shows("Rectangle"));
}

TEST(ToolbarIconButton, ReportsAClick) {
    Toolbar bar;
    bar.hover_button();
    bar.click_button();
    EXPECT_EQ(bar.clicks, 1);
}

TEST(ToolbarIconButton, DisabledIgnoresClicksFadesItsIconAndKeepsItsHoverText) {
    Toolbar bar;
    bar.enabled = false;
    bar.hover_button();
    EXPECT_TRUE(tooltip_shows("Rectangle"));
    EXPECT_FALSE(bar.background(rgb(238, 242, 247)));
    bar.gui.set_mouse_button(0, true);
    bar.frames(1);
    // Neither the hovered nor the pressed background may appear, even with the button held down.
    EXPECT_FALSE(bar.background(rgb(225, 231, 239)));
    EXPECT_TRUE(tooltip_shows("Rectangle"));
    // Releases the button first, so that the click below is a complete press and release of its
    // own.
    bar.gui.set_mouse_button(0, false);
    bar.frames(1);
    bar.click_button();
    EXPECT_EQ(bar.clicks, 0);
    const auto images = bar.gui.images();
    ASSERT_EQ(images.size(), 1u);
    // The fade is in the tint's alpha, 90 of 255.
    EXPECT_EQ(images[0].tint, IM_COL32(255, 255, 255, 90));
}

TEST(ToolbarIconButton, DisabledSelectedKeepsTheSelectedBackground) {
    Toolbar bar;
    bar.enabled = false;
    bar.selected = true;
    bar.hover_button();
    EXPECT_TRUE(bar.background(rgb(228, 237, 255)));
    // The icon is still requested in the selected colour; being disabled does not switch it to
    // grey.
    EXPECT_EQ(bar.cache.requests->back().colour, (app::IconColour{37, 99, 235}));
}

TEST(ToolbarIconButton, WithoutItsIconStillShowsBackgroundAndHoverText) {
    Toolbar bar;
    bar.icon = "no-such-icon";
    bar.hover_button();
    EXPECT_TRUE(bar.gui.images().empty());
    EXPECT_TRUE(bar.background(rgb(238, 242, 247)));
    EXPECT_TRUE(tooltip_shows("Rectangle"));
    EXPECT_EQ(bar.cache.requests->size(), 1u);  // remembered, not drawn again every frame
}

TEST(ToolbarIconButton, DrawsAtThePhysicalPixelSizeOnWholePixels) {
    struct Case { float pixels_per_point; std::uint32_t pixels; };
    // 20 × 1.5 = 30. At 0.01 the product is 0.2, which would round to 0, so 1 is expected.
    const Case cases[] = {{1.0f, 20}, {1.5f, 30}, {2.0f, 40}, {0.01f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels_per_point);
        Toolbar bar;
        bar.pixels_per_point = c.pixels_per_point;
        bar.cursor = ImVec2(40.3f, 40.0f);  // the icon's corner would fall between pixels
        bar.frames(2);
        ASSERT_FALSE(bar.cache.requests->empty());
        EXPECT_EQ(bar.cache.requests->back().pixel_size, c.pixels);
        const auto images = bar.gui.images();
        ASSERT_EQ(images.size(), 1u);
        const float x = images[0].min.x * c.pixels_per_point;
        EXPECT_NEAR(x, std::round(x), 1e-3);
        // Snapping may move the icon by at most half a physical pixel. At scale 2 the corner 46.3
        // is pixel 92.6; pixel 93 is 46.5 points, 0.2 away and within the 0.25 allowed.
        EXPECT_NEAR(images[0].min.x, 40.3f + 6.0f, 0.5f / c.pixels_per_point + 1e-3f);
        // The scale changes the texture's resolution, not the size in points.
        EXPECT_FLOAT_EQ(images[0].max.x - images[0].min.x, 20.0f);
    }
}

TEST(IconPixelSize, RoundsAndNeverGivesZero) {
    EXPECT_EQ(app::icon_pixel_size(20, 1.5f), 30u);
    EXPECT_EQ(app::icon_pixel_size(16, 1.5f), 24u);
    EXPECT_EQ(app::icon_pixel_size(16, 1.25f), 20u);
    EXPECT_EQ(app::icon_pixel_size(20, 0.01f), 1u);
    // A scale of zero or NaN gives no usable product, and the size must still be 1.
    EXPECT_EQ(app::icon_pixel_size(16, 0.0f), 1u);
    EXPECT_EQ(app::icon_pixel_size(16, std::nanf("")), 1u);
}

// A menu as Dear ImGui draws it: a popup with our entries and one plain entry.
struct Menu {
    // The two flags have defaults, so an entry can be written with its three texts alone.
    struct Entry {
        std::string icon;
        std::string label;
        std::string shortcut;
        bool highlighted = false;
        bool disabled = false;
    };
    test::RecordingIcons cache;
    // Built before the constructor's body runs, which sets the light style on the current context.
    test::HeadlessGui gui{600, 400};
    float pixels_per_point = 1.0f;
    std::vector<Entry> entries;
    // Black text, unlike the white icon tint, so glyphs and icons can be told apart.
    Menu() { ImGui::StyleColorsLight(); }
    // One rectangle per entry in order, then the plain entry's. They are renewed only while the
    // popup is drawn, so the last positions remain once it closes.
    std::vector<Rect> rows;
    std::vector<int> activations;
    bool opened = false;

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("host", nullptr, kPlainWindow);
        // Opens the popup once only; asking again each frame would bring it back after a click had
        // closed it.
        if (!opened) ImGui::OpenPopup("menu");
        opened = true;
        ImGui::SetNextWindowPos(ImVec2(100, 50));
        // Fixed width, while a height of 0 lets the popup fit its rows.
        ImGui::SetNextWindowSize(ImVec2(320, 0));
        if (ImGui::BeginPopup("menu")) {
            rows.clear();
            // One more slot for the plain entry. Resizing to the same length keeps the counts of
            // earlier frames.
            activations.resize(entries.size() + 1);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const Entry& e = entries[i];
                if (e.disabled) ImGui::BeginDisabled();
                if (app::menu_item_button(cache.icons, false, pixels_per_point, e.icon, e.label, e.shortcut, e.highlighted))
                    ++activations[i];
                if (e.disabled) ImGui::EndDisabled();
                // EndDisabled submits no item, so this is still the entry's own rectangle.
                rows.push_back({ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
            }
            if (ImGui::MenuItem("Effacer", "Suppr")) ++activations.back();
            rows.push_back({ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
            ImGui::EndPopup();
        }
        ImGui::End();
    }
    std::function<void()> drawer() { return [this] { draw(); }; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) gui.frame(drawer());
    }
    // The left edge of the first glyph drawn in a colour on a row.
    float text_left(std::size_t row, ImU32 colour) {
        // Stays at 1e30 when the row has nothing in that colour, so a missing label cannot pass
        // for an aligned one.
        float left = 1e30f;
        for (ImVec2 p : vertices_of_colour(colour, rows.at(row))) left = std::min(left, p.x);
        return left;
    }
    float text_right(std::size_t row, ImU32 colour) {
        float right = -1e30f;
        for (ImVec2 p : vertices_of_colour(colour, rows.at(row))) right = std::max(right, p.x);
        return right;
    }
};

TEST(MenuItemButton, ShowsIconLabelAndRightAlignedWeakShortcut) {
    Menu menu;
    // The second entry has no such icon and the third no shortcut, to show that neither gap shifts
    // the other columns.
    menu.entries = {{"save", "Enregistrer", "Ctrl+S"},
                    {"no-such-icon", "Exporter", "Ctrl+Maj+S"},
                    {"save-as", "Envoyer", ""}};
    // The popup sizes itself to its content, so positions are read only after a few frames.
    menu.frames(3);
    ASSERT_EQ(menu.rows.size(), 4u);
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    const ImU32 weak = ImGui::GetColorU32(ImGuiCol_TextDisabled);

    // Icons: 16 × 16 points in grey at the row's left; the missing one leaves its space blank.
    const auto images = menu.gui.images();
    // Three entries but two images: the second image belongs to the third row.
    ASSERT_EQ(images.size(), 2u);
    for (const auto& image : images) {
        EXPECT_FLOAT_EQ(image.max.x - image.min.x, 16.0f);
        EXPECT_FLOAT_EQ(image.max.y - image.min.y, 16.0f);
        EXPECT_EQ(image.tint, IM_COL32_WHITE);
    }
    EXPECT_TRUE(inside(images[0].min, menu.rows[0]));
    EXPECT_TRUE(inside(images[1].min, menu.rows[2]));
    EXPECT_EQ(images[0].texture, menu.cache.log->uploads.at(0).id);
    EXPECT_EQ(menu.cache.log->uploads.at(0).name, "icon-save-16");
    EXPECT_EQ(menu.cache.requests->at(0).colour, (app::IconColour{69, 75, 85}));

    // Labels start after the icon column, in line for every entry, the plain one included.
    const float label_left = menu.text_left(0, text);
    EXPECT_GE(label_left, images[0].max.x);
    for (std::size_t row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FLOAT_EQ(menu.text_left(row, text), label_left);
    }
    // Shortcuts in the weak colour end at the same right edge, near the menu's right side.
    const float right = menu.text_right(0, weak);
    EXPECT_FLOAT_EQ(menu.text_right(1, weak), right);
    EXPECT_TRUE(vertices_of_colour(weak, menu.rows[2]).empty());
    // The popup runs from x = 100 to 420, so the shortcuts must end between 360 and 420.
    EXPECT_GT(right, 100.0f + 320.0f - 60.0f);
    EXPECT_LT(right, 100.0f + 320.0f);
}

TEST(MenuItemButton, ReportsActivationOfItsOwnEntry) {
    Menu menu;
    menu.entries = {{"save", "Enregistrer", "Ctrl+S"}, {"print", "Imprimer…", "Ctrl+P"}};
    menu.frames(3);
    const ImVec2 second = menu.rows.at(1).centre();
    menu.gui.click(second.x, second.y, menu.drawer());
    // The neighbouring entry must not count the click.
    EXPECT_EQ(menu.activations.at(0), 0);
    EXPECT_EQ(menu.activations.at(1), 1);
}

TEST(MenuItemButton, HighlightsTheCurrentChoice) {
    Menu menu;
    menu.entries = {{"select-text", "Texte et annotations", ""}, {"select-all", "Tout", "", true}};
    menu.frames(3);
    const ImU32 header = ImGui::GetColorU32(ImGuiCol_Header);
    // One highlight, and it is the second row's.
    const auto highlight = vertices_of_colour(header, Rect{ImVec2(0, 0), ImVec2(600, 400)});
    ASSERT_FALSE(highlight.empty());
    float top = 1e30f;
    float bottom = -1e30f;
    for (ImVec2 p : highlight) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // A highlight on the first row too would pull this middle up off the second row's centre and
    // make the span below about two rows high. The 8 extra points leave room for a highlight
    // slightly taller than its item.
    EXPECT_NEAR((top + bottom) / 2, menu.rows.at(1).centre().y, 1.0f);
    EXPECT_LT(bottom - top, menu.rows.at(1).max.y - menu.rows.at(1).min.y + 8.0f);
}

TEST(MenuItemButton, DisabledEntryFadesItsIconAndIgnoresClicks) {
    Menu menu;
    menu.entries = {{"trash", "Supprimer", "Suppr", false, true}};
    menu.frames(3);
    const auto images = menu.gui.images();
    ASSERT_EQ(images.size(), 1u);
    // Alpha is the top byte of the packed colour, so the shift leaves alpha alone; below 255 means
    // faded.
    EXPECT_LT(images[0].tint >> IM_COL32_A_SHIFT, 255u);
    const ImVec2 row = menu.rows.at(0).centre();
    menu.gui.click(row.x, row.y, menu.drawer());
    EXPECT_EQ(menu.activations.at(0), 0);
}

TEST(MenuItemButton, RequestsIconsAtThePhysicalPixelSize) {
    struct Case { float pixels_per_point; std::uint32_t pixels; };
    // Menu icons are 16 points: 16 × 1.5 = 24 and 16 × 2 = 32, while 0.16 is raised to 1.
    for (const Case& c : {Case{1.5f, 24}, Case{2.0f, 32}, Case{0.01f, 1}}) {
        SCOPED_TRACE(c.pixels_per_point);
        Menu menu;
        menu.pixels_per_point = c.pixels_per_point;
        menu.entries = {{"save", "Enregistrer", "Ctrl+S"}};
        menu.frames(2);
        ASSERT_FALSE(menu.cache.requests->empty());
        EXPECT_EQ(menu.cache.requests->back().pixel_size, c.pixels);
    }
}

}  // namespace
