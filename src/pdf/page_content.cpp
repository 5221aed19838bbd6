/*
 * Reads, joins and replaces the content of a page through qpdf, and gathers the fonts it can use.
 * `merge_page_contents` ties the steps together: it finds the page, lists its streams, decodes
 * them into one string, sets that as the only content and writes the file. Decoding runs through a
 * pipeline that appends to the caller's string and stops at a size limit, so a small compressed
 * stream cannot fill memory.
 */
#include "pdf/page_content.h"

#include <set>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "pdf/object_model.h"

namespace pdf {

namespace {

// Page trees deeper than this are taken as cycles in a damaged file.
constexpr int kMaxTreeDepth = 64;

// Pipeline end that appends decoded data to a string it does not own. The limit counts what the
// string already held, so it covers several streams read in turn.
class LimitedStringPipeline : public Pipeline {
public:
    LimitedStringPipeline(std::string& out, std::size_t limit)
        : Pipeline("zoxa content", nullptr), out_(out), limit_(limit) {}
    void write(unsigned char const* data, size_t len) override {
        // The room left is computed without unsigned wrap-around: with a limit of 100 and 90 bytes
        // held, 10 more fit and 11 are refused; with 120 held the room is 0.
        if (len > limit_ - std::min(limit_, out_.size())) {
            // Set before the throw, so that the catch can tell this `std::length_error` from one
            // raised by anything else.
            exceeded_ = true;
            throw std::length_error("contenu de page trop volumineux");
        }
        out_.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}
    bool exceeded() const { return exceeded_; }

private:
    std::string& out_;
    std::size_t limit_;
    bool exceeded_ = false;
};

}  // namespace

Result<QPDFObjectHandle> find_page(QPDF& q, std::size_t index) {
    const std::vector<QPDFObjectHandle>& pages = q.getAllPages();
    if (index >= pages.size()) return fail(pdf::AppError::format("Page {} inexistante", index + 1));
    return pages[index];
}

std::vector<QPDFObjectHandle> content_streams(QPDFObjectHandle page) {
    std::vector<QPDFObjectHandle> streams;
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (contents.isStream()) {
        streams.push_back(contents);
    } else if (contents.isArray()) {
        for (QPDFObjectHandle item : contents.aitems()) {
            if (item.isStream()) streams.push_back(item);
        }
    }
    return streams;
}

// On failure `content` may keep the part appended before the error, so the caller must discard it.
Status append_stream_content(QPDFObjectHandle stream, std::string& content, std::size_t limit) {
    LimitedStringPipeline pipeline(content, limit);
    bool attempted = false;
    bool decoded = false;
    try {
        decoded = stream.pipeStreamData(&pipeline, &attempted, 0, qpdf_dl_generalized, true, false);
    } catch (const std::length_error&) {
        if (pipeline.exceeded()) return fail(pdf::AppError::from_object_model("contenu de page trop volumineux"));
        throw;
    }
    // `attempted` stays false when qpdf cannot apply the stream's filters and passes the data on
    // still encoded; `decoded` is false when piping failed. Either way the appended bytes are not
    // usable content.
    if (!attempted || !decoded) {
        return fail(pdf::AppError::from_object_model(fmt::format("flux de contenu {} illisible", stream.getObjGen().unparse(' '))));
    }
    return {};
}

Result<std::string> read_page_content(QPDFObjectHandle page, std::size_t limit) {
    std::string content;
    for (QPDFObjectHandle& stream : content_streams(page)) {
        if (auto appended = append_stream_content(stream, content, limit); !appended) return fail(appended.error());
        // Reaching the limit exactly also fails, since the line feed needs a byte: with a limit of
        // 10, 9 decoded bytes pass and 10 do not.
        if (content.size() >= limit) return fail(pdf::AppError::from_object_model("contenu de page trop volumineux"));
        // Keeps the last token of one stream apart from the first of the next: "0" followed by "1"
        // would otherwise read as "01".
        content += '\n';
    }
    return content;
}

bool set_page_content(QPDF& q, QPDFObjectHandle page, const std::string& bytes) {
    if (!page.isDictionary()) return false;
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, bytes));
    return true;
}

std::map<std::string, QPDFObjectHandle> page_fonts(QPDFObjectHandle page) {
    std::map<std::string, QPDFObjectHandle> fonts;
    std::set<QPDFObjGen> seen;
    QPDFObjectHandle node = page;
    for (int depth = 0; depth < kMaxTreeDepth && node.isDictionary(); ++depth) {
        // Ends a cycle of parents at the first repeated node. Direct nodes have no id to record,
        // so for them the depth cap is the bound.
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
        // Nodes without resources are common (the tree's root): asking a missing dictionary for a
        // key would make qpdf log a warning.
        QPDFObjectHandle resources = node.getKey("/Resources");
        QPDFObjectHandle fonts_here = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
        if (fonts_here.isDictionary()) {
            for (auto [name, font] : fonts_here.ditems()) {
                // `try_emplace` keeps the entry found first, so a page's own font hides an
                // ancestor's of the same name. The key loses its slash: "/F1" is stored as "F1".
                if (font.isDictionary()) fonts.try_emplace(name.substr(1), font);
            }
        }
        node = node.getKey("/Parent");
    }
    return fonts;
}

std::optional<std::pair<std::optional<QPDFObjGen>, QPDFObjectHandle>> resolve_dictionary_with_id(
    QPDFObjectHandle object) {
    if (!object.isDictionary()) return std::nullopt;
    std::optional<QPDFObjGen> id;
    // The handle looks through references by itself, so the id is the only sign that the
    // dictionary is shared by reference.
    if (object.isIndirect()) id = object.getObjGen();
    return std::pair{id, object};
}

Result<std::optional<Bytes>> merge_page_contents(const Bytes& file, std::size_t index) {
    std::optional<Bytes> merged;
    auto read = read_pdf(file, [&](QPDF& q) -> Status {
        auto page = find_page(q, index);
        if (!page) return fail(page.error());
        // Counted before decoding, so a page with a single unreadable stream succeeds with nothing
        // merged instead of failing.
        if (content_streams(*page).size() < 2) return {};
        auto content = read_page_content(*page);
        if (!content) return fail(content.error());
        if (!set_page_content(q, *page, *content)) {
            return fail(pdf::AppError::from_object_model("l'objet de la page n'est pas un dictionnaire"));
        }
        // Written inside the callback because `q` lives only as long as the `read_pdf` call;
        // `rewrite_pdf` would write the file even with nothing to merge.
        merged = write_pdf(q, file.size());
        return {};
    });
    if (!read) return fail(read.error());
    return merged;
}

}  // namespace pdf
