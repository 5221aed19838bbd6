#pragma once
// Helpers of the text reading and writing tests.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "pdf/document.h"
#include "support/temp_dir.h"
#include "text/layout.h"
#include "text/text_block.h"
#include "text/text_block_operations.h"

namespace test {

// The block's text: its spans joined.
inline std::string block_text(const pdf::TextBlock& block) {
    std::string text;
    for (const auto& span : block.spans) text += span.text;
    return text;
}

// The texts of laid-out lines, each line's runs joined.
inline std::vector<std::string> line_texts(const std::vector<richtext::LayoutLine>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        std::string text;
        for (const auto& run : line.runs) text += run.text;
        out.push_back(text);
    }
    return out;
}

// What a shell command prints on its standard output.
inline std::string command_output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
    return out;
}

inline std::filesystem::path write_file(const TempDir& dir, const pdf::Bytes& bytes, const std::string& name) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A word as `pdftotext -bbox` places it: points from the page's top-left corner.
struct PlacedWord {
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    std::string text;
};

// The words of the first page of the file at `path`, in reading order, as poppler finds them.
inline std::vector<PlacedWord> placed_words(const std::filesystem::path& path) {
    const std::string html = command_output("pdftotext -l 1 -bbox '" + path.string() + "' -");
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PlacedWord> words;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
        words.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str()),
                         std::stod((*it)[4].str()), (*it)[5].str()});
    }
    return words;
}

// The block under (x, y) of page `page`; fails the test when there is none.
inline pdf::TextBlock block_at(const Document& doc, std::size_t page, float x, float y) {
    auto block = text::text_block_at(doc, page, x, y);
    if (!block || !*block) throw std::runtime_error("no text block at the point");
    return **block;
}

}  // namespace test
