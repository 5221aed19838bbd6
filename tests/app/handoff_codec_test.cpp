/*
 * Checks the byte stream that carries an open document, its undo and redo lists and its view state
 * to another process. Most tests encode a record into memory and decode it again through a reader
 * that delivers small pieces. The damaged streams are either cut or patched from an encoded
 * sample, or built by hand with header and put_u64. Those tests rely on fixed offsets: 15 bytes of
 * magic, version at 15, modified at 16, fit mode at 17, page at 18, zoom at 26 and the path's
 * length at 30. A change of layout therefore has to be carried into them as well as into
 * StreamLayout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "app/handoff.h"
#include "pdf/document.h"

namespace {

using app::HandoffRecord;

pdf::Bytes bytes_of(std::string_view text) { return pdf::to_bytes(text); }

// Reads from memory, at most `chunk` bytes per read, as a pipe delivers a stream in pieces.
app::HandoffInput memory_input(const pdf::Bytes& data, std::size_t chunk = 3) {
    // The position lives on the heap because it must outlast this function and stay common to any
    // copies of the reader. The data is held by reference, so the caller's bytes have to outlive
    // the input.
    auto position = std::make_shared<std::size_t>(0);
    return app::HandoffInput([&data, position, chunk](std::span<std::uint8_t> buffer)
                                 -> std::expected<std::size_t, std::error_code> {
        // Once everything is delivered the last term is 0, and a read of 0 bytes marks the end of
        // the stream. With the default chunk of 3, an 8-byte length takes at least three reads, so
        // the decoder has to gather partial ones.
        const std::size_t n = std::min({buffer.size(), chunk, data.size() - *position});
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(*position), n, buffer.begin());
        *position += n;
        return n;
    });
}

pdf::Bytes encode(const HandoffRecord& record) {
    pdf::Bytes out;
    auto written = app::write_handoff(record, [&](std::span<const std::uint8_t> piece)
                                                  -> std::expected<void, std::error_code> {
        out.insert(out.end(), piece.begin(), piece.end());
        return {};
    });
    // EXPECT_ rather than ASSERT_, since a function that returns a value cannot use the latter.
    EXPECT_TRUE(written);
    return out;
}

pdf::Result<HandoffRecord> decode(const pdf::Bytes& data) {
    auto input = memory_input(data);
    return app::read_handoff(input);
}

// Shifting writes the lowest byte first whatever the machine's own byte order: 2 becomes 02
// followed by seven zeros.
void put_u64(pdf::Bytes& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The zoom of 2.5 has an exact float value, so tests may compare it with equality. The é takes two
// bytes in UTF-8, which makes the path 19 bytes long.
HandoffRecord sample() {
    HandoffRecord record;
    record.pdf = bytes_of("%PDF-1.7 present");
    record.undo = {bytes_of("%PDF undo 1"), bytes_of("%PDF undo 2")};
    record.redo = {bytes_of("%PDF redo 1")};
    record.path = "/tmp/é/rapport.pdf";
    record.page = 4;
    record.zoom = 2.5f;
    record.modified = true;
    record.fit_mode = 2;
    return record;
}

// The header of a stream: magic, version, modified, fit mode, page, zoom.
pdf::Bytes header(std::uint8_t version = 1) {
    // Gives 30 valid bytes: 15 + 1 + 1 + 1 + 8 + 4. Whatever a test appends next is read as the
    // path's length.
    pdf::Bytes out = bytes_of("VIVEDAD-HANDOFF");
    out.push_back(version);
    out.push_back(0);
    out.push_back(1);
    put_u64(out, 0);
    const auto zoom = std::bit_cast<std::uint32_t>(1.0f);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(zoom >> (8 * i)));
    return out;
}

TEST(HandoffCodec, RoundTripKeepsEveryField) {
    const HandoffRecord sent = sample();
    pdf::Bytes stream = encode(sent);
    // The announced size must match the bytes written exactly, so it is compared before the
    // trailing bytes are added.
    EXPECT_EQ(stream.size(), app::handoff_stream_size(sent));
    stream.insert(stream.end(), {'t', 'r', 'a', 'i', 'l'});  // what follows the redo list is not read

    auto received = decode(stream);
    ASSERT_TRUE(received) << received.error().full_message();
    EXPECT_EQ(received->pdf, sent.pdf);
    EXPECT_EQ(received->undo, sent.undo);
    EXPECT_EQ(received->redo, sent.redo);
    EXPECT_EQ(received->path, sent.path);
    EXPECT_EQ(received->page, 4u);
    EXPECT_EQ(received->zoom, 2.5f);
    EXPECT_TRUE(received->modified);
    EXPECT_EQ(received->fit_mode, 2);
}

// The stream is read by another process, possibly of another build: its bytes are fixed.
TEST(HandoffCodec, StreamLayout) {
    HandoffRecord record;
    record.pdf = bytes_of("PDF");
    record.path = "/a";
    // Eight different bytes make the order visible: the expected stream holds them as 8 down to 1.
    record.page = 0x0102030405060708;
    record.zoom = 1.5f;
    record.modified = true;
    record.fit_mode = 1;
    record.redo = {bytes_of("R")};

    pdf::Bytes want = bytes_of("VIVEDAD-HANDOFF");
    // Version, modified and fit mode are all 1 here, then comes the page, lowest byte first.
    want.insert(want.end(), {1, 1, 1, 8, 7, 6, 5, 4, 3, 2, 1});
    const auto zoom = std::bit_cast<std::uint32_t>(1.5f);
    for (int i = 0; i < 4; ++i) want.push_back(static_cast<std::uint8_t>(zoom >> (8 * i)));
    put_u64(want, 2);
    want.insert(want.end(), {'/', 'a'});
    put_u64(want, 3);
    want.insert(want.end(), {'P', 'D', 'F'});
    put_u64(want, 0);  // no undo snapshot
    // The first 1 is the number of redo snapshots, the second the length of the one that follows.
    put_u64(want, 1);
    put_u64(want, 1);
    want.push_back('R');
    EXPECT_EQ(encode(record), want);

    // No path is an empty byte string.
    record.path.reset();
    const pdf::Bytes without_path = encode(record);
    // The two bytes of "/a" go but the length stays, now 0, and reading that 0 gives back no path.
    EXPECT_EQ(without_path.size(), want.size() - 2);
    auto received = decode(without_path);
    ASSERT_TRUE(received);
    EXPECT_FALSE(received->path);
}

TEST(HandoffCodec, RefusesDamagedStreams) {
    const pdf::Bytes whole = encode(sample());
    auto cut = [&](std::size_t size) { return pdf::Bytes(whole.begin(), whole.begin() + size); };
    auto with_version = [&](std::uint8_t version) {
        pdf::Bytes b = whole;
        b[15] = version;
        return b;
    };
    // The path's byte string starts at 30, the PDF bytes follow it.
    const std::size_t pdf_start = 30 + 8 + sample().path->size() + 8;
    // Each stream built by hand is valid up to the one field under test, so that the expected
    // message can come from that field alone.
    pdf::Bytes bad_path = header();
    put_u64(bad_path, 2);
    // 0xC3 opens a two-byte UTF-8 sequence, and 0x28 is not a continuation byte.
    bad_path.insert(bad_path.end(), {0xC3, 0x28});
    pdf::Bytes huge_count = header();
    put_u64(huge_count, 0);
    put_u64(huge_count, 1);
    huge_count.push_back('P');
    // After an empty path and a one-byte PDF, this is the undo count, one above the limit.
    put_u64(huge_count, app::kHandoffMaxSnapshots + 1);
    pdf::Bytes huge_length = header();
    // The path's length alone claims the whole maximum, although 38 bytes already come before the
    // path. It must be refused for its size, not as truncated.
    put_u64(huge_length, app::kHandoffMaxStreamBytes);

    struct Case {
        std::string name;
        pdf::Bytes stream;
        std::string message;
    };
    // The magic without a version still counts as empty. For the sample, 20 falls inside the page
    // number, 40 is two bytes into the path, and the PDF bytes start at 65. The last redo entry
    // takes 8 + 11 bytes, so removing 8 more cuts just before the redo count.
    const Case cases[] = {
        {"empty", {}, "transfert vide"},
        {"15 bytes", cut(15), "transfert vide"},
        {"version 2", with_version(2), "transfert d'une autre version du logiciel"},
        {"version 0", with_version(0), "transfert d'une autre version du logiciel"},
        {"inside the fixed fields", cut(20), "transfert tronqué"},
        {"inside the path", cut(40), "transfert tronqué"},
        {"inside the PDF length", cut(pdf_start - 3), "transfert tronqué"},
        {"inside the PDF bytes", cut(pdf_start + 5), "transfert tronqué"},
        {"inside the redo list", cut(whole.size() - 4), "transfert tronqué"},
        {"before the redo count", cut(whole.size() - 8 - 11 - 8), "transfert tronqué"},
        {"path not UTF-8", bad_path, "chemin illisible"},
        {"too many snapshots", huge_count, "transfert trop volumineux"},
        {"longer than any stream", huge_length, "transfert trop volumineux"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto received = decode(c.stream);
        ASSERT_FALSE(received);
        EXPECT_EQ(received.error().message(), c.message);
    }
}

TEST(HandoffCodec, ReadErrorsAreWrappedInTheirContext) {
    const pdf::Bytes whole = encode(sample());
    std::size_t given = 0;
    app::HandoffInput failing([&](std::span<std::uint8_t> buffer) -> std::expected<std::size_t, std::error_code> {
        // The source gives 20 bytes, which ends inside the page number, and then fails instead of
        // reporting an end.
        if (given >= 20) return std::unexpected(std::make_error_code(std::errc::io_error));
        const std::size_t n = std::min<std::size_t>(buffer.size(), 20 - given);
        std::copy_n(whole.begin() + static_cast<std::ptrdiff_t>(given), n, buffer.begin());
        given += n;
        return n;
    });
    auto received = app::read_handoff(failing);
    ASSERT_FALSE(received);
    EXPECT_EQ(received.error().message(), "transfert tronqué");
    // The message is the same as for a stream that simply stops; the cause is what tells a failed
    // read apart.
    ASSERT_NE(received.error().cause(), nullptr);
    EXPECT_EQ(received.error().cause()->kind(), pdf::AppError::Kind::FileSystem);
}

// An announced length far beyond what arrives reserves nothing: only the bytes that come are kept.
TEST(HandoffCodec, AnnouncedLengthIsNotTrustedForMemory) {
    pdf::Bytes stream = header();
    // This announces a path of 4 GiB while 10 bytes follow. The length is within the stream limit,
    // so the expected message is the one for missing bytes, not the one for size.
    put_u64(stream, std::uint64_t{4} << 30);
    stream.insert(stream.end(), 10, 'x');
    auto input = memory_input(stream, 1 << 20);
    auto received = app::read_handoff(input);
    ASSERT_FALSE(received);
    EXPECT_EQ(received.error().message(), "transfert tronqué");
}

TEST(HandoffCodec, ZoomOutsideItsRangeIsMendedOnReading) {
    struct Case {
        float sent;
        float read;
    };
    // Finite values are clamped to 0.08 to 8, while NaN and both infinities become 1. Negative
    // infinity gives 1 and not 0.08, so the test for finite values has to come before the clamp.
    const Case cases[] = {
        {2.5f, 2.5f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 1.0f},
        {0.01f, 0.08f},
        {-3.0f, 0.08f},
        {9.0f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        HandoffRecord record = sample();
        record.zoom = c.sent;
        auto received = decode(encode(record));
        ASSERT_TRUE(received);
        EXPECT_EQ(received->zoom, c.read);
    }
}

TEST(HandoffCodec, SnapshotListsKeepTheUndoLimitNearestThePresent) {
    HandoffRecord record = sample();
    record.undo.clear();
    // Of the 35 entries, 5 to 34 remain, which are the last 30. The end of the list is nearest the
    // present, for redo as for undo, so the front is what gets dropped.
    for (int i = 0; i < 35; ++i) record.undo.push_back(bytes_of("undo " + std::to_string(i)));
    record.redo = record.undo;
    auto received = decode(encode(record));
    ASSERT_TRUE(received);
    ASSERT_EQ(received->undo.size(), Document::kUndoLimit);
    EXPECT_EQ(received->undo.front(), bytes_of("undo 5"));
    EXPECT_EQ(received->undo.back(), bytes_of("undo 34"));
    EXPECT_EQ(received->redo, received->undo);
}

TEST(HandoffCodec, ModifiedIsAnyNonZeroByteAndTheFitModeIsKeptAsSent) {
    pdf::Bytes stream = encode(sample());
    // Offsets 16 and 17 are the modified flag and the fit mode. The 7 collapses to true in the
    // first but survives in the second, so a record may carry a fit mode that its user still has
    // to check.
    stream[16] = 7;
    stream[17] = 7;
    auto received = decode(stream);
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->modified);
    EXPECT_EQ(received->fit_mode, 7);
}

TEST(HandoffCodec, WritingStopsAtTheFirstFailedPiece) {
    int pieces = 0;
    auto written = app::write_handoff(sample(), [&](std::span<const std::uint8_t>)
                                                    -> std::expected<void, std::error_code> {
        // The third piece fails, and a count still at 3 afterwards shows that the writer was not
        // called again. The error code comes back as it was given, without the wrapping used on
        // reading.
        if (++pieces == 3) return std::unexpected(std::make_error_code(std::errc::broken_pipe));
        return {};
    });
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), std::errc::broken_pipe);
    EXPECT_EQ(pieces, 3);
}

}  // namespace
