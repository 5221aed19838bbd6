/*
 * Provokes failures in the platform layer, with small inputs built in memory and with hand-made
 * Failure values, and compares the French text the pdf layer makes of them. Wording the program
 * owns is compared whole. Text that comes from libtiff or from the system's loader is matched only
 * in part, because it can differ from one system to another.
 */
#include "pdf/platform_messages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image_codec.h"
#include "platform/shared_library.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes one_pixel_png() {
    return platform::encode_png(platform::RgbaImage{1, 1, {10, 20, 30, 255}}).value();
}

// A PNG header claiming width × height pixels, with no pixel data.
Bytes claimed_png(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t side : {width, height}) {
        // PNG stores integers with the most significant byte first: 20000 is 0x4E20 and goes out
        // as 00 00 4E 20.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(side >> shift));
    }
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

}  // namespace

// The platform's refusals of real input, in the words the user reads beside the file's name.
TEST(PlatformMessages, PictureRefusalsKeepTheirWording) {
    struct Case {
        const char* what;
        std::function<std::expected<platform::RgbaImage, platform::Failure>()> refusal;
        std::string message;
    };
    const Bytes png = one_pixel_png();
    const Bytes webp = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '};
    const Bytes tiff = {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    // The lambdas hold png and webp by reference, so the table has to run inside this scope.
    // Picture indexes count from zero and the message from one, hence index 1 and "n° 2". The
    // oversized header is refused on its claim alone: 20000 × 10000 pixels × 4 bytes makes 800 MB.
    const Case cases[] = {
        {"no bytes", [] { return platform::decode_image({}); }, "image vide"},
        {"a PNG read as TIFF", [&] { return platform::decode_image_as(png, platform::ImageFormat::Tiff); },
         "pas une image TIFF"},
        {"a second picture of a PNG", [&] { return platform::decode_image_as(png, platform::ImageFormat::Png, 1); },
         "image PNG sans image n° 2"},
        {"a header claiming 800 MB", [] { return platform::decode_image(claimed_png(20000, 10000)); },
         "image trop grande (20000 × 10000 pixels)"},
        {"a damaged WebP", [&] { return platform::decode_image_as(webp, platform::ImageFormat::WebP); },
         "image WebP illisible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto refused = c.refusal();
        // Ends the test if the input was accepted, because error() must not be read while the
        // result holds a picture.
        ASSERT_FALSE(refused);
        EXPECT_EQ(pdf::describe_platform_failure(refused.error()), c.message);
    }
    // libtiff's own words follow the program's, in brackets.
    auto broken_tiff = platform::decode_image_as(tiff, platform::ImageFormat::Tiff);
    ASSERT_FALSE(broken_tiff);
    EXPECT_TRUE(pdf::describe_platform_failure(broken_tiff.error()).starts_with("image TIFF illisible"));
}

TEST(PlatformMessages, EncodingAndLoadingFailures) {
    auto empty = platform::encode_png(platform::RgbaImage{});
    ASSERT_FALSE(empty);
    EXPECT_EQ(pdf::platform_error(empty.error()).message(), "image vide");
    // The loader's own words are the whole message.
    auto missing = platform::SharedLibrary::open("/no/such/folder/libnothing.so");
    ASSERT_FALSE(missing);
    const std::string text = pdf::describe_platform_failure(missing.error());
    // Only the library's name is looked for, as the sentence around it belongs to the system.
    EXPECT_NE(text.find("libnothing.so"), std::string::npos) << text;
    // CUPS's words, or these when it gave none.
    EXPECT_EQ(pdf::describe_platform_failure(platform::Failure{platform::Fault::PrintServer}), "erreur inconnue");
    EXPECT_EQ(pdf::describe_platform_failure(platform::Failure{platform::Fault::PrintServer, "Bad file descriptor"}),
              "Bad file descriptor");
}
