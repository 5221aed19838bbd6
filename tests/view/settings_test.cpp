/*
 * Checks how panel layout, preferences and the list of recent files are turned into text, parsed
 * back, and kept in files. The parsers take plain text and work line by line, so most of their
 * rules stand in tables of text and wanted value. The file functions run in a temporary folder
 * created for each test, where `write` lays down raw input and the text on disk is compared with
 * the exact bytes expected. Reading falls back to default or empty values, while writing reports
 * success or a system error and replaces the file as a whole.
 */
#include "view/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using app::LeftPanelTab;
using app::OpenFit;
using app::PanelLayout;
using app::Preferences;

// The stream is a temporary that is flushed and closed at the end of the statement, so the next
// line of a test can read the file. Binary mode keeps line ends and single bytes such as \xE9
// exactly as given.
void write(const fs::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A switch is on only for the exact value "true", so "1", "True" and an empty value turn it off.
// An unknown tab name is different: it leaves the tab as it was. "left_tab=outline" followed by
// "left_tab=nothing" therefore ends on Outline, not on the default Pages.
TEST(Panels, ParseRules) {
    struct Case {
        std::string text;
        PanelLayout want;
    };
    // The wanted values are in the order left, right, left_tab. Text without a usable line gives
    // {true, false, Pages}, so a row expecting that shows that its lines were ignored or set the
    // same values again.
    const Case cases[] = {
        {"", {true, false, LeftPanelTab::Pages}},
        {"left   =   true\nright=true\nleft_tab=comments\n", {true, true, LeftPanelTab::Comments}},
        {"left=True\n", {false, false, LeftPanelTab::Pages}},   // only exactly "true"
        {"left=1\nright=\n", {false, false, LeftPanelTab::Pages}},
        {"left_tab=Outline\n", {true, false, LeftPanelTab::Pages}},  // case matters: unchanged
        {"left_tab=outline\nleft_tab=nothing\n", {true, false, LeftPanelTab::Outline}},
        {"LEFT=false\nunknown=1\nno equals sign\n", {true, false, LeftPanelTab::Pages}},
        {"right=true\r\nleft=false", {false, true, LeftPanelTab::Pages}},  // CRLF, last line without LF
        {"left=false\nleft=true\n", {true, false, LeftPanelTab::Pages}},   // later lines win
    };
    for (const Case& c : cases) {
        // Prints the text quoted and with its line breaks escaped, so a failing row can be told
        // from the others in the output.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(settings::parse_panels(c.text), c.want);
    }
}

TEST(Panels, WriteThenReadBack) {
    test::TempDir dir;
    // All three fields differ from the defaults, so a read that failed and fell back to them could
    // not pass the last check.
    const PanelLayout layout{false, true, LeftPanelTab::Outline};
    const fs::path file = dir / "new-folder" / "panels.txt";  // the first write creates the folder
    ASSERT_TRUE(settings::write_panels(layout, file));
    EXPECT_EQ(test::read_file(file), "left=false\nright=true\nleft_tab=outline\n");
    EXPECT_EQ(settings::read_panels(file), layout);
}

// Numbers that parse are brought into the range 25 to 800, and numbers that don't parse leave the
// value so far. So 4294967295, the largest 32-bit value, becomes 800, while 4294967296 no longer
// fits and its line is dropped.
TEST(Prefs, ParseRules) {
    struct Case {
        std::string text;
        Preferences want;
    };
    const Preferences defaults;
    // Each row names just the fields its text changes. The others are compared with the defaults,
    // which also catches a line that alters a field it should not touch.
    auto with = [&](auto change) {
        Preferences p = defaults;
        change(p);
        return p;
    };
    // A line is split at its first equals sign and the value is trimmed, so "author=  Marie =
    // Curie  " keeps the second sign and gives "Marie = Curie". Switches follow the panel rule:
    // "TRUE" is not "true" and turns fill_author off.
    const Case cases[] = {
        {"", defaults},
        {"capture_percent=10\n", with([](Preferences& p) { p.capture_percent = 25; })},
        {"capture_percent=+900\n", with([](Preferences& p) { p.capture_percent = 800; })},
        {"capture_percent=250\n", with([](Preferences& p) { p.capture_percent = 250; })},
        {"capture_percent=-5\n", defaults},
        {"capture_percent=abc\n", defaults},
        {"capture_percent=+\n", defaults},
        {"capture_percent=4294967296\n", defaults},  // beyond 32 bits: line ignored
        {"capture_percent=4294967295\n", with([](Preferences& p) { p.capture_percent = 800; })},
        {"capture_percent=300\ncapture_percent=x\n", with([](Preferences& p) { p.capture_percent = 300; })},
        {"author=  Marie = Curie  \n", with([](Preferences& p) { p.author = "Marie = Curie"; })},
        {"author=\n", defaults},
        {"fill_author=false\ndark_theme=true\n", with([](Preferences& p) {
             p.fill_author = false;
             p.dark_theme = true;
         })},
        {"fill_author=TRUE\n", with([](Preferences& p) { p.fill_author = false; })},
        {"open_fit=page\n", with([](Preferences& p) { p.open_fit = OpenFit::Page; })},
        {"open_fit=actual\nopen_fit=zoom\n", with([](Preferences& p) { p.open_fit = OpenFit::Actual; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(settings::parse_prefs(c.text), c.want);
    }
}

TEST(Prefs, FormatWritesTheAuthorOnOneTrimmedLine) {
    Preferences prefs;
    // Each line break becomes one space before the ends are trimmed. The \r and the space after it
    // give the two spaces in "Jean Dupont  = x". A break left in the name would end the author
    // line early, and the rest would be parsed as a line of its own.
    prefs.author = "  Jean\nDupont\r = x ";
    prefs.capture_percent = 150;
    prefs.open_fit = OpenFit::Actual;
    EXPECT_EQ(settings::format_prefs(prefs),
              "author=Jean Dupont  = x\nfill_author=true\ncapture_percent=150\nopen_fit=actual\ndark_theme=false\n");
    // The name survives being read back because parsing splits at the first equals sign and trims
    // the ends only, leaving the double space inside alone.
    EXPECT_EQ(settings::parse_prefs(settings::format_prefs(prefs)).author, "Jean Dupont  = x");
}

TEST(Prefs, UnreadableOrInvalidFilesGiveDefaults) {
    test::TempDir dir;
    // The first line is valid by itself, yet fill_author must come back as its default: one bad
    // byte discards the whole file, not just its line.
    write(dir / "latin1.txt", "fill_author=false\nauthor=Andr\xE9\n");  // not UTF-8
    // A folder under a file's name exists but can't be read as text, which is a different failure
    // from a missing file.
    fs::create_directory(dir / "folder.txt");
    const fs::path files[] = {dir / "missing.txt", dir / "latin1.txt", dir / "folder.txt"};
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(settings::read_prefs(file), Preferences{});
        EXPECT_EQ(settings::read_panels(file), PanelLayout{});
        EXPECT_TRUE(settings::read_recent(file).empty());
    }
}

TEST(SettingsWrite, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const fs::path file = dir / "config" / "recent.txt";
    ASSERT_TRUE(settings::write_recent(file, {"/a/un.pdf", "/a/deux.pdf"}));
    // The second list is shorter than the first, so any remainder of the former text would show in
    // the comparison below.
    ASSERT_TRUE(settings::write_recent(file, {"/b.pdf"}));
    EXPECT_EQ(test::read_file(file), "/b.pdf\n");
    // A default-constructed iterator marks the end, so the distance is the number of entries in
    // the folder. The one entry is recent.txt itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "config"), fs::directory_iterator()), 1);
}

TEST(SettingsWrite, FailureReturnsTheSystemErrorAndKeepsTheFolderClean) {
    test::TempDir dir;
    write(dir / "plain", "x");
    // Creates prefs.txt as a folder too, so the target name is taken by something a file can't
    // replace.
    fs::create_directories(dir / "folder" / "prefs.txt");
    struct Case {
        fs::path target;
        std::errc want;
    };
    const Case cases[] = {
        {dir / "plain" / "prefs.txt", std::errc::not_a_directory},  // a file where the folder should be
        {dir / "folder" / "prefs.txt", std::errc::is_a_directory},  // a folder where the file should be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        auto written = settings::write_prefs(Preferences{}, c.target);
        ASSERT_FALSE(written);
        // The comparison with std::errc goes by the portable error condition rather than by the
        // number of the system's own error.
        EXPECT_TRUE(written.error() == c.want) << written.error().message();
    }
    // A failed write must leave what was there: the plain file keeps its text, and the folder
    // still holds only the prefs.txt folder.
    EXPECT_EQ(test::read_file(dir / "plain"), "x");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "folder"), fs::directory_iterator()), 1);
}

// A reader that opened the file before a write keeps reading the whole former file: the new text
// takes the name in one rename, never by rewriting the file the reader holds.
TEST(SettingsWrite, ReplacesTheFileAtomicallyWhileAReaderHoldsIt) {
    test::TempDir dir;
    const fs::path path = dir / "recent.txt";
    const std::vector<fs::path> before{dir / "ancien-un.pdf", dir / "ancien-deux.pdf"};
    ASSERT_TRUE(settings::write_recent(path, before));
    const std::string former = test::read_file(path);
    // Opened before the second write and read after it. Had that write changed the file in place,
    // this stream would deliver the new text.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader);

    ASSERT_TRUE(settings::write_recent(path, {dir / "nouveau.pdf"}));
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    const std::string held((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, former);
    EXPECT_EQ(test::read_file(path), settings::format_recent({dir / "nouveau.pdf"}));
    EXPECT_TRUE(test::temporary_files_in(dir.path()).empty());
}

TEST(Recent, ReadKeepsExistingFilesOnlyAtMostTen) {
    test::TempDir dir;
    std::string text;
    for (int i = 0; i < 11; ++i) {
        const fs::path file = dir / ("f" + std::to_string(i) + ".pdf");
        write(file, "%PDF");
        text += file.string() + "\n";
        // Three lines that must be skipped follow f1: a missing file, a folder and a blank line.
        // The limit of ten counts kept paths, not lines. Counted in lines, the list would end at
        // f6 instead of f9.
        if (i == 1) text += (dir / "deleted.pdf").string() + "\n" + dir.path().string() + "\n   \n";
    }
    write(dir / "trailing .pdf", "%PDF");
    write(dir / "recent.txt", text);
    auto recent = settings::read_recent(dir / "recent.txt");
    // Must stop the test on failure, because front and back are undefined on an empty list.
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), dir / "f0.pdf");
    EXPECT_EQ(recent.back(), dir / "f9.pdf");

    // A line is a path as it stands: a trailing space names another file.
    write(dir / "spaces.txt", (dir / "trailing").string() + " .pdf\n" + (dir / "f0.pdf").string() + " \n");
    // The first line names "trailing .pdf", which exists. The second is "f0.pdf" plus a space,
    // which names no file and is dropped; trimming the line would have let f0.pdf in.
    EXPECT_EQ(settings::read_recent(dir / "spaces.txt"), (std::vector<fs::path>{dir / "trailing .pdf"}));
}

TEST(Recent, FormatLeavesOutPathsThatAreNotUtf8) {
    // The byte \xFF can't occur in UTF-8. Its path is left out alone, and the two others keep
    // their order.
    const std::vector<fs::path> recent = {"/a/b.pdf", fs::path("/a/\xFF.pdf"), "/c.pdf"};
    EXPECT_EQ(settings::format_recent(recent), "/a/b.pdf\n/c.pdf\n");
    EXPECT_EQ(settings::format_recent({}), "");
}

TEST(Recent, PushPutsTheCanonicalPathFirstWithoutDuplicatesAndKeepsTen) {
    test::TempDir dir;
    // The folder must exist for "sub/.." to be resolved on disk when the canonical path is worked
    // out.
    fs::create_directory(dir / "sub");
    write(dir / "a.pdf", "%PDF");
    std::vector<fs::path> recent;
    // Files that don't exist are accepted here, unlike in read_recent. The list now runs from
    // gone9 down to gone0 and is full, so the next new path pushes out gone0.
    for (int i = 0; i < 10; ++i) settings::push_recent(recent, dir / ("gone" + std::to_string(i) + ".pdf"));
    settings::push_recent(recent, dir / "sub" / ".." / "a.pdf");
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), fs::canonical(dir / "a.pdf"));
    EXPECT_EQ(recent.back(), dir / "gone1.pdf");  // gone0 dropped

    // The same file by another spelling moves to the head without a second entry.
    settings::push_recent(recent, dir / "gone5.pdf");
    // The push of gone5 gave gone5, a.pdf, gone9 and so on. This one brings a.pdf back to the
    // front, with gone5 second. Both were already listed, so the size stays at ten and nothing
    // drops off the end.
    settings::push_recent(recent, fs::path(dir.path().string() + "//sub/../a.pdf"));
    EXPECT_EQ(recent[0], fs::canonical(dir / "a.pdf"));
    EXPECT_EQ(recent[1], dir / "gone5.pdf");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), dir / "gone5.pdf"), 1);
    EXPECT_EQ(recent.size(), 10u);
}

}  // namespace
