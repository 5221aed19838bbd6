// The content walk: the graphics state it follows through q, Q, cm, d, gs and the text state
// operators, the visitor's own state saved with it, and the operator classes walks tell apart.
#include "pdf/content_walk.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "pdf/content_operators.h"

namespace {

// The decoded operations come back by value, so each test owns its vector. Content that does not
// decode throws, which ends the test with the decoder's message instead of reading an empty
// result.
std::vector<pdf::ContentOperation> ops(std::string_view content) {
    auto operations = pdf::decode_content(content);
    if (!operations) throw std::runtime_error(operations.error().full_message());
    return *operations;
}

std::string describe(const pdf::Matrix& m) { return fmt::format("{:g} {:g} {:g} {:g} {:g} {:g}", m.a, m.b, m.c, m.d, m.e, m.f); }

// Each length is followed by a space, so a dash of 3 and 1 with phase 2 reads "[3 1 ] 2" and a
// solid line "[] 0". An item that is not a number would print as -1.
std::string describe(const pdf::DashPattern& dash) {
    std::string lengths;
    for (const pdf::Operand& length : dash.array.items) lengths += fmt::format("{:g} ", length.number().value_or(-1));
    return fmt::format("[{}] {:g}", lengths, dash.phase);
}

// Resources with an ExtGState for each way one can be given.
QPDFObjectHandle resources() {
    // Two entries are wrong on purpose. /BadDash has a string among its dash lengths and a string
    // for its alpha, and /NotADict is an integer where a dictionary belongs.
    return QPDFObjectHandle::parse(
        "<< /ExtGState << /Half << /ca 0.5 >> /Dashed << /D [[4 2] 1] >> /Both << /ca 0.25 /D [[1] 0] >>"
        " /BadDash << /D [[4 (x)] 1] /ca (y) >> /NotADict 3 >> >>");
}

}  // namespace

// The operand matrix of cm applies before the one in force. Under a scale of 2, a shift of 5 5
// lands at 10 10, giving 2 0 0 2 10 10; the quarter turn 0 1 -1 0 then becomes 0 2 -2 0 and the
// shift stays. Each Q must bring back exactly the matrix its q saved.
TEST(ContentWalk, FollowsTheGraphicsStateToEachDraw) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> at_each_do;  // the state the visitor sees at each Do
    };
    // Each state is described as "ctm | dash | fill alpha".
    const Case cases[] = {
        {"q and Q nest",
         "2 0 0 2 0 0 cm /X Do q 1 0 0 1 5 5 cm /X Do q 0 1 -1 0 0 0 cm /X Do Q /X Do Q /X Do",
         {"2 0 0 2 0 0 | [] 0 | 1", "2 0 0 2 10 10 | [] 0 | 1", "0 2 -2 0 10 10 | [] 0 | 1", "2 0 0 2 10 10 | [] 0 | 1",
          "2 0 0 2 0 0 | [] 0 | 1"}},
        {"a Q without its q leaves the state", "2 0 0 2 0 0 cm /Half gs Q /X Do Q Q q Q /X Do",
         {"2 0 0 2 0 0 | [] 0 | 0.5", "2 0 0 2 0 0 | [] 0 | 0.5"}},
        {"cm without six numbers changes nothing", "1 0 0 1 5 (x) cm 1 0 0 1 5 cm /X Do", {"1 0 0 1 0 0 | [] 0 | 1"}},
        {"dash set, saved and restored", "[3 1] 2 d /X Do q [] 0 d /X Do Q /X Do (x) 0 d [1] d /X Do",
         {"1 0 0 1 0 0 | [3 1 ] 2 | 1", "1 0 0 1 0 0 | [] 0 | 1", "1 0 0 1 0 0 | [3 1 ] 2 | 1",
          "1 0 0 1 0 0 | [3 1 ] 2 | 1"}},
        {"ExtGState dash and alpha", "/Dashed gs /X Do q /Both gs /X Do Q /Half gs /X Do",
         {"1 0 0 1 0 0 | [4 2 ] 1 | 1", "1 0 0 1 0 0 | [1 ] 0 | 0.25", "1 0 0 1 0 0 | [4 2 ] 1 | 0.5"}},
        {"ExtGStates that set nothing", "/Half gs /BadDash gs /NotADict gs /Missing gs (Half) gs gs /X Do",
         {"1 0 0 1 0 0 | [] 0 | 0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        // A new walker for each case, since the state it follows would otherwise run on into the
        // next one.
        pdf::ContentWalker<> walker(resources());
        const auto operations = ops(c.content);
        // This visitor returns nothing, so it has no way to stop the walk and run must report that
        // it reached the end.
        EXPECT_TRUE(walker.run(operations, [&](const pdf::ContentOperation& operation, pdf::WalkPoint<>& at) {
            if (operation.op != "Do") return;
            seen.push_back(fmt::format("{} | {} | {:g}", describe(at.graphics.ctm), describe(at.graphics.dash),
                                       at.graphics.fill_alpha));
        }));
        EXPECT_EQ(seen, c.at_each_do);
    }
}

// The text operators act before the visitor sees them and whether or not a text object is open. TD
// also sets the leading to its negated second operand: after 14 TL, 0 -20 TD leaves 20. The double
// quote takes word spacing first, so 5 6 (a) gives Tc 6 and Tw 5; with an operand short it changes
// neither spacing but is still handed on.
TEST(ContentWalk, FollowsTheTextStateAndTextObjects) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> at_each_show;  // "font size | Tc Tw TL | in text" at each Tj, ', " and TJ
    };
    const Case cases[] = {
        {"text state set inside and outside text objects",
         "/F1 12 Tf 2 Tc (a) Tj BT 3 Tw 14 TL (b) Tj 0 -20 TD (c) ' ET (d) Tj",
         {"F1 12 | 2 0 0 | 0", "F1 12 | 2 3 14 | 1", "F1 12 | 2 3 20 | 1", "F1 12 | 2 3 20 | 0"}},
        {"a double quote sets both spacings before it shows", "BT 5 6 (a) \" 7 (b) \" [(c)] TJ ET",
         {"- 0 | 6 5 0 | 1", "- 0 | 6 5 0 | 1", "- 0 | 6 5 0 | 1"}},
        {"q and Q save the text state", "BT /F1 10 Tf 1 Tc q /F2 20 Tf 3 Tc (a) Tj Q (b) Tj ET",
         {"F2 20 | 3 0 0 | 1", "F1 10 | 1 0 0 | 1"}},
        // Readers draw with a standard font when Tf names none of the page's fonts.
        {"Tf without a font name", "BT /F1 10 Tf 12 12 Tf (a) Tj /F2 (x) Tf (b) Tj ET",
         {"- 12 | 0 0 0 | 1", "F2 12 | 0 0 0 | 1"}},
        {"operands that are not numbers change nothing", "BT 1 Tc 2 Tw 3 TL (x) Tc /a Tw TL 0 /b TD (a) Tj ET",
         {"- 0 | 1 2 3 | 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        pdf::ContentWalker<> walker;
        const auto operations = ops(c.content);
        walker.run(operations, [&](const pdf::ContentOperation& operation, pdf::WalkPoint<>& at) {
            // Only the four operators that show text are recorded; the others count through the
            // state they leave for the next show.
            if (operation.op != "Tj" && operation.op != "'" && operation.op != "\"" && operation.op != "TJ") return;
            const pdf::TextState& text = at.graphics.text;
            // A dash stands for no font name, as before the first Tf or after one without a name.
            // The flag in_text is formatted as 1 or 0.
            seen.push_back(fmt::format("{} {:g} | {:g} {:g} {:g} | {:d}", text.font.value_or("-"), text.font_size,
                                       text.char_spacing, text.word_spacing, text.leading, at.in_text));
        });
        EXPECT_EQ(seen, c.at_each_show);
    }
}

// The state is brought up to date before the visitor is called, so BT already counts as inside the
// text object and ET as outside. An inline image arrives as one BI operation, with no ID or EI of
// its own, and the second Q is handed on although nothing is left to restore.
TEST(ContentWalk, HandsEveryOperationOnOnceInOrderInlineImagesWhole) {
    // The space after \x80 also ends the C++ escape; without it the E of EI would be read as a
    // further hex digit.
    const auto operations = ops("q 1 0 0 1 5 5 cm BT /F1 9 Tf BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI ET Q Q 0 0 m S");
    std::vector<std::string> seen;
    pdf::ContentWalker<> walker;
    walker.run(operations, [&](const pdf::ContentOperation& operation, pdf::WalkPoint<>& at) {
        seen.push_back(operation.op + (at.in_text ? " in text" : ""));
        if (operation.op == "BI") {
            // ASSERT leaves only the lambda, which is enough to keep the next line from reading an
            // image that is not there.
            ASSERT_TRUE(operation.image);
            // The data is the one byte between the separators, with neither the space after ID nor
            // the one before EI.
            EXPECT_EQ(operation.image->data, "\x80");
            EXPECT_EQ(describe(at.graphics.ctm), "1 0 0 1 5 5");
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"q", "cm", "BT in text", "Tf in text", "BI in text", "ET", "Q", "Q", "m",
                                              "S"}));
    // The matched Q took the shift of 5 5 away again, and the extra Q left the identity as it was.
    EXPECT_EQ(walker.graphics().ctm, pdf::Matrix{});
}

// A visitor that returns a bool ends the walk with false. The operation it refuses has already
// been seen, so S is recorded and the m after it is not, and run reports false.
TEST(ContentWalk, StopsWhenTheVisitorSaysSo) {
    const auto operations = ops("0 0 m 1 1 l S 2 2 m");
    std::vector<std::string> seen;
    pdf::ContentWalker<> walker;
    const bool finished = walker.run(operations, [&](const pdf::ContentOperation& operation, pdf::WalkPoint<>&) {
        seen.push_back(operation.op);
        return operation.op != "S";
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"m", "l", "S"}));
}

// The start shifts by 1 and cm adds 2, so e is 3. Own counts 1, then 2 inside q; Q puts it back to
// 1 and the third Do makes it 2 again. At the unmatched Q, LeavesState keeps 2 and 3, so the last
// Do gives 3 | 3, while RestoresStart goes back to 0 and 1, giving 1 | 1.
TEST(ContentWalk, SavesTheVisitorsOwnStateWithTheRestAndMayRestoreTheStart) {
    struct Case {
        const char* name;
        pdf::UnmatchedRestore unmatched;
        std::vector<std::string> at_each_do;  // "own count | e of the ctm"
    };
    const Case cases[] = {
        {"a Q without its q leaves the state", pdf::UnmatchedRestore::LeavesState, {"1 | 3", "2 | 3", "2 | 3", "3 | 3"}},
        {"a Q without its q takes the start back", pdf::UnmatchedRestore::RestoresStart,
         {"1 | 3", "2 | 3", "2 | 3", "1 | 1"}},
    };
    // The visitor counts the Do operations it has seen in its own state.
    const auto operations = ops("1 0 0 1 2 0 cm /X Do q /X Do Q /X Do Q /X Do");
    // A start other than the identity lets the test tell a return to the start from a plain reset.
    pdf::GraphicsState start;
    start.ctm = pdf::translation(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        pdf::ContentWalker<int> walker({}, start, c.unmatched);
        walker.run(operations, [&](const pdf::ContentOperation& operation, pdf::WalkPoint<int>& at) {
            if (operation.op != "Do") return;
            // The visitor changes the walker's own copy through the reference, so the count
            // carries over to the next operation until a Q replaces it.
            ++at.own;
            seen.push_back(fmt::format("{} | {:g}", at.own, at.graphics.ctm.e));
        });
        EXPECT_EQ(seen, c.at_each_do);
    }
}

// Walking a vector that is not const gives the visitor operations it may change or move from, in
// place.
TEST(ContentWalk, VisitorsMayTakeTheOperationsOfAVectorTheyOwn) {
    auto operations = ops("q 2 0 0 2 0 0 cm 0 0 m 5 5 l S Q");
    std::vector<pdf::ContentOperation> kept;
    pdf::ContentWalker<> walker;
    walker.run(operations, [&](pdf::ContentOperation& operation, pdf::WalkPoint<>&) {
        if (operation.op == "S") {
            EXPECT_EQ(walker.graphics().ctm, (pdf::Matrix{2, 0, 0, 2, 0, 0}));
        }
        // The operator must be classified before the move, which takes its name away. Only m and l
        // are moved; S, Q and the others stay whole.
        if (pdf::builds_path(operation.op)) kept.push_back(std::move(operation));
    });
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].op, "l");
    // Index 3 is the l, after q, cm and m. Finding it emptied shows that the visitor was given the
    // vector's own element and not a copy.
    EXPECT_TRUE(operations[3].op.empty());  // taken
}

TEST(ContentWalk, ReadsMatricesFromOperandsAndForms) {
    // The operands are copied out here because the vector that ops returns is gone at the end of
    // the statement.
    const auto six = ops("1 2 3 4 5 6 7 cm").front().operands;
    // Operands beyond the sixth are ignored, so the 7 plays no part. Fewer than six, or one that
    // is not a number, give no matrix at all.
    EXPECT_EQ(pdf::matrix_operands(six), (pdf::Matrix{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(pdf::matrix_operands(ops("1 2 3 4 5 cm").front().operands));
    EXPECT_FALSE(pdf::matrix_operands(ops("1 2 3 4 5 /x cm").front().operands));

    struct Case {
        const char* dictionary;
        pdf::Matrix want;
    };
    const Case cases[] = {
        {"<< /Matrix [2 0 0 2 5 -5] >>", {2, 0, 0, 2, 5, -5}},
        {"<< /Matrix [2.5 0 0 2 5 -5] >>", {2.5, 0, 0, 2, 5, -5}},
        {"<< >>", {}},
        {"<< /Matrix [2 0 0 2 5] >>", {}},
        {"<< /Matrix [2 0 0 2 5 5 5] >>", {}},
        {"<< /Matrix [2 0 0 2 5 /x] >>", {}},
        {"<< /Matrix 3 >>", {}},
        {"[1 0 0 1 0 0]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        // A form's /Matrix is held to exactly six numbers: five or seven entries give the
        // identity, unlike the spare operand of cm. So do a missing entry, a value that is not an
        // array and an object that is not a dictionary.
        EXPECT_EQ(pdf::form_matrix(QPDFObjectHandle::parse(c.dictionary)), c.want);
    }
}

// The classes follow what an operator does to the current path. The closing painters s, b and b*
// count as painting and not as building, n ends a path without painting it, and sh paints without
// using a path, so the last two belong to no class.
TEST(ContentOperators, TellPathBuildingClippingAndPaintingApart) {
    struct Case {
        const char* op;
        bool builds, clips, strokes, fills;
    };
    const Case cases[] = {
        {"m", true, false, false, false},  {"l", true, false, false, false},   {"c", true, false, false, false},
        {"v", true, false, false, false},  {"y", true, false, false, false},   {"h", true, false, false, false},
        {"re", true, false, false, false}, {"W", false, true, false, false},   {"W*", false, true, false, false},
        {"S", false, false, true, false},  {"s", false, false, true, false},   {"f", false, false, false, true},
        {"F", false, false, false, true},  {"f*", false, false, false, true},  {"B", false, false, true, true},
        {"B*", false, false, true, true},  {"b", false, false, true, true},    {"b*", false, false, true, true},
        {"n", false, false, false, false}, {"sh", false, false, false, false}, {"Do", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(pdf::builds_path(c.op), c.builds);
        EXPECT_EQ(pdf::clips_path(c.op), c.clips);
        EXPECT_EQ(pdf::strokes_path(c.op), c.strokes);
        EXPECT_EQ(pdf::fills_path(c.op), c.fills);
        // Painting is stroking or filling, so B is in all three classes and W, which only clips,
        // in none of them.
        EXPECT_EQ(pdf::paints_path(c.op), c.strokes || c.fills);
    }
}
