#include "platform/text_case.h"

#include <gtest/gtest.h>

TEST(ToLowerCase, LowersEveryScriptTheSameInAnyLocale) {
    struct Case {
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"Times New Roman", "times new roman"},
        {"ÉCOLE Ærø", "école ærø"},
        {"DIN \u212A", "din k"},                 // Kelvin sign
        {"\u0130stanbul", "i\u0307stanbul"},     // capital I with dot above: two characters
        {"ΟΔΟΣ", "οδος"},                       // final sigma at the end of a word
        {"ΣΑΣ ΑΣ.", "σας ας."},
        {"Σ", "σ"},                             // alone: no word to end
        {"ABC\xFF\xC3", "abc\xFF\xC3"},         // invalid bytes kept
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::to_lower_case(c.text), c.lower);
    }
}

// Case folding compares names as fontconfig does: every case variant folds to one text.
TEST(FoldCase, GivesOneTextForEveryCaseVariant) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"DejaVu Sans", "dejavu sans"},
        {"Straße", "strasse"},                  // lower-casing keeps ß; folding does not
        {"STRASSE", "strasse"},
        {"ΟΔΟΣ", "οδοσ"},                       // every sigma folds alike, final or not
        {"οδος", "οδοσ"},
        {"\u0130", "i\u0307"},
        {"ABC\xFF", "abc\uFFFD"},               // a stray byte is repaired first
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::fold_case(c.text), c.folded);
    }
}
