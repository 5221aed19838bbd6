#include "text/standard_metrics.h"

#include <gtest/gtest.h>

namespace {

pdf::CharStyle style_of(float size, bool bold = false, float spacing = 0) {
    pdf::CharStyle s;
    s.size = size;
    s.bold = bold;
    s.letter_spacing = spacing;
    return s;
}

TEST(HelveticaAdvance, MeasuresEveryWinAnsiCodeWithTheCoreMetrics) {
    struct Case {
        char32_t c;
        bool bold;
        float want;  // at size 10
    };
    const Case cases[] = {
        {U'A', false, 6.67f},   {U'A', true, 7.22f},    {0x4E2D, false, 5.56f}, {0x4E2D, true, 6.11f},
        {U'\'', false, 1.91f},  {U'\'', true, 2.38f},   {U'`', false, 3.33f},   {U' ', false, 2.78f},
        {0x0153, false, 9.44f}, {0x0152, false, 10.0f}, {0x00C9, false, 6.67f}, {0x00C7, false, 7.22f},
        {0x00E7, false, 5.0f},  {0x2019, false, 2.22f}, {0x2022, true, 3.5f},   {0x2013, false, 5.56f},
        {0x2014, true, 10.0f},  {0x00AD, false, 3.33f}, {0x20AC, false, 5.56f}, {0x00E9, true, 5.56f},
        {0x00A0, false, 2.78f}, {0x2212, false, 5.56f}, {U'\n', false, 5.56f},  {0x007F, false, 5.56f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_NEAR(richtext::helvetica_advance(c.c, style_of(10, c.bold)), c.want, 1e-4);
    }
}

TEST(HelveticaAdvance, MeasuresCharactersAsTheirStandardFontForm) {
    struct Case {
        char32_t c;
        float want;  // at size 10 with 0.5 letter spacing per written character
    };
    const Case cases[] = {
        {0x2010, 3.33f + 0.5f},               // hyphen written as hyphen-minus
        {0x2012, 5.56f + 0.5f},               // figure dash written as the en dash
        {0x2015, 10.0f + 0.5f},               // horizontal bar written as the em dash
        {0x2009, 2.78f + 0.5f},               // thin space written as the no-break space
        {0x200B, 0.0f},                       // nothing written, nothing measured
        {0xFB03, 2.78f * 2 + 2.22f + 1.5f},   // "ffi" as three letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_NEAR(richtext::helvetica_advance(c.c, style_of(10, false, 0.5f)), c.want, 1e-4);
    }
}

}  // namespace
