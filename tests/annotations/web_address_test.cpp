/*
 * Feeds stored link addresses to pdf::open_web_address while a FakeOpener records what would have
 * been launched. The result and the recorded arguments are checked together, so a refusal must
 * also leave the opener unused.
 */
#include "annotations/web_address.h"

#include <gtest/gtest.h>

#include "support/fake_opener.h"

namespace {

TEST(WebAddress, OpensOnlyAllowedSchemes) {
    const struct Case {
        const char* stored;
        std::optional<std::string> opened;  // nothing: refused, the opener does not run
    } cases[] = {
        {"https://exemple.fr/été", "https://exemple.fr/%C3%A9t%C3%A9"},
        {"mailto:a@b.fr", "mailto:a@b.fr"},
        {"www.exemple.fr", "https://www.exemple.fr"},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"smb://serveur/partage", std::nullopt},
        {"-v", "https://-v"},
        {"   ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Made anew for each address, so that arguments recorded for an earlier case cannot be
        // mistaken for this one's.
        test::FakeOpener opener;
        auto opening = pdf::open_web_address(c.stored);
        // A refused address is still a successful call whose value is Refused; the error side is
        // kept for an opener that fails, as the next test shows.
        ASSERT_TRUE(opening) << opening.error().full_message();
        EXPECT_EQ(*opening, c.opened ? pdf::LinkOpening::Opened : pdf::LinkOpening::Refused);
        if (c.opened) {
            EXPECT_EQ(opener.arguments(), (std::vector<std::string>{*c.opened}));
        } else {
            EXPECT_FALSE(opener.arguments());
        }
    }
}

TEST(WebAddress, OpenerFailureIsAnError) {
    test::FakeOpener opener(3);
    auto opening = pdf::open_web_address("https://exemple.fr");
    ASSERT_FALSE(opening);
    EXPECT_EQ(opening.error().message(), "ouverture du lien");
}

}  // namespace
