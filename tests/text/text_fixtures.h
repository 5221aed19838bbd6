#pragma once
// Helpers of the text reading and writing tests.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "pdf/document.h"
#include "support/temp_dir.h"
#include "text/text_block.h"

namespace test {

// The block's text: its spans joined.
inline std::string block_text(const pdf::TextBlock& block) {
    std::string text;
    for (const auto& span : block.spans) text += span.text;
    return text;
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

// The block under (x, y) of page `page`; fails the test when there is none.
inline pdf::TextBlock block_at(const Document& doc, std::size_t page, float x, float y) {
    auto block = doc.text_block_at(page, x, y);
    if (!block || !*block) throw std::runtime_error("no text block at the point");
    return **block;
}

}  // namespace test
