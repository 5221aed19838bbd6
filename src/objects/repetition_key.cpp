/*
 * Computes a 64-bit key for a picture by streaming its dimensions, byte count and pixels through
 * one hash object. Whole words are mixed into four state words at once, while leftover bytes wait
 * in a tail until eight have gathered. The result therefore depends on the byte sequence, not on
 * how it is split between writes. Finishing changes the state, so it comes last and once per
 * object.
 */
#include "objects/repetition_key.h"

#include <bit>
#include <cstring>
#include <span>

namespace objects {

namespace {

// SipHash with one compression round and three finalisation rounds, keys zero, fed in pieces.
class SipHash13 {
public:
    void write(std::span<const std::uint8_t> bytes) {
        // Whole little-endian words at a time while no partial word is pending: pictures are big.
        if constexpr (std::endian::native == std::endian::little) {
            if (length_ % 8 == 0) {
                const std::size_t words = bytes.size() / 8;
                for (std::size_t i = 0; i < words; ++i) {
                    std::uint64_t m;
                    // memcpy reads the word without requiring the pixel data to be 8-byte aligned.
                    std::memcpy(&m, bytes.data() + 8 * i, 8);
                    compress(m);
                }
                length_ += 8 * words;
                bytes = bytes.subspan(8 * words);
            }
        }
        for (std::uint8_t byte : bytes) {
            // The running length gives the byte's place: after 13 bytes, 13 % 8 = 5, so the next
            // one is shifted by 40 bits.
            tail_ |= std::uint64_t(byte) << (8 * (length_ % 8));
            ++length_;
            if (length_ % 8 == 0) {
                compress(tail_);
                tail_ = 0;
            }
        }
    }

    std::uint64_t finish() {
        // At most seven bytes are pending, so the top byte is free for the length modulo 256,
        // which is mixed in even when the tail is empty.
        compress(tail_ | (std::uint64_t(length_ & 0xff) << 56));
        v2_ ^= 0xff;
        for (int i = 0; i < 3; ++i) round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    void round() {
        v0_ += v1_;
        v1_ = std::rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = std::rotl(v0_, 32);
        v2_ += v3_;
        v3_ = std::rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = std::rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = std::rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = std::rotl(v2_, 32);
    }

    void compress(std::uint64_t m) {
        v3_ ^= m;
        round();
        v0_ ^= m;
    }

    // The initial state "somepseudorandomlygeneratedbytes" xor the zero keys.
    std::uint64_t v0_ = 0x736f6d6570736575ull;
    std::uint64_t v1_ = 0x646f72616e646f6dull;
    std::uint64_t v2_ = 0x6c7967656e657261ull;
    std::uint64_t v3_ = 0x7465646279746573ull;
    std::uint64_t tail_ = 0;
    std::uint64_t length_ = 0;
};

template <typename Integer>
void write_le(SipHash13& hash, Integer value) {
    std::uint8_t bytes[sizeof(Integer)];
    for (std::size_t i = 0; i < sizeof(Integer); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    hash.write(bytes);
}

}  // namespace

std::uint64_t repetition_key(const platform::RgbaImage& image) {
    SipHash13 hash;
    write_le(hash, static_cast<std::uint32_t>(image.width));
    write_le(hash, static_cast<std::uint32_t>(image.height));
    // These fields total 4 + 4 + 8 = 16 bytes, so the pixels start on a word boundary and can take
    // the fast path.
    write_le(hash, static_cast<std::uint64_t>(image.pixels.size()));
    hash.write(image.pixels);
    return hash.finish();
}

}  // namespace objects
