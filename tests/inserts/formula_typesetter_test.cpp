/*
 * Checks the way from LaTeX text to a typeset formula, first the text functions alone, then the
 * typesetter that runs pdflatex. The tests that expect a PDF or an image need a working pdflatex;
 * others point the options at a path that does not exist or at a shell script. A job is started,
 * then either waited for or polled until it has a result. Failures come back as error strings in
 * std::expected, compared whole or, where the TeX log supplies the end, by prefix.
 */
#include "inserts/formula_typesetter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "inserts/formula_latex.h"
#include "support/temp_dir.h"

namespace {

using formula::FormulaRequest;

TEST(FormulaLatex, RefusesWhatIsNotMathematics) {
    struct Case {
        std::string latex;
        std::string reason;
    };
    // In TeX, ^^69 stands for the letter i, so the second entry would spell \input without showing
    // it. "a}{" has as many closing as opening braces, so counting is not enough: the order
    // matters. Where several things are forbidden, the first in the text is reported, as with the
    // $ ahead of \write18.
    const Case cases[] = {
        {"\\input{/etc/hostname}", "commande non autorisée : \\input"},
        {"\\^^69nput{/etc/hostname}", "« ^^ » non autorisé"},
        {"\\def\\a{\\a}\\a", "commande non autorisée : \\def"},
        {"\\pdfliteral{0 0 m}", "commande non autorisée : \\pdfliteral"},
        {"x % commentaire", "« % » non autorisé"},
        {"\\frac{a}{b", "accolades non équilibrées"},
        {"a}{", "accolades non équilibrées"},
        {"x$ \\write18{ls} $", "« $ » non autorisé"},
        {"\\csname input\\endcsname", "commande non autorisée : \\csname"},
        {"\\begin{verbatim}x\\end{verbatim}", "environnement non autorisé : verbatim"},
        {"\\catcode`\\^=7", "commande non autorisée : \\catcode"},
        {"x\\", "« \\ » seul en fin de formule"},
        {"##1", "« # » non autorisé"},
        {"\\@input", "commande non autorisée : \\@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latex);
        auto checked = formula::check_latex(c.latex);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error(), c.reason);
    }
}

// The last entry holds \%, accepted although a bare % is refused as the start of a comment.
TEST(FormulaLatex, AcceptsTheMathematicsOfEverydayFormulas) {
    const char* accepted[] = {
        "\\frac{a+b}{2} = \\sqrt{x}",
        "\\sum_{i=1}^{n} i^2 = \\frac{n(n+1)(2n+1)}{6}",
        "\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}",
        "f(x) = \\begin{cases} 1 & x > 0 \\\\ 0 & \\text{sinon} \\end{cases}",
        "\\alpha \\to \\infty, \\quad \\hat{x} \\, \\vec{v} \\{ \\}",
        "\\begin{array}{cc} 1 & 2 \\end{array} \\left( \\mathbb{R} \\right) 100\\%",
    };
    for (const char* latex : accepted) {
        SCOPED_TRACE(latex);
        EXPECT_TRUE(formula::check_latex(latex));
    }
}

// TeX sets a comma in mathematics as punctuation, with a space after it; braces remove that space.
// A comma is grouped when a digit follows at once and a digit comes before it, spaces allowed
// between: "2 ,5" changes, "1, 2" does not. The arguments of f(1,2,3) meet the same rule.
TEST(FormulaLatex, GroupsDecimalCommasOnly) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"3,14", "3{,}14"},          {"1 000,5", "1 000{,}5"}, {"x,y", "x,y"},
        {"1, 2", "1, 2"},            {"a\\,1", "a\\,1"},       {"2 ,5", "2 {,}5"},
        {"f(1,2,3)", "f(1{,}2{,}3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(formula::group_decimal_commas(c.in), c.want);
    }
}

// The "! " mark and the line end are left out of the message, and a log without an error gives an
// empty string.
TEST(FormulaLatex, FirstLogErrorIsTheMessageOfTheFirstBangLine) {
    EXPECT_EQ(formula::first_log_error("This is pdfTeX\n! Undefined control sequence.\nl.8 ...\n! Other.\n"),
              "Undefined control sequence.");
    EXPECT_EQ(formula::first_log_error("no error here\n"), "");
}

TEST(FormulaTypesetter, EmptyOrRefusedTextNeverStartsATypesetter) {
    // With this path, any attempt to start the program gives the missing-program message, as the
    // last call shows. The other two errors therefore come from checks made earlier.
    const formula::TypesetterOptions missing{.pdflatex = "/nonexistent/pdflatex"};
    auto empty = formula::compile_to_pdf({" \n\t ", 18, {}}, missing);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "Formule vide.");
    auto refused = formula::compile_to_pdf({"\\input{x}", 18, {}}, missing);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "LaTeX invalide : commande non autorisée : \\input");
    auto no_program = formula::compile_to_pdf({"x", 18, {}}, missing);
    ASSERT_FALSE(no_program);
    EXPECT_EQ(no_program.error(), formula::missing_pdflatex_message());
}

TEST(FormulaTypesetter, SizeFollowsTheTextSize) {
    auto small = formula::compile_to_pdf({"\\frac{a+b}{2}", 18, {0, 0, 0}});
    auto large = formula::compile_to_pdf({"\\frac{a+b}{2}", 36, {0, 0, 0}});
    ASSERT_TRUE(small) << small.error();
    ASSERT_TRUE(large) << large.error();
    // The 1-point margin on each side does not grow with the text.
    EXPECT_NEAR(large->width - 2, 2 * (small->width - 2), 1.0);
    EXPECT_NEAR(large->height - 2, 2 * (small->height - 2), 1.0);
    // Without a minimum width, two formulas reduced to their margins would pass the proportion
    // checks above.
    EXPECT_GT(small->width, 20);
    EXPECT_EQ(std::string(small->bytes.begin(), small->bytes.begin() + 5), "%PDF-");
}

TEST(FormulaTypesetter, PreviewIsTransparentWithInkOfTheRequestedColour) {
    const pdf::Rgb colour{200, 30, 90};
    auto image = formula::render_preview({"\\frac{a+b}{2}", 18, colour}, 2.0f);
    ASSERT_TRUE(image) << image.error();
    // Also keeps `width - 1` from wrapping round in the corner coordinates below.
    ASSERT_GT(image->width, 40u);
    // Rows follow one another at four bytes a pixel, alpha last: in an image 50 wide, pixel (3, 2)
    // starts at byte (2 * 50 + 3) * 4 = 412.
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) { return &image->pixels[(y * image->width + x) * 4]; };
    for (auto [x, y] : {std::pair{0u, 0u}, {image->width - 1, 0u}, {0u, image->height - 1},
                        {image->width - 1, image->height - 1}}) {
        EXPECT_EQ(pixel(x, y)[3], 0);
    }
    std::size_t opaque = 0;
    for (std::uint32_t y = 0; y < image->height; ++y) {
        for (std::uint32_t x = 0; x < image->width; ++x) {
            const std::uint8_t* p = pixel(x, y);
            // Pixels on the edge of a stroke are only partly covered, so the colour is compared on
            // fully opaque ones.
            if (p[3] != 255) continue;
            ++opaque;
            EXPECT_NEAR(p[0], colour.r, 1);
            EXPECT_NEAR(p[1], colour.g, 1);
            EXPECT_NEAR(p[2], colour.b, 1);
        }
    }
    // An image without ink would skip every colour check above and pass.
    EXPECT_GT(opaque, 50u);
}

TEST(FormulaTypesetter, UnknownCommandGivesTheFirstLogError) {
    // \mathscr passes no allow-list check of its own here: it is refused by the list, so use a
    // construct the list accepts but TeX rejects.
    auto result = formula::compile_to_pdf({"\\frac{a}", 18, {}});
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Formule non reconnue : ")) << result.error();
}

// Even with the allow-list out of the way, pdflatex may not read a file outside its folder.
TEST(FormulaTypesetter, SandboxAloneRefusesToReadOutsideFiles) {
    test::TempDir dir;
    const auto secret = dir / "secret.tex";
    std::ofstream(secret) << "SECRETWORD";
    // start_unchecked skips the LaTeX check, so the job does start and the refusal appears only in
    // its result. The prefix tested below is that of a typesetting failure, not of a refused
    // command.
    auto job = formula::TypesetJob::start_unchecked({"\\input{" + secret.string() + "}", 18, {}});
    ASSERT_TRUE(job) << job.error();
    auto result = job->wait();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Formule non reconnue : ")) << result.error();
}

// Signal 0 delivers nothing and only tests whether the group can be signalled. `group` must be
// greater than 1: 0 would mean the caller's own group, and 1 would turn into -1, every process it
// may signal.
bool group_exists(pid_t group) { return ::kill(-group, 0) == 0; }

TEST(FormulaTypesetter, TimeLimitKillsTheWholeGroupAndReapsIt) {
    test::TempDir dir;
    const auto fake = dir / "pdflatex";
    const auto pid_file = dir / "pid";
    // The script records its own pid, then waits on a child that sleeps 30 seconds. Killing the
    // script alone would leave that child running in the group.
    std::ofstream(fake) << "#!/bin/sh\necho $$ > " << pid_file.string() << "\nsleep 30 &\nwait\n";
    ::chmod(fake.c_str(), 0700);
    const auto started = std::chrono::steady_clock::now();
    auto job = formula::TypesetJob::start({"x", 18, {}},
                                          {.pdflatex = fake, .time_limit = std::chrono::milliseconds(300)});
    ASSERT_TRUE(job) << job.error();
    // The outer optional is empty while the job runs; the expected inside holds the PDF or the
    // error. Hence `*result` in the check below, which tests for failure rather than presence.
    std::optional<std::expected<formula::FormulaPdf, std::string>> result;
    while (!(result = job->poll())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Far below the 30 seconds of the sleep, so the job cannot have waited for the script to end
    // by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error(), formula::time_limit_message(std::chrono::milliseconds(300)));
    // The script's pid serves as the group id, which holds because the job makes its child the
    // leader of a new group.
    const pid_t group = std::stoi(test::read_file(pid_file));
    // The orphaned sleep is reaped by init, which may take a moment.
    for (int i = 0; i < 500 && group_exists(group); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(group_exists(group));
    // The result is handed over once; a later poll returns nothing.
    EXPECT_FALSE(job->poll());
}

}  // namespace
