// The hand-off stream: writing a record piece by piece and reading it back with every length and
// count checked before it is trusted.
#include "app/handoff.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "pdf/document.h"
#include "platform/utf8.h"
#include "view/page_layout.h"

namespace app {

namespace {

// Turns a HandoffRecord into one flat byte stream and rebuilds it at the other end. The stream is
// the fixed header, two flag bytes, the page, the zoom, then the path, the PDF, the undo list and
// the redo list. Byte strings carry an 8-byte length in front and lists an 8-byte count, with no
// tags between fields, so write_handoff, handoff_stream_size and read_handoff must keep the same
// order and widths. The first error ends either direction, and a failed read yields no partial
// record.
constexpr std::array<std::uint8_t, 16> kHeader = {'V', 'I', 'V', 'E', 'D', 'A', 'D', '-', 'H',
                                                  'A', 'N', 'D', 'O', 'F', 'F', 1};
// The largest piece read at once: a long byte string grows its buffer this much at a time.
constexpr std::size_t kReadChunk = 1 << 20;


// Shifting fixes the byte order whatever the host's own: 0x0102 becomes 02 01 followed by six
// zeros.
std::array<std::uint8_t, 8> le64(std::uint64_t value) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

std::uint64_t from_le64(std::span<const std::uint8_t, 8> bytes) {
    std::uint64_t value = 0;
    // Each byte is widened before the shift; as a promoted int it could not be shifted by 32 or
    // more.
    for (std::size_t i = 0; i < 8; ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
    return value;
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

pdf::AppError truncated(pdf::AppError cause) { return pdf::AppError::context("transfert tronqué", std::move(cause)); }
pdf::AppError too_large() { return pdf::AppError::message("transfert trop volumineux"); }

// The list as the document can hold it: the entries nearest the present state are kept.
void keep_last(std::vector<pdf::Bytes>& list, std::size_t limit) {
    // With 5 entries and a limit of 3 the first 2 go. The size test matters: on a shorter list,
    // end() minus the limit would point before begin().
    if (list.size() > limit) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(limit));
}

// Entries beyond the undo limit are still read in full and then dropped, because the next field
// starts only after the last of them.
pdf::Result<std::vector<pdf::Bytes>> read_snapshot_list(HandoffInput& input) {
    auto count = read_handoff_u64(input);
    if (!count) return std::unexpected(count.error());
    if (*count > kHandoffMaxSnapshots) return std::unexpected(too_large());
    std::vector<pdf::Bytes> list;  // grows one entry at a time: the count is not trusted for memory
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto snapshot = read_handoff_bytes(input);
        if (!snapshot) return std::unexpected(snapshot.error());
        list.push_back(std::move(*snapshot));
        // Trimming inside the loop keeps at most one snapshot above the limit in memory, however
        // many the count announces.
        keep_last(list, Document::kUndoLimit);
    }
    return list;
}

float sane_zoom(float zoom) {
    // NaN would pass through std::clamp unchanged, so it is caught first; infinities also become 1
    // rather than the nearest bound.
    if (!std::isfinite(zoom)) return 1.0f;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writing

std::uint64_t handoff_stream_size(const HandoffRecord& record) {
    // Header, two flags, page and zoom make 16 + 2 + 8 + 4 = 30 bytes. With four empty length or
    // count fields after them, the smallest stream is 62 bytes.
    std::uint64_t size = kHeader.size() + 2 + 8 + 4;
    size += 8 + (record.path ? record.path->size() : 0);
    size += 8 + record.pdf.size();
    for (const auto* list : {&record.undo, &record.redo}) {
        size += 8;
        for (const pdf::Bytes& snapshot : *list) size += 8 + snapshot.size();
    }
    return size;
}

std::expected<void, std::error_code> write_handoff(const HandoffRecord& record, const HandoffSink& sink) {
    auto put_u64 = [&](std::uint64_t value) {
        const auto bytes = le64(value);
        return sink(bytes);
    };
    auto put_string = [&](std::span<const std::uint8_t> bytes) -> std::expected<void, std::error_code> {
        if (auto written = put_u64(bytes.size()); !written) return written;
        // An empty string is just its zero length; the sink is never handed an empty piece here.
        if (bytes.empty()) return {};
        return sink(bytes);
    };

    if (auto written = sink(kHeader); !written) return written;
    const std::array<std::uint8_t, 2> flags = {static_cast<std::uint8_t>(record.modified ? 1 : 0), record.fit_mode};
    if (auto written = sink(flags); !written) return written;
    if (auto written = put_u64(record.page); !written) return written;
    // The zoom travels as its 32-bit pattern. le64 puts the low bytes first, so the first four
    // hold all of it: 1.0f gives 00 00 80 3F.
    const auto zoom = le64(std::bit_cast<std::uint32_t>(record.zoom));
    if (auto written = sink(std::span(zoom).first<4>()); !written) return written;
    // An absent path is written like an empty one. The temporary string outlives the put_string
    // call that views it.
    if (auto written = put_string(as_bytes(record.path.value_or(std::string()))); !written) return written;
    if (auto written = put_string(record.pdf); !written) return written;
    for (const auto* list : {&record.undo, &record.redo}) {
        if (auto written = put_u64(list->size()); !written) return written;
        for (const pdf::Bytes& snapshot : *list) {
            if (auto written = put_string(snapshot); !written) return written;
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Reading

pdf::Status HandoffInput::read_exact(std::span<std::uint8_t> buffer) {
    // The source may deliver less than asked, so the rest of the buffer is requested until it is
    // full; zero bytes means the data ended too soon.
    while (!buffer.empty()) {
        auto got = source_(buffer);
        if (!got) return std::unexpected(pdf::AppError::from_file_system(got.error()));
        if (*got == 0) return std::unexpected(pdf::AppError::message("fin prématurée des données"));
        taken_ += *got;
        buffer = buffer.subspan(*got);
    }
    return {};
}

// Appends to out and treats an early end as success, so the caller must compare sizes itself.
pdf::Status HandoffInput::read_up_to(std::uint64_t count, pdf::Bytes& out) {
    while (count > 0) {
        // The minimum is taken in 64 bits before the cast, so a huge count is not cut short where
        // size_t is narrower.
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, kReadChunk));
        const std::size_t start = out.size();
        out.resize(start + piece);
        auto got = source_(std::span(out).subspan(start, piece));
        if (!got) {
            out.resize(start);
            return std::unexpected(pdf::AppError::from_file_system(got.error()));
        }
        // Drops the unfilled tail, so out holds only bytes really received.
        out.resize(start + *got);
        if (*got == 0) return {};
        taken_ += *got;
        count -= *got;
    }
    return {};
}

pdf::Result<std::uint64_t> read_handoff_u64(HandoffInput& input) {
    std::array<std::uint8_t, 8> bytes{};
    if (auto read = input.read_exact(bytes); !read) return std::unexpected(truncated(read.error()));
    return from_le64(bytes);
}

pdf::Result<pdf::Bytes> read_handoff_bytes(HandoffInput& input) {
    auto length = read_handoff_u64(input);
    if (!length) return std::unexpected(length.error());
    // Refused before any byte of the string is read or any memory is reserved for it.
    if (!input.can_take(*length)) return std::unexpected(too_large());
    pdf::Bytes bytes;
    if (auto read = input.read_up_to(*length, bytes); !read) return std::unexpected(truncated(read.error()));
    // read_up_to reports no error when the data ends early; this comparison catches it.
    if (bytes.size() < *length) return std::unexpected(pdf::AppError::message("transfert tronqué"));
    return bytes;
}

std::optional<std::filesystem::path> handoff_path(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return std::filesystem::path(std::string(text));
}

pdf::Result<HandoffRecord> read_handoff(HandoffInput& input) {
    std::array<std::uint8_t, 16> header{};
    if (auto read = input.read_exact(header); !read) {
        return std::unexpected(pdf::AppError::context("transfert vide", read.error()));
    }
    if (header != kHeader) return std::unexpected(pdf::AppError::message("transfert d'une autre version du logiciel"));

    HandoffRecord record;
    std::array<std::uint8_t, 2> flags{};
    std::array<std::uint8_t, 8> page{};
    std::array<std::uint8_t, 4> zoom{};
    // The order of this list is the order on the stream, matching what write_handoff sends after
    // the header.
    for (std::span<std::uint8_t> field : {std::span<std::uint8_t>(flags), std::span<std::uint8_t>(page),
                                          std::span<std::uint8_t>(zoom)}) {
        if (auto read = input.read_exact(field); !read) return std::unexpected(truncated(read.error()));
    }
    record.modified = flags[0] != 0;
    record.fit_mode = flags[1];  // mapped when the record is installed
    record.page = from_le64(page);
    std::uint32_t zoom_bits = 0;
    for (std::size_t i = 0; i < 4; ++i) zoom_bits |= std::uint32_t{zoom[i]} << (8 * i);
    // Any four bytes are possible here, including a NaN pattern, hence the pass through sane_zoom.
    record.zoom = sane_zoom(std::bit_cast<float>(zoom_bits));

    auto path = read_handoff_bytes(input);
    if (!path) return std::unexpected(path.error());
    const std::string_view path_text(reinterpret_cast<const char*>(path->data()), path->size());
    if (!platform::is_valid_utf8(path_text)) {
        return std::unexpected(pdf::AppError::context("chemin illisible", pdf::AppError::message("UTF-8 invalide")));
    }
    // A zero-length path leaves record.path unset, mirroring the writer. The text is copied
    // because path_text only views the local buffer.
    if (!path_text.empty()) record.path = std::string(path_text);

    auto pdf = read_handoff_bytes(input);
    if (!pdf) return std::unexpected(pdf.error());
    record.pdf = std::move(*pdf);

    auto undo = read_snapshot_list(input);
    if (!undo) return std::unexpected(undo.error());
    record.undo = std::move(*undo);
    auto redo = read_snapshot_list(input);
    if (!redo) return std::unexpected(redo.error());
    record.redo = std::move(*redo);
    return record;
}

}  // namespace app
