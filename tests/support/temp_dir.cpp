/*
 * Gives each test a folder of its own and reads back what the test left on disk. The constructor
 * creates the folder and the destructor deletes it, so paths taken from it are good only while the
 * object lives.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoxa-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// Errors go to ec, since an exception leaving a destructor would end the program. An entry gets
// its access back before the increment that descends into it.
TempDir::~TempDir() {
    std::error_code ec;
    // Tests may have made parts read-only to provoke failures; give write access back first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A folder that cannot be opened gives an empty list.
std::vector<std::string> temporary_files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename();
        if (name.ends_with(".tmp")) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test
