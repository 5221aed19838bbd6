#include "pdf/damaged_file.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include <qpdf/QPDF.hh>

#include "pdf/mupdf_context.h"
#include "pdf/mupdf_steps.h"
#include "pdf/object_model.h"
#include "pdf/page_tree_repair.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace pdf {

namespace {

// Older revisions tried before the reconstructions: each costs one load by the engine.
constexpr std::size_t kRevisionsTried = 8;
// How far before its end-of-file marker a revision's startxref may stand.
constexpr std::size_t kStartxrefReach = 64;

bool is_white(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Skips white space, then reads an unsigned number; nothing when none is there.
std::optional<std::size_t> number_at(std::string_view text, std::size_t& at) {
    while (at < text.size() && is_white(text[at])) ++at;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + at) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

// Whether a cross-reference section starts at `offset`: a table ("xref") or a stream object
// ("n g obj").
bool xref_section_at(std::string_view text, std::size_t offset) {
    std::size_t at = offset;
    while (at < text.size() && is_white(text[at])) ++at;
    if (text.substr(at, 4) == "xref") return true;
    if (!number_at(text, at) || !number_at(text, at)) return false;
    while (at < text.size() && is_white(text[at])) ++at;
    return text.substr(at, 3) == "obj";
}

// Whether the revision whose marker starts at `marker` names, in its startxref, a cross-reference
// section of its own.
bool revision_is_intact(std::string_view text, std::size_t marker) {
    const std::size_t from = marker > kStartxrefReach ? marker - kStartxrefReach : 0;
    const std::size_t keyword = text.substr(from, marker - from).rfind("startxref");
    if (keyword == std::string_view::npos) return false;
    std::size_t at = from + keyword + std::strlen("startxref");
    const auto offset = number_at(text, at);
    // An offset of 0 is the first-page section of a linearized file, not a revision of its own.
    return offset && *offset > 0 && *offset < marker && xref_section_at(text, *offset);
}

std::optional<RecoveredFile> load_with_pages(Bytes bytes) {
    SharedBytes shared = share(std::move(bytes));
    auto engine = EngineDocument::load(shared);
    if (!engine || engine->pages_found() == 0) return std::nullopt;
    return RecoveredFile{std::move(*engine), std::move(shared)};
}

// What the MuPDF sequence is given and what it leaves: plain data only (fz_try is setjmp-based
// and skips C++ destructors).
struct MupdfRepair {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    fz_buffer* written = nullptr;  // the caller drops it
};

void run_mupdf_repair(fz_context* ctx, MupdfRepair* run) {
    pdf_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx) {
        doc = mupdf_open_copy(ctx, run->data, run->size);
        if (pdf_count_pages(ctx, doc) > 0) {
            pdf_write_options options = pdf_default_write_options;
            options.do_incremental = 0;
            options.do_garbage = 1;
            run->written = mupdf_write_to_buffer(ctx, doc, options, run->size + 1024);
        }
    }
    fz_always(ctx) {
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        // Nothing was written: the repair is simply not available.
    }
}

}  // namespace

std::vector<std::size_t> earlier_revision_ends(const Bytes& file, std::size_t limit) {
    const std::string_view text = as_chars(file);
    std::size_t content_end = text.size();
    while (content_end > 0 && is_white(text[content_end - 1])) --content_end;
    std::vector<std::size_t> ends;
    for (std::size_t marker = text.rfind("%%EOF"); marker != std::string_view::npos && ends.size() < limit;
         marker = marker == 0 ? std::string_view::npos : text.rfind("%%EOF", marker - 1)) {
        std::size_t end = marker + 5;
        if (end < text.size() && text[end] == '\r') ++end;
        if (end < text.size() && text[end] == '\n') ++end;
        if (end >= content_end) continue;  // the last revision itself
        if (revision_is_intact(text, marker)) ends.push_back(end);
    }
    return ends;
}

std::optional<std::size_t> end_before_cut_update(const Bytes& file) {
    const std::string_view text = as_chars(file);
    std::size_t content_end = text.size();
    while (content_end > 0 && is_white(text[content_end - 1])) --content_end;
    const std::size_t last_marker = text.rfind("%%EOF");
    if (last_marker != std::string_view::npos && last_marker + 5 >= content_end &&
        revision_is_intact(text, last_marker)) {
        return std::nullopt;
    }
    const std::vector<std::size_t> ends = earlier_revision_ends(file, 1);
    if (ends.empty()) return std::nullopt;
    const std::string_view update = text.substr(ends.front());
    std::size_t headers = 0, closings = 0;
    for (std::size_t at = update.find("obj"); at != std::string_view::npos; at = update.find("obj", at + 3)) {
        if (at >= 3 && update.substr(at - 3, 3) == "end") {
            ++closings;
        } else {
            ++headers;
        }
    }
    if (headers <= closings) return std::nullopt;
    return ends.front();
}

std::optional<Bytes> rewrite_with_object_model(const Bytes& file) {
    std::optional<Bytes> written;
    auto done = read_pdf(file, [&](QPDF& q) -> Status {
        rebuild_broken_page_tree(q);
        written = write_pdf(q, file.size());
        return {};
    });
    if (!done) return std::nullopt;
    return written;
}

std::optional<Bytes> rewrite_with_mupdf(const Bytes& file) {
    fz_context* ctx = mupdf_context();
    if (ctx == nullptr) return std::nullopt;
    MupdfRepair run{file.data(), file.size(), nullptr};
    run_mupdf_repair(ctx, &run);
    if (run.written == nullptr) return std::nullopt;
    unsigned char* data = nullptr;
    const std::size_t size = fz_buffer_storage(ctx, run.written, &data);
    Bytes out(data, data + size);
    fz_drop_buffer(ctx, run.written);
    return out;
}

std::optional<RecoveredFile> recover_damaged_file(const Bytes& file, std::size_t wanted_pages) {
    std::optional<RecoveredFile> best;
    // Keeps `found` when it has more pages than the best so far; true once the best has enough.
    const auto enough = [&](std::optional<RecoveredFile> found) {
        if (found && (!best || found->engine.pages_found() > best->engine.pages_found())) best = std::move(found);
        return best && best->engine.pages_found() >= wanted_pages;
    };
    for (std::size_t end : earlier_revision_ends(file, kRevisionsTried)) {
        if (enough(load_with_pages(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(end))))) return best;
    }
    if (auto rebuilt = rewrite_with_object_model(file)) {
        if (enough(load_with_pages(std::move(*rebuilt)))) return best;
    }
    if (auto repaired = rewrite_with_mupdf(file)) enough(load_with_pages(std::move(*repaired)));
    return best;
}

FileDeclaration read_declaration(const Bytes& file) {
    // Beyond any real document; a larger count is damage, not a promise of pages.
    constexpr long long kMostPages = 1 << 24;
    FileDeclaration declaration;
    auto read = read_pdf(file, [&](QPDF& q) -> Status {
        QPDFObjectHandle declared = q.getRoot().getKey("/Pages").getKey("/Count");
        if (declared.isInteger() && declared.getIntValue() > 0 && declared.getIntValue() < kMostPages) {
            declaration.pages = static_cast<std::size_t>(declared.getIntValue());
        }
        // Only a rebuilt cross-reference table is damage: qpdf also warns about what every reader
        // takes in its stride (a /Size that counts one object too many, as the engine's updates do).
        for (const QPDFExc& warning : q.getWarnings()) {
            if (std::string_view(warning.what()).find("reconstruct") != std::string_view::npos) declaration.damaged = true;
        }
        return {};
    });
    if (!read) declaration.damaged = true;
    return declaration;
}

}  // namespace pdf
