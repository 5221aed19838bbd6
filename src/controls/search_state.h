#pragma once
// The window's search: the field, its options and what the search section shows. The hits and
// the one shown belong to the tab (`TabView`), the search in progress to the tab's work
// (`TabWork`); the operations are AppState's (app/search_commands.cpp).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct SearchState {
    std::string text;                   // the search field
    std::string last_query;             // the text the hits shown were found for
    bool match_case = false;
    bool whole_word = false;
    bool request = false;               // show the search section and focus its field
    bool ran = false;                   // a search ran: the right panel lists results
    bool section_shown = false;
    std::optional<std::uint64_t> reveal_result;  // the hit the page view brings into view next
    // The program a search starts to read pages beside its worker (run_window sets this program's
    // own image, which answers kTextPagesMode); none: the worker reads every page.
    std::optional<std::filesystem::path> helper_program;
};

}  // namespace app
