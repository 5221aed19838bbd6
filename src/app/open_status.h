#pragma once
// The status line's words for a document just opened from a file.

#include <filesystem>
#include <string>

class Document;

namespace app {

// "Ouvert : {path}", or "Document réparé à l'ouverture : {n} page(s) lue(s)." when the file had
// to be rebuilt from what could be read of it ("… lue(s) sur {m}." when it declares m pages).
std::string opened_status(const Document& document, const std::filesystem::path& path);

}  // namespace app
