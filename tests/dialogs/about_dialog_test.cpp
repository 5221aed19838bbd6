// The about dialog says what the program is without showing where it was built.
#include <gtest/gtest.h>

#include "controls/chrome_frames.h"

namespace {

class AboutDialog : public test::ChromeFrames {};

TEST_F(AboutDialog, NamesTheEngineLibraryWithoutItsFolder) {
    frame();
    open_menu("Aide");
    click_text("À propos");
    frames(3);
    ASSERT_TRUE(s().dialog && s().dialog->is<app::Dialog::About>());
    EXPECT_TRUE(shows("Rendu PDF : PDFium (libpdfium"));
    // A folder would be drawn before the library's name.
    EXPECT_FALSE(shows("/libpdfium"));
    EXPECT_TRUE(shows("Fonctions : lecture, recherche, annotations, pages, texte, formulaires, export PNG."));
}

}  // namespace
