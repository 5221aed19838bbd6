/*
 * Starts the application state from a made-up environment and temporary folders, then checks what
 * the user would find on arrival. A test first writes its files and sets its variables, then calls
 * start, which loads a fresh state through AppState::load. The settings folder is itself given by
 * a variable, so a test that does not set it runs without stored settings. The last tests go on to
 * hand a started state a document received as a record, covering both its installation and its
 * refusal.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/app_state.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using app::AppState;

// The process environment a test starts the program with.
struct Env {
    // A variable missing from the map is reported as unset, which differs from one set to an empty
    // string.
    std::map<std::string, std::string> vars;
    platform::EnvReader reader() const {
        // The closure keeps a pointer to this Env, so the Env must outlive every use of the
        // reader; the fixture's member does.
        return [this](const char* name) -> std::optional<std::string> {
            auto found = vars.find(name);
            if (found == vars.end()) return std::nullopt;
            return found->second;
        };
    }
};

// Replaces existing content, and the temporary stream closes at the end of the statement, so the
// file is complete before the program reads it.
void write(const fs::path& path, std::string_view content) { std::ofstream(path, std::ios::binary) << content; }

fs::path pages_pdf(const fs::path& path, int pages) {
    test::PdfBuilder builder;
    for (int i = 0; i < pages; ++i) builder.page(595, 842);
    return builder.write(path);
}

class StartUp : public testing::Test {
protected:
    // Files and variables are read during this call, so whatever a case needs must be in place
    // beforehand. Calling it again in the same test gives a new state over the same folders.
    AppState start(std::optional<fs::path> path = std::nullopt) {
        auto state = AppState::load(std::move(path), env_.reader());
        EXPECT_TRUE(state) << (state ? "" : state.error().message());
        return std::move(*state);
    }
    void with_config() { env_.vars["VIVEDAD_CONFIG_DIR"] = config_.path().string(); }

    test::TempDir dir_;
    test::TempDir config_;
    Env env_;
};

TEST_F(StartUp, WithoutArgumentOneUntitledTabAndTheInitialState) {
    AppState state = start();
    ASSERT_EQ(state.tabs.slots.size(), 1u);
    // The slot of the active tab is empty; its document is the one in state.doc.
    EXPECT_FALSE(state.tabs.slots[0]);
    EXPECT_EQ(state.tabs.active, 0u);
    EXPECT_FALSE(state.doc.path());
    EXPECT_EQ(state.doc.page_count(), 1u);
    EXPECT_EQ(state.texts.status, "Prêt.");
    EXPECT_EQ(state.tools.tool, app::Tool::Hand);
    EXPECT_EQ(state.tools.tool_colour, (pdf::Rgba{37, 99, 235, 255}));
    EXPECT_EQ(state.tools.selection_filter, app::SelectionFilter::TextAndAnnotations);
    EXPECT_FALSE(state.dialog);
    EXPECT_EQ(state.view.zoom, 1.0f);
    EXPECT_EQ(state.view.fit_mode, app::FitMode::Width);
    EXPECT_FALSE(state.view.scroll_request);
    EXPECT_FALSE(state.config.dark_theme);
    // No configuration folder: nothing read, the default layout, no paths.
    EXPECT_TRUE(state.panels.left);
    EXPECT_FALSE(state.panels.right);
    // The remembered layout equals the default one even though no file was read.
    EXPECT_EQ(state.panels.written, app::PanelLayout{});
    EXPECT_FALSE(state.config.prefs_path || state.config.panels_path || state.config.recent_path || state.config.print_grid_path ||
                 state.config.signature_path);
}

TEST_F(StartUp, StartFileThatFailsKeepsTheEmptyDocumentAndOpensTheErrorDialog) {
    with_config();
    write(dir_ / "old.pdf", "%PDF");
    write(config_ / "recent.txt", (dir_ / "old.pdf").string() + "\n");
    write(dir_ / "broken.pdf", "not a pdf");
    // The detour through "sub" names the same file but is not in its simplest form, so a message
    // that tidied the path would fail the check. The folder has to exist for the path to resolve.
    const fs::path given = dir_ / "sub" / ".." / "broken.pdf";
    fs::create_directory(dir_ / "sub");
    AppState state = start(given);

    EXPECT_FALSE(state.doc.path());
    EXPECT_EQ(state.doc.page_count(), 1u);
    ASSERT_TRUE(state.dialog);
    const auto* error = state.dialog->get<app::Dialog::Error>();
    ASSERT_TRUE(error);
    // The path exactly as given, " : ", then the reason.
    EXPECT_TRUE(error->message.starts_with(given.string() + " : ")) << error->message;
    // The separator is three characters long, so anything beyond it is a reason that is not empty.
    EXPECT_GT(error->message.size(), given.string().size() + 3);
    EXPECT_EQ(state.config.recent, (std::vector<fs::path>{dir_ / "old.pdf"}));
    // A file that failed to open does not enter the recent list, neither in memory nor on disk.
    EXPECT_EQ(test::read_file(config_ / "recent.txt"), (dir_ / "old.pdf").string() + "\n");
    EXPECT_EQ(state.texts.status, "Prêt.");
}

TEST_F(StartUp, StartFileThatLoadsGoesToTheHeadOfTheRecentFile) {
    with_config();
    pages_pdf(dir_ / "real.pdf", 2);
    // Opening through a link shows that the real path is remembered: both the list and the file
    // hold the target, not the link.
    fs::create_symlink(dir_ / "real.pdf", dir_ / "link.pdf");
    AppState state = start(dir_ / "link.pdf");

    ASSERT_TRUE(state.doc.path());
    const fs::path canonical = fs::canonical(dir_ / "real.pdf");
    EXPECT_FALSE(state.dialog);
    ASSERT_FALSE(state.config.recent.empty());
    EXPECT_EQ(state.config.recent.front(), canonical);
    // No recent file existed before, so the start creates it with this single entry.
    EXPECT_EQ(test::read_file(config_ / "recent.txt"), canonical.string() + "\n");
    EXPECT_EQ(state.texts.status, "Prêt.");
}

TEST_F(StartUp, RecentFileWriteFailureIsReportedInTheStatusLine) {
    write(dir_ / "plain", "");
    env_.vars["VIVEDAD_CONFIG_DIR"] = (dir_ / "plain").string();  // a file where the folder should be
    pages_pdf(dir_ / "a.pdf", 1);
    AppState state = start(dir_ / "a.pdf");
    EXPECT_EQ(state.texts.status,
              "Fichiers récents non mémorisés sur disque : un élément du chemin n'est pas un dossier");
    // The failed write does not undo the entry in memory, so the list still works for this
    // session.
    EXPECT_EQ(state.config.recent.size(), 1u);
}

TEST_F(StartUp, InitialPageFromTheEnvironment) {
    pages_pdf(dir_ / "ten.pdf", 10);
    struct Case {
        std::string value;
        // The variable counts from 1 and the result from 0: "+3" gives 2. "0" is taken as the
        // first page and "500" is limited to 9, the last of ten. A trailing space, a sign below
        // zero, an empty value and 2^64, one more than 64 bits can hold, are ignored.
        std::optional<std::uint64_t> page;  // none: ignored
    };
    const Case cases[] = {{"0", 0}, {"1", 0}, {"+1", 0}, {"+3", 2}, {"500", 9},
                          {"3 ", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
                          {"18446744073709551616", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        env_.vars["VIVEDAD_INITIAL_PAGE"] = c.value;
        AppState state = start(dir_ / "ten.pdf");
        EXPECT_EQ(state.view.current_page, c.page.value_or(0));
        // An ignored value also leaves the view on page 0, so the scroll request is what tells it
        // from an accepted "1": none in the first case, 0 in the second.
        EXPECT_EQ(state.view.scroll_request, c.page);
        EXPECT_EQ(state.view.repaint_frames, c.page ? 30 : 0);
    }
}

// The failed file leaves the one-page empty document, so "3" asks for index 2 and is brought down
// to 0. The request is still made, as the value itself was valid.
TEST_F(StartUp, InitialPageClampsAgainstTheEmptyDocumentWhenTheStartFileFailed) {
    env_.vars["VIVEDAD_INITIAL_PAGE"] = "3";
    AppState state = start(dir_ / "missing.pdf");
    EXPECT_TRUE(state.dialog);
    EXPECT_EQ(state.view.current_page, 0u);
    EXPECT_EQ(state.view.scroll_request, 0u);
}

TEST_F(StartUp, DarkThemeFromTheEnvironmentOrThePreferences) {
    with_config();
    struct Case {
        std::optional<std::string> theme;
        std::string prefs;
        bool dark;
    };
    // The environment value is case-sensitive: "Dark" has no effect. Without a variable, the
    // preference alone is enough to turn the theme dark.
    const Case cases[] = {
        {"dark", "dark_theme=false\n", true},  // the preferences never turn it back
        {"Dark", "", false},
        {std::nullopt, "dark_theme=true\n", true},
        {"light", "dark_theme=false\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefs);
        if (c.theme) {
            env_.vars["VIVEDAD_THEME"] = *c.theme;
        } else {
            // The environment is shared by the cases, so the value of the previous one would
            // otherwise remain.
            env_.vars.erase("VIVEDAD_THEME");
        }
        write(config_ / "prefs.txt", c.prefs);
        EXPECT_EQ(start().config.dark_theme, c.dark);
    }
}

TEST_F(StartUp, SettingsFilesOfTheConfigurationFolderAreRead) {
    with_config();
    write(config_ / "panels.txt", "left=false\nright=true\nleft_tab=comments\n");
    write(config_ / "prefs.txt", "author=Ana\nopen_fit=page\n");
    pages_pdf(dir_ / "r.pdf", 1);
    write(config_ / "recent.txt", (dir_ / "r.pdf").string() + "\n");
    AppState state = start();

    EXPECT_FALSE(state.panels.left);
    EXPECT_TRUE(state.panels.right);
    // The tab is restored although the left panel itself is closed.
    EXPECT_EQ(state.view.left_panel_tab, app::LeftPanelTab::Comments);
    // The layout just read is also the one remembered as written, so the state starts out in step
    // with the file.
    EXPECT_EQ(state.panels.written, (app::PanelLayout{false, true, app::LeftPanelTab::Comments}));
    EXPECT_EQ(state.config.prefs.author, "Ana");
    EXPECT_EQ(state.view.fit_mode, app::FitMode::Page);
    EXPECT_EQ(state.config.recent, (std::vector<fs::path>{dir_ / "r.pdf"}));
    EXPECT_EQ(state.config.panels_path, config_ / "panels.txt");
    EXPECT_EQ(state.config.prefs_path, config_ / "prefs.txt");
    EXPECT_EQ(state.config.recent_path, config_ / "recent.txt");
    // This file and the signature do not exist yet; their paths are set by the folder alone, and
    // their contents stay at the defaults.
    EXPECT_EQ(state.config.print_grid_path, config_ / "print_grid.txt");
    EXPECT_EQ(state.config.signature_path, config_ / "signature.png");
    EXPECT_FALSE(state.tools.saved_signature);  // no signature.png
    EXPECT_EQ(state.print.grid, printing::PrintGridPrefs{});
}

TEST_F(StartUp, PrintGridChoicesAreReadBackAtTheNextStart) {
    with_config();
    // Different numbers of columns and rows would reveal the two being swapped on reading.
    write(config_ / "print_grid.txt", "cols=3\nrows=4\ncolumn_major=true\nsame_page=false\nauto_rotate=true\n");
    AppState state = start();
    EXPECT_EQ(state.print.grid.cols, 3u);
    EXPECT_EQ(state.print.grid.rows, 4u);
    EXPECT_TRUE(state.print.grid.column_major);
    EXPECT_TRUE(state.print.grid.auto_rotate);
}

TEST_F(StartUp, ReceivedTabIsInstalledWithItsViewState) {
    pages_pdf(dir_ / "three.pdf", 3);
    std::ifstream file(dir_ / "three.pdf", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const pdf::Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    struct Case {
        std::uint64_t page;
        std::uint8_t fit;
        std::uint64_t want_page;
        app::FitMode want_fit;
    };
    // Page 99 of three is limited to index 2. Fit code 0 means none and 2 means page, while the
    // unknown 7 falls back to width.
    const Case cases[] = {{1, 0, 1, app::FitMode::None}, {99, 7, 2, app::FitMode::Width}, {0, 2, 0, app::FitMode::Page}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        AppState state = start();
        // Left open on purpose: installing the received document must close it.
        state.dialog = app::Dialog(app::Dialog::About{});
        app::HandoffRecord record;
        record.pdf = bytes;
        record.path = (dir_ / "three.pdf").string();
        record.modified = true;
        record.page = c.page;
        record.zoom = 1.5f;
        record.fit_mode = c.fit;
        ASSERT_TRUE(state.install_handoff(record));
        EXPECT_EQ(state.doc.page_count(), 3u);
        // The record's unsaved state carries over, although the bytes have just been loaded.
        EXPECT_TRUE(state.doc.modified());
        EXPECT_EQ(state.view.current_page, c.want_page);
        EXPECT_EQ(state.view.scroll_request, c.want_page);
        EXPECT_EQ(state.view.zoom, 1.5f);
        EXPECT_EQ(state.view.fit_mode, c.want_fit);
        EXPECT_FALSE(state.dialog);
    }
}

TEST_F(StartUp, UnreadableReceivedTabIsAnError) {
    AppState state = start();
    app::HandoffRecord record;
    record.pdf = pdf::to_bytes("pas un PDF");
    EXPECT_FALSE(state.install_handoff(record));
    // The refusal leaves the one-page document of the start in place.
    EXPECT_EQ(state.doc.page_count(), 1u);
}

}  // namespace
