/*
 * Checks how content operations are listed as drawn objects and how new text takes the place of
 * removed text. Cases are written as content strings, decoded to operations, run through
 * drawn_objects and, for the second test, splice_text, then turned back into text for comparison.
 * The object numbers to remove are positions in the list drawn_objects gives for the same
 * operations.
 */
#include "text/content_splice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Content that does not decode fails the test but gives an empty list, so the remaining cases
// still run.
std::vector<pdf::ContentOperation> ops(const std::string& content) {
    auto decoded = pdf::decode_content(content);
    EXPECT_TRUE(decoded) << content;
    return decoded ? *decoded : std::vector<pdf::ContentOperation>{};
}

// The operations written one per line, as the encoder writes them.
std::string written(const std::vector<pdf::ContentOperation>& operations) {
    auto bytes = pdf::encode_content(operations);
    return bytes ? std::string(pdf::as_chars(*bytes)) : "(not written)";
}

// Expected content goes through the same decoding and encoding as the result, so spacing in the
// cases does not matter.
std::string written(const std::string& content) { return written(ops(content)); }

// Resources: /Im* are images, /Fm* forms, /Sh* shadings; nothing else exists.
std::optional<int> kind(std::string_view category, std::string_view name) {
    if (category == "XObject" && name.starts_with("Im")) return 3;
    if (category == "XObject" && name.starts_with("Fm")) return 5;
    // A name counts only in its own category, which is why /Sh1 Do draws nothing in the cases
    // below while /Sh1 sh does.
    if (category == "Shading" && name.starts_with("Sh")) return 4;
    return std::nullopt;
}

// "type/font size" of each object, as the engine lists them.
std::vector<std::string> objects_of(const std::string& content) {
    std::vector<std::string> out;
    for (const text::DrawnObject& o : text::drawn_objects(ops(content), kind)) {
        out.push_back(std::to_string(o.object.type) + "/" + std::to_string(static_cast<int>(o.object.font_size)));
    }
    return out;
}

TEST(DrawnObjects, CountsWhatTheEngineMakesObjectsOf) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> want;
    };
    // A want entry such as 1/12 is text at size 12; 2 stands for a path, and objects other than
    // text have size 0. In the case of empty strings, just the TJ with (x) and (y) makes an
    // object, one for the whole array. In the path case the clipping rectangle ends in n and the
    // last S has no path left to paint, so two objects remain.
    const Case cases[] = {
        {"text in a font", "BT /F1 12 Tf (a) Tj ET", {"1/12"}},
        {"text before any font shows nothing", "BT (a) Tj /F1 9 Tf (b) Tj ET", {"1/9"}},
        {"empty strings show nothing", "BT /F1 10 Tf () Tj [() -20] TJ [(x) -5 (y)] TJ 0 0 () \" ET", {"1/10"}},
        {"a font set inside q … Q is gone after Q", "q BT /F1 9 Tf ET Q BT (a) Tj ET", {}},
        {"' and \" show", "BT /F1 8 Tf 10 TL (a) ' 1 2 (b) \" ET", {"1/8", "1/8"}},
        {"painted paths, not clipping ones", "0 0 m 9 9 l S 0 0 5 5 re W n 0 0 5 5 re f* n S", {"2/0", "2/0"}},
        {"images, forms and shadings that exist", "/Im1 Do /Fm2 Do /Nothing Do /Sh1 sh /Sh1 Do", {"3/0", "5/0", "4/0"}},
        {"an inline image", "q BI /W 1 /H 1 /BPC 8 /CS /G ID \x7f EI Q", {"3/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(objects_of(c.content), c.want);
    }
}

// The engine's stream of new text, as it writes it after a page whose content leaves the identity.
const std::string kAdded = "q 0 0 0 rg /FXE1 gs q BT 1 0 0 1 72 700 Tm /FXF1 10 Tf (new) Tj ET Q Q";
// The same stream with the text state set back to its defaults after the first q, so spacing,
// scaling, rise or render mode left by the page cannot alter the new text. Being inside q and Q,
// the reset does not reach the text that follows.
const std::string kInserted = "q 0 Tc 0 Tw 100 Tz 0 Ts 0 Tr 0 0 0 rg /FXE1 gs q BT 1 0 0 1 72 700 Tm /FXF1 10 Tf (new) Tj ET Q Q";

TEST(SpliceText, TakesTheTextOutAndPutsTheNewStreamWhereItStood) {
    struct Case {
        const char* name;
        std::string content;
        std::set<std::size_t> removed;
        std::string added;
        std::string want;  // "" when the splice is refused
    };
    // A reopened text object starts with the line position reached so far, so relative moves still
    // land right: 700 - 12 = 688 in the second case, and two steps of 12 TL give -24 in the
    // fourth. Text shown straight after removed glyphs starts where those end, so that splice is
    // refused. Under 2 0 0 2 10 20 cm the new text needs the inverse: the scale is 1 / 2 = 0.5 and
    // the shifts are -10 / 2 = -5 and -20 / 2 = -10.
    const Case cases[] = {
        {"the text's own font goes; the text object is closed for the new text and opened again at the next "
         "line's place",
         "BT /F1 10 Tf 10 10 Td (a) Tj /F2 10 Tf 0 -12 Td (b) Tj ET", {0}, kAdded,
         "BT 10 10 Td ET " + kInserted + " BT 1 0 0 1 10 10 Tm /F2 10 Tf 0 -12 Td (b) Tj ET"},
        {"lines of one text object: the new text comes after the last removed line, before the next",
         "BT /F1 10 Tf 72 700 Td (a) Tj 0 -12 Td (b) Tj 0 -12 Td (c) Tj ET", {0, 1}, kAdded,
         "BT /F1 10 Tf 72 700 Td 0 -12 Td ET " + kInserted + " BT 1 0 0 1 72 688 Tm 0 -12 Td (c) Tj ET"},
        {"a font the other text still uses stays; removed text at the end of its object",
         "BT /F1 10 Tf (a) Tj 0 -12 Td (b) Tj ET", {1}, kAdded, "BT /F1 10 Tf (a) Tj 0 -12 Td ET " + kInserted},
        {"' keeps its move to the next line, \" its spacing too",
         "BT /F1 10 Tf 12 TL (a) ' 1 2 (b) \" (c) ' ET", {0, 1}, kAdded,
         "BT /F1 10 Tf 12 TL T* 1 Tw 2 Tc T* ET " + kInserted + " BT 1 0 0 1 0 -24 Tm (c) ' ET"},
        {"other text placed after the removed glyphs", "BT /F1 10 Tf (a) Tj (b) Tj ET", {0}, kAdded, ""},
        {"a group that drew only the removed text goes",
         "q 0 0 1 rg BT /F1 10 Tf 1 0 0 1 5 5 Tm (a) Tj ET Q BT /F2 9 Tf (b) Tj ET", {0}, kAdded,
         kInserted + " BT /F2 9 Tf (b) Tj ET"},
        {"a group that goes takes its transformation with it",
         "q 2 0 0 2 10 20 cm BT /F1 10 Tf (a) Tj ET Q", {0}, kAdded, kInserted},
        {"under a transformation the new text undoes it",
         "q 2 0 0 2 10 20 cm BT /F1 10 Tf (a) Tj ET 0 0 m 5 5 l S Q", {0}, kAdded,
         "q 2 0 0 2 10 20 cm q 0.5 0 0 0.5 -5 -10 cm 0 Tc 0 Tw 100 Tz 0 Ts 0 Tr 0 0 0 rg /FXE1 gs q BT 1 0 0 1 72 700 "
         "Tm /FXF1 10 Tf (new) Tj ET Q Q 0 0 m 5 5 l S Q"},
        {"text an earlier edit wrote, undoing the page's transformation, is replaced under that transformation",
         "q 1 0 0 1 72 700 cm q 1 0 0 1 -72 -700 cm BT /F1 10 Tf (a) Tj ET Q 0 0 m 5 5 l S Q", {0}, kAdded,
         "q 1 0 0 1 72 700 cm q 1 0 0 1 -72 -700 cm 0 Tc 0 Tw 100 Tz 0 Ts 0 Tr 0 0 0 rg /FXE1 gs q BT 1 0 0 1 72 700 "
         "Tm /FXF1 10 Tf (new) Tj ET Q Q 0 0 m 5 5 l S Q"},
        {"the engine's undoing of the transformation left at the end is replaced",
         "1 0 0 1 0 100 cm BT /F1 10 Tf (a) Tj ET 0 0 m 5 5 l S",
         {0}, "q 1 0 0 1 0 -100 cm BT /FXF1 10 Tf (new) Tj ET Q",
         "1 0 0 1 0 100 cm q 1 0 0 1 0 -100 cm 0 Tc 0 Tw 100 Tz 0 Ts 0 Tr BT /FXF1 10 Tf (new) Tj ET Q 0 0 m 5 5 l S"},
        {"a stream that does not undo the transformation left", "1 0 0 1 0 100 cm BT /F1 10 Tf (a) Tj ET", {0},
         kAdded, ""},
        {"nothing removed: the new text goes last", "0 0 m 5 5 l S", {}, kAdded, "0 0 m 5 5 l S " + kInserted},
        {"an index that is no text", "0 0 m 5 5 l S BT /F1 10 Tf (a) Tj ET", {0}, kAdded, ""},
        {"an index past the objects", "BT /F1 10 Tf (a) Tj ET", {3}, kAdded, ""},
    };
    // When the page content itself leaves a transformation, as with 0 100 here, the added stream
    // has to begin by undoing it. That opening cm is swapped for the one the insertion point
    // needs, and a stream without it is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto operations = ops(c.content);
        const auto spliced =
            text::splice_text(operations, text::drawn_objects(operations, kind), c.removed, ops(c.added));
        if (c.want.empty()) {
            // The message is built only when the expectation fails, that is when there is a result
            // to dereference.
            EXPECT_FALSE(spliced) << written(*spliced);
        } else {
            // An unexpected refusal ends the whole test here, since the next line reads the
            // result.
            ASSERT_TRUE(spliced);
            EXPECT_EQ(written(*spliced), written(c.want));
        }
    }
}

}  // namespace
