/*
 * Checks the life of an OpenGL texture from creation through updates and moves to deletion,
 * reading the pixels back from GL to compare them with the image sent. The fixture holds a GL
 * context for the whole of each test body, so textures local to a test are destroyed while the
 * context still exists. The last test uses no fixture and covers creation without one.
 */
#include "platform/texture.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/gl_context.h"

namespace {

// Pixels are appended four bytes at a time in R, G, B, A order; a zero width or height gives an
// image with no bytes.
platform::RgbaImage solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    platform::RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, a});
    return image;
}

// Leaves texture 0 bound, so it would disturb a test that checks the caller's binding.
GLint parameter(const platform::Texture& texture, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture.gl_name());
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

class TextureTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no GL call runs without a context.
    void SetUp() override { ASSERT_TRUE(gl_.ready()) << gl_.failure(); }
    test::GlContext gl_;
};

TEST_F(TextureTest, UploadsPixelsWithLinearClampedSampling) {
    platform::RgbaImage image = solid(3, 2, 10, 20, 30, 255);
    // Pixel 5 is x = 2, y = 1 in a 3 × 2 image, and its alpha is byte 23 of 24.
    image.pixels[4 * 5 + 3] = 7;  // last pixel: another alpha, so rows and order are checked
    auto texture = platform::Texture::create(image);
    ASSERT_TRUE(texture) << static_cast<int>(texture.error().fault);
    EXPECT_TRUE(texture->valid());
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(test::read_pixels(*texture), image.pixels);
    EXPECT_EQ(parameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(*texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(*texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(*texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texture->imgui_id(), reinterpret_cast<void*>(std::uintptr_t(texture->gl_name())));
}

TEST_F(TextureTest, KeepsTheCallersBinding) {
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    auto texture = platform::Texture::create(solid(2, 2, 1, 2, 3, 4));
    ASSERT_TRUE(texture);
    // Going from 2 × 2 to 4 × 4 takes the update through a change of size, so the binding is
    // checked after that path as well as after creation.
    ASSERT_TRUE(texture->update(solid(4, 4, 1, 2, 3, 4)));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), other);
    glDeleteTextures(1, &other);
}

TEST_F(TextureTest, UpdatesInPlaceOrWithANewSize) {
    auto texture = platform::Texture::create(solid(2, 2, 0, 0, 0, 255));
    ASSERT_TRUE(texture);
    const unsigned name = texture->gl_name();

    const auto same_size = solid(2, 2, 200, 100, 50, 255);
    ASSERT_TRUE(texture->update(same_size));
    EXPECT_EQ(test::read_pixels(*texture), same_size.pixels);

    const auto larger = solid(5, 3, 1, 2, 3, 4);
    ASSERT_TRUE(texture->update(larger));
    EXPECT_EQ(texture->width(), 5);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_EQ(test::read_pixels(*texture), larger.pixels);
    EXPECT_EQ(texture->gl_name(), name);  // the same texture: ids handed out stay valid
}

TEST_F(TextureTest, RefusesEmptyAndInconsistentImages) {
    platform::RgbaImage short_pixels = solid(2, 2, 0, 0, 0, 0);
    short_pixels.pixels.pop_back();
    // The second case has 0 bytes for 0 × 3 pixels, which agrees with its size, so it is the zero
    // width that counts. The third has 15 bytes where 2 × 2 pixels need 16.
    const platform::RgbaImage cases[] = {platform::RgbaImage{}, solid(0, 3, 0, 0, 0, 0), short_pixels};
    for (const auto& image : cases) {
        SCOPED_TRACE(testing::Message() << image.width << "x" << image.height << ", " << image.pixels.size() << " bytes");
        EXPECT_FALSE(platform::Texture::create(image));
    }
    auto texture = platform::Texture::create(solid(1, 1, 9, 9, 9, 9));
    ASSERT_TRUE(texture);
    // A refused update must leave the old size and pixels in place.
    EXPECT_FALSE(texture->update(short_pixels));
    EXPECT_EQ(texture->width(), 1);
    EXPECT_EQ(test::read_pixels(*texture), solid(1, 1, 9, 9, 9, 9).pixels);
}

TEST_F(TextureTest, MovingTransfersOwnershipAndDestructionDeletes) {
    auto created = platform::Texture::create(solid(1, 1, 1, 1, 1, 1));
    ASSERT_TRUE(created);
    const GLuint name = created->gl_name();
    {
        platform::Texture moved = std::move(*created);
        EXPECT_FALSE(created->valid());
        EXPECT_EQ(moved.gl_name(), name);
        // An empty texture takes the name over, so the block ends with two moved-from or empty
        // objects' worth of history but one owner, and the name is deleted with it.
        platform::Texture assigned;
        assigned = std::move(moved);
        EXPECT_FALSE(moved.valid());
        EXPECT_EQ(glIsTexture(name), GL_TRUE);
    }
    EXPECT_EQ(glIsTexture(name), GL_FALSE);

    // Assigning over a texture deletes the one it held.
    auto first = platform::Texture::create(solid(1, 1, 1, 1, 1, 1));
    auto second = platform::Texture::create(solid(1, 1, 2, 2, 2, 2));
    ASSERT_TRUE(first && second);
    const GLuint first_name = first->gl_name();
    *first = std::move(*second);
    // Checked while first is still alive: the deletion comes from the assignment, not from a
    // destructor at the end of the test.
    EXPECT_EQ(glIsTexture(first_name), GL_FALSE);
}

TEST(TextureWithoutContext, FailsInsteadOfHandingOutATexture) {
    auto texture = platform::Texture::create(solid(1, 1, 1, 1, 1, 1));
    ASSERT_FALSE(texture);
    EXPECT_EQ(texture.error().fault, platform::Fault::TextureUnavailable);
}

}  // namespace
