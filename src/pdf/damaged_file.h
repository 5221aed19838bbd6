#pragma once
// Opening a file the engine refuses, or of which it reads fewer pages than the file declares, from
// what can still be read of it, the way the tools users know do: the newest revision whose own
// cross-reference section is intact (a broken last update is dropped), then qpdf's reconstruction
// of the cross-reference table, then MuPDF's repair as a last resort. Of those the engine loads,
// the first with the most pages wins: no page any of them can read is lost. The file itself is
// only read.

#include <optional>

#include "pdf/bytes.h"
#include "pdf/engine_document.h"

namespace pdf {

struct RecoveredFile {
    EngineDocument engine;
    SharedBytes bytes;  // the rebuilt file the engine loaded
};

// Nothing when none of the three can make a file with pages of `file`. The roads after the first
// that gives `wanted_pages` pages are not tried. Never reports an error.
std::optional<RecoveredFile> recover_damaged_file(const Bytes& file, std::size_t wanted_pages = 1);

// What a file says of itself, as qpdf reads its cross-reference sections, its catalog and its
// /Pages node, and nothing more.
struct FileDeclaration {
    std::optional<std::size_t> pages;  // the /Count of the catalog's /Pages, when plausible
    bool damaged = false;              // reading that far needed a rebuilt cross-reference table, or failed
};
FileDeclaration read_declaration(const Bytes& file);

// The intact revisions older than the file's last one, newest first: each a prefix of `file` that
// ends with the end-of-file marker of a revision whose startxref leads to a cross-reference
// section. At most `limit` of them.
std::vector<std::size_t> earlier_revision_ends(const Bytes& file, std::size_t limit);

// Where the newest intact revision ends when the file's last update was cut short: the file does
// not end with an intact revision, and what follows the newest intact one holds an object without
// its end. The engine would read such an update's remains as the current state (a page without
// content); the revision before it is what the file held last. Nothing otherwise: a last update
// that is complete but merely misplaced is left to the readers, which find all of it.
std::optional<std::size_t> end_before_cut_update(const Bytes& file);

// The file as qpdf reads it, reconstructing its cross-reference table when it must, written anew
// (with its page tree rebuilt when it is broken); nothing when qpdf cannot read it.
std::optional<Bytes> rewrite_with_object_model(const Bytes& file);

// The file as MuPDF repairs it, written anew; nothing when MuPDF cannot read it.
std::optional<Bytes> rewrite_with_mupdf(const Bytes& file);

}  // namespace pdf
