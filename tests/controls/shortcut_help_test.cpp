/*
 * Checks the keyboard help against the code that reads the keys, so that the help cannot name a
 * shortcut that does nothing. The rows are first compared with a fixed list. Then their key texts
 * are split into single shortcuts, parsed into key and modifiers, turned into the input of one
 * frame and handed to the function that should read them. The names of the resulting effects are
 * collected and compared with the expected commands and with those the application runs. A last
 * test draws rows into a table.
 */
#include "controls/shortcut_help.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "view/input_queries.h"
#include "controls/shortcuts.h"
#include "platform/input.h"
#include "support/headless_gui.h"

namespace {

using platform::FrameInput;
using platform::Key;
using platform::Modifiers;

TEST(ShortcutHelp, RowsInTheirOrderWithTheToolRowsFromTheToolTable) {
    // The order is part of the check. A row added to the help needs an entry here and a new count
    // below.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Ctrl+N / Ctrl+O", "Nouveau document / ouvrir"},
        {"Ctrl+S / Ctrl+Maj+S", "Enregistrer / enregistrer sous"},
        {"Ctrl+P", "Imprimer"},
        {"Ctrl+W / Ctrl+Q", "Fermer l'onglet / quitter"},
        {"Ctrl+Tab / Ctrl+Maj+Tab", "Onglet suivant / précédent"},
        {"Tab / Maj+Tab", "Élément suivant / précédent (outil Sélection)"},
        {"Ctrl+Z / Ctrl+Y (ou Ctrl+Maj+Z)", "Annuler / rétablir"},
        {"Ctrl+C", "Copier le texte sélectionné"},
        {"Ctrl+F", "Rechercher"},
        {"F3 / Maj+F3", "Résultat suivant / précédent"},
        {"Ctrl++ / Ctrl+-", "Zoom avant / arrière"},
        {"Ctrl+0 / Ctrl+1 / Ctrl+2", "Page entière / pleine largeur / 100 %"},
        {"PgUp / PgDn", "Page précédente / suivante"},
        {"Ctrl+Début / Ctrl+Fin", "Première / dernière page"},
        {"Ctrl+Maj+Gauche / Ctrl+Maj+Droite", "Pivoter la page"},
        {"F11", "Plein écran (diaporama) / quitter"},
        {"Plein écran : Droite, Bas, Espace, Entrée", "Page suivante"},
        {"Plein écran : Gauche, Haut, Retour arrière", "Page précédente"},
        {"Plein écran : Début / Fin", "Première / dernière page"},
        {"Plein écran : + / - / 0", "Zoom avant / arrière / page entière"},
        {"Plein écran : L", "Pointeur laser (spot rouge)"},
        {"Plein écran : Échap", "Quitter le plein écran"},
        {"Espace (maintenu) + glisser", "Déplacer la vue"},
        {"V", "Outil Sélection"},
        {"T", "Outil Texte"},
        {"H", "Outil Main"},
        {"S", "Outil Surligner"},
        {"N", "Outil Note"},
        {"X", "Outil Texte libre"},
        {"D", "Outil Encre"},
        {"E", "Outil Éditer texte"},
        {"Suppr", "Supprimer la sélection"},
        {"Échap", "Désélectionner"},
        {"Flèches / Maj+flèches", "Déplacer la sélection de 1 pt / de 10 pt"},
        {"Alt+Gauche / Alt+Droite", "Tourner la sélection de 1°"},
        {"Alt+Maj+Gauche / Alt+Maj+Droite", "Tourner la sélection de 15° en 15°"},
        {"Ctrl+Maj+Haut / Ctrl+Maj+Bas", "Premier plan / arrière-plan"},
        {"Ctrl+Haut / Ctrl+Bas", "Avancer / reculer d'un plan"},
        {"Ctrl+Maj+R (ou Entrée)", "Appliquer les caviardages"},
    };
    const std::vector<app::ShortcutHelpRow> rows = app::shortcut_help_rows();
    // Stops the test when the count differs, before the loop indexes the rows by the positions of
    // the expected list.
    ASSERT_EQ(rows.size(), 39u);
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i].keys, want[i].first);
        EXPECT_EQ(rows[i].action, want[i].second);
    }
}

// ----- Every key the help names is bound -----

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // Takes one part off the front at each turn and moves the view past the separator. The
    // separator must not be empty, since an empty one is found at position 0 without end.
    for (std::size_t at; (at = text.find(separator)) != std::string_view::npos; text.remove_prefix(at + separator.size())) {
        parts.emplace_back(text.substr(0, at));
    }
    // What remains after the last separator is a part too, so the result has at least one element:
    // a text without a separator comes back whole, and an empty text gives one empty part.
    parts.emplace_back(text);
    return parts;
}

// One key with its modifiers. The key stays Unknown if its name cannot be parsed.
struct Combination {
    Modifiers modifiers;
    Key key = Key::Unknown;
};

// "Ctrl+Maj+S", "Ctrl++", "Début", "Retour arrière" … in the help's French key names.
Combination parse_combination(std::string text) {
    // Names longer than one letter, digits and signs; the letters A to Z are computed further
    // down.
    static const std::map<std::string, Key> names = {
        {"Début", Key::Home},     {"Fin", Key::End},       {"Suppr", Key::Delete},   {"Échap", Key::Escape},
        {"Entrée", Key::Enter},   {"Espace", Key::Space},  {"PgUp", Key::PageUp},    {"PgDn", Key::PageDown},
        {"Haut", Key::Up},        {"Bas", Key::Down},      {"Gauche", Key::Left},    {"Droite", Key::Right},
        {"Tab", Key::Tab},        {"F3", Key::F3},         {"F11", Key::F11},        {"+", Key::Plus},
        {"-", Key::Minus},        {"=", Key::Equals},      {"0", Key::Num0},         {"1", Key::Num1},
        {"2", Key::Num2},         {"Retour arrière", Key::Backspace},
    };
    Combination combination;
    std::string key = text;
    // "+" is both separator and key. For "Ctrl++" the key is set here and one "+" cut off, leaving
    // "Ctrl+", which splits into "Ctrl" and an empty part. A lone "+" leaves an empty text and so
    // no modifier.
    if (text == "+" || text.ends_with("++")) {  // the key "+" itself
        key = "+";
        text.resize(text.size() - 1);
    }
    const std::vector<std::string> parts = split(text, "+");
    // Stops before the last part, which is the key and not a modifier.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        // Ctrl sets both flags, so the press is recognised by a reader that looks at either of
        // them.
        if (parts[i] == "Ctrl") combination.modifiers.ctrl = combination.modifiers.command = true;
        else if (parts[i] == "Maj") combination.modifiers.shift = true;
        else if (parts[i] == "Alt") combination.modifiers.alt = true;
        else ADD_FAILURE() << "modifier " << parts[i];
    }
    // Skipped for the plus key, whose last part is the empty text left by the cut above.
    if (key != "+") key = parts.back();
    if (const auto found = names.find(key); found != names.end()) {
        combination.key = found->second;
    } else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
        // Relies on the letter keys having consecutive values from A to Z.
        combination.key = static_cast<Key>(static_cast<int>(Key::A) + (key[0] - 'A'));
    } else {
        // Records a failure without leaving, so the remaining shortcuts are still checked; this
        // one goes on with the key Unknown.
        ADD_FAILURE() << "key " << key;
    }
    return combination;
}

// Describes the press both as an event and as held state, because some readers look at the events
// of the frame and others at the keys that are down.
FrameInput pressed(const Combination& c) {
    FrameInput input;
    input.events = {platform::KeyEvent{c.key, -1, true, false, c.modifiers}};
    input.modifiers = c.modifiers;
    input.keys_down[FrameInput::index(c.key)] = true;
    return input;
}

// What the help's shortcut does in the window; empty when nothing reads it.
std::string effect_of(std::string keys, bool fullscreen) {
    // The help names the arrows as a group; the left one stands for all four here.
    if (keys == "Flèches") keys = "Gauche";
    if (keys == "Maj+flèches") keys = "Maj+Gauche";
    const Combination c = parse_combination(keys);
    FrameInput input = pressed(c);
    // Tested before anything else, because in full screen the same keys have other meanings: Space
    // goes to the next page there and pans the view in the window.
    if (fullscreen) return app::input_slideshow_keys(input).any() ? "full-screen key" : "";
    // Ctrl+Tab passes on to the command reader below, where it switches tabs.
    if (c.key == Key::Tab && !c.modifiers.ctrl) {
        // Taken by the raw-input hook with the tool Sélection: the reader must leave it alone.
        return app::read_shortcut_command(input, false) ? "" : "element step";
    }
    // Panning depends on the key being held and not on the press, so it is asked of the held
    // state.
    if (c.key == Key::Space) return app::input_space_held(input) ? "pan" : "";
    if (keys == "Ctrl+C") {
        input.events.push_back(platform::CopyEvent{});  // what our input layer adds to Ctrl+C
        return app::input_clipboard_events(input).copy ? "copy" : "";
    }
    // Without Ctrl, left and right move or turn the selection, so they are read as arrow presses.
    // With Ctrl they rotate the page and go to the command reader.
    if ((c.key == Key::Left || c.key == Key::Right) && !c.modifiers.ctrl) {
        // The press must be counted once, with its Maj and Alt state kept, since those modifiers
        // decide between moving and turning and between small and large steps.
        const app::ArrowPresses arrows = app::input_take_arrow_presses(input);
        return arrows.left + arrows.right == 1 && arrows.shift == c.modifiers.shift && arrows.alt == c.modifiers.alt
                   ? "nudge"
                   : "";
    }
    // Everything not handled above must be a command; none gives the empty text that the caller
    // reports as an unbound key.
    const auto command = app::read_shortcut_command(input, false);
    return command ? std::string(*command) : "";
}

// What each shortcut the help names does: a command identifier, or the name of what reads it.
std::set<std::string> effects_of_the_help() {
    std::set<std::string> effects;
    for (const app::ShortcutHelpRow& row : app::shortcut_help_rows()) {
        std::string keys = row.keys;
        // The mouse part of this row has no key to parse, so it is reduced to Space.
        if (keys == "Espace (maintenu) + glisser") keys = "Espace";
        const bool fullscreen = keys.starts_with("Plein écran : ");
        // The length is taken from the same literal because the accented letter fills more than
        // one byte.
        if (fullscreen) keys = keys.substr(std::string_view("Plein écran : ").size());
        std::vector<std::string> alternatives;
        for (std::string part : split(keys, " / ")) {
            if (const auto open = part.find(" (ou "); open != std::string::npos) {
                // " (ou " has 5 characters and the closing bracket one more, hence the 6. For
                // "Ctrl+Y (ou Ctrl+Maj+Z)" the bracket starts at 6 in a text of 22, so 10
                // characters from position 11 are taken: "Ctrl+Maj+Z". The cut that follows leaves
                // "Ctrl+Y".
                alternatives.push_back(part.substr(open + 5, part.size() - open - 6));
                part.resize(open);
            }
            // The full-screen rows list keys with commas, so "Droite, Bas, Espace, Entrée" gives
            // four shortcuts to check.
            for (const std::string& key : split(part, ", ")) alternatives.push_back(key);
        }
        for (const std::string& keys_of_one : alternatives) {
            // Names the row and the single shortcut in any failure raised while parsing or reading
            // it.
            SCOPED_TRACE(row.keys + " — " + keys_of_one);
            const std::string effect = effect_of(keys_of_one, fullscreen);
            EXPECT_FALSE(effect.empty());
            effects.insert(effect);
        }
    }
    return effects;
}

// Effects that effect_of names itself and that are not command identifiers. The spelling must
// match the texts it returns, or the command test below would take them for unknown commands.
const std::set<std::string> kNotCommands = {"copy", "element step", "full-screen key", "nudge", "pan"};

// Two directions are checked: collecting the effects fails on a key that nothing reads, and the
// loop fails on a listed command that no row leads to. The list is kept by hand, so a new shortcut
// command has to be added to it.
TEST(ShortcutHelp, EveryKeyItNamesIsBound) {
    const std::set<std::string> effects = effects_of_the_help();
    // Every command of the reader is documented somewhere in the help.
    for (const char* command : {"new", "open", "save", "save_as", "print", "close_tab", "quit", "next_tab",
                                "prev_tab", "undo", "redo", "search", "search_next", "search_prev", "zoom_in",
                                "zoom_out", "fit_page", "fit_width", "zoom_100", "prev_page", "next_page",
                                "first_page", "last_page", "rotate_cw", "rotate_ccw", "fullscreen", "tool_select",
                                "tool_text", "tool_hand", "tool_highlight", "tool_note", "tool_freetext", "tool_ink",
                                "tool_edittext", "delete_annotation", "escape", "layer_front", "layer_back",
                                "layer_forward", "layer_backward", "apply_redactions"}) {
        EXPECT_TRUE(effects.contains(command)) << command;
    }
}

TEST(ShortcutHelp, EveryCommandItLeadsToIsOneTheWindowRuns) {
    // Commands whose operations are not built yet. Remove an entry once run_command knows it:
    // the test then holds it to that.
    const std::set<std::string> awaiting = {};
    std::set<std::string> unknown;
    for (const std::string& effect : effects_of_the_help()) {
        // Keeps the commands that the help leads to but the application does not recognise.
        if (!kNotCommands.contains(effect) && !app::AppState::knows_command(effect)) unknown.insert(effect);
    }
    // Equality works both ways: an unknown command missing from the list fails, and so does a
    // listed one that is known by now.
    EXPECT_EQ(unknown, awaiting);
    // A tool command needs the full name of an existing tool, not just the prefix, and upper and
    // lower case count.
    EXPECT_FALSE(app::AppState::knows_command("tool_"));
    EXPECT_FALSE(app::AppState::knows_command("tool_capture"));
    EXPECT_FALSE(app::AppState::knows_command("Save"));
}

TEST(ShortcutHelp, DrawsOneTableRowPerEntryInTheCallersTable) {
    test::HeadlessGui gui;
    const std::vector<app::ShortcutHelpRow> rows = {{"Ctrl+P", "Imprimer"}, {"F11", "Plein écran"}};
    // Stays at -1 if the table never opens, so that case cannot pass for an empty table.
    int drawn_rows = -1;
    gui.frame([&] {
        ImGui::Begin("Raccourcis");
        if (ImGui::BeginTable("help", 2)) {
            app::draw_shortcut_help_rows(rows);
            // Read before the table ends, while it is still the current one. The index counts from
            // 0, so the second row has index 1 and gives 2.
            drawn_rows = ImGui::TableGetRowIndex() + 1;
            ImGui::EndTable();
        }
        ImGui::End();
    });
    EXPECT_EQ(drawn_rows, 2);
}

}  // namespace
