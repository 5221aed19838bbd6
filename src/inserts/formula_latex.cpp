/*
 * Decides whether a formula's text may reach TeX and builds the LaTeX source around it.
 * check_latex walks the text once, left to right: control words and environment names must be in
 * fixed lists and the braces must balance, and the first breach ends the walk with its reason.
 * formula_source checks nothing itself: it puts the text, with its decimal commas rewritten,
 * between dollar signs inside a box, so a text that has to keep to the lists must go through
 * check_latex first. The functions share nothing but constant tables.
 */
#include "inserts/formula_latex.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>

#include "annotations/pdf_numbers.h"

namespace formula {

namespace {

// Control words a formula may use. Sorted: looked up with binary search.
constexpr auto kAllowedCommands = [] {
    // to_array takes the length from the list, so a word can be added without keeping a count.
    auto words = std::to_array<std::string_view>({
        // Structures and decorations
        "acute", "bar", "big", "Big", "bigg", "Bigg", "biggl", "Biggl", "biggr", "Biggr", "bigl", "Bigl", "bigr",
        "Bigr", "binom", "boldsymbol", "breve", "cfrac", "check", "dbinom", "ddot", "dddot", "dfrac", "displaystyle",
        "dot", "frac", "grave", "hat", "hline", "left", "limits", "mathbb", "mathbf", "mathcal", "mathfrak",
        "mathit", "mathring", "mathrm", "mathsf", "mathtt", "mbox", "middle", "nolimits", "not", "operatorname",
        "overbrace", "overleftarrow", "overleftrightarrow", "overline", "overrightarrow", "overset", "right",
        "scriptscriptstyle", "scriptstyle", "sqrt", "stackrel", "substack", "tbinom", "text", "textbf", "textit",
        "textmd", "textnormal", "textrm", "textsf", "textstyle", "texttt", "textup", "tfrac", "tilde",
        "underbrace", "underleftarrow", "underline", "underrightarrow", "underset", "vec", "widehat", "widetilde",
        "xleftarrow", "xrightarrow", "begin", "end", "quad", "qquad",
        // Greek
        "alpha", "beta", "gamma", "delta", "epsilon", "varepsilon", "zeta", "eta", "theta", "vartheta", "iota",
        "kappa", "varkappa", "lambda", "mu", "nu", "xi", "pi", "varpi", "rho", "varrho", "sigma", "varsigma", "tau",
        "upsilon", "phi", "varphi", "chi", "psi", "omega", "Gamma", "Delta", "Theta", "Lambda", "Xi", "Pi", "Sigma",
        "Upsilon", "Phi", "Psi", "Omega", "digamma",
        // Large operators and functions
        "sum", "prod", "coprod", "int", "iint", "iiint", "oint", "bigcup", "bigcap", "bigoplus", "bigotimes",
        "bigodot", "biguplus", "bigvee", "bigwedge", "bigsqcup", "lim", "limsup", "liminf", "sup", "inf", "max",
        "min", "sin", "cos", "tan", "cot", "sec", "csc", "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh",
        "coth", "exp", "log", "ln", "lg", "det", "dim", "ker", "hom", "arg", "deg", "gcd", "Pr", "mod", "bmod",
        "pmod",
        // Relations
        "leq", "le", "geq", "ge", "neq", "ne", "equiv", "approx", "sim", "simeq", "cong", "propto", "ll", "gg",
        "subset", "supset", "subseteq", "supseteq", "subsetneq", "supsetneq", "in", "notin", "ni", "mid",
        "parallel", "perp", "prec", "succ", "preceq", "succeq", "doteq", "models", "vdash", "dashv", "asymp",
        "leqslant", "geqslant", "lesssim", "gtrsim", "nleq", "ngeq",
        // Binary operators
        "pm", "mp", "times", "div", "cdot", "ast", "star", "circ", "bullet", "oplus", "ominus", "otimes", "oslash",
        "odot", "cup", "cap", "setminus", "wedge", "vee", "land", "lor", "sqcup", "sqcap", "uplus", "dagger",
        "ddagger", "diamond",
        // Arrows
        "to", "gets", "leftarrow", "rightarrow", "Leftarrow", "Rightarrow", "leftrightarrow", "Leftrightarrow",
        "longleftarrow", "longrightarrow", "Longleftarrow", "Longrightarrow", "longleftrightarrow",
        "Longleftrightarrow", "mapsto", "longmapsto", "uparrow", "downarrow", "Uparrow", "Downarrow",
        "updownarrow", "nearrow", "searrow", "swarrow", "nwarrow", "hookleftarrow", "hookrightarrow",
        "rightleftharpoons", "implies", "impliedby", "iff",
        // Symbols and delimiters
        "infty", "partial", "nabla", "forall", "exists", "nexists", "emptyset", "varnothing", "neg", "lnot",
        "aleph", "hbar", "ell", "wp", "Re", "Im", "angle", "triangle", "square", "top", "bot", "prime", "backslash",
        "ldots", "cdots", "vdots", "ddots", "dots", "therefore", "because", "langle", "rangle", "lfloor", "rfloor",
        "lceil", "rceil", "lvert", "rvert", "lVert", "rVert", "vert", "Vert", "imath", "jmath", "complement",
        "surd", "checkmark", "sharp", "flat", "natural", "clubsuit", "diamondsuit", "heartsuit", "spadesuit",
        "degree", "cdotp", "colon", "lbrace", "rbrace", "lbrack", "rbrack", "circledast", "boxplus",
        "boxtimes"});
    // Sorting inside the constant initialiser lets the list above stay grouped by theme: a new
    // word can go into any group, and binary_search still gets the byte order it relies on,
    // capitals before small letters ("Omega" before "alpha"). A word listed twice would do no
    // harm.
    std::sort(words.begin(), words.end());
    return words;
}();

// Searched from end to end, so the order does not matter, but the count does: one larger than the
// list would leave empty names at the end, and "\begin{}" would then match one of them.
constexpr std::array<std::string_view, 10> kAllowedEnvironments{
    "Bmatrix", "Vmatrix", "aligned", "array", "bmatrix", "cases", "gathered", "matrix", "pmatrix", "vmatrix"};

// ASCII letters alone, the ones that form a control word under TeX's usual rules. std::isalpha
// would depend on the locale.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool allowed_command(std::string_view word) {
    // The whole word has to match: "\alphax" is looked up as "alphax" and refused, although
    // "alpha" is in the list.
    return std::binary_search(kAllowedCommands.begin(), kAllowedCommands.end(), word);
}

// The characters that may follow a backslash alone: spacing, escaped specials, the line break.
bool allowed_control_symbol(char c) {
    // "\(" and "\[", which open mathematics of their own, are not in this set and so are refused,
    // as is a backslash before a newline.
    return std::string_view(",;:! {}|_&%#$\\").find(c) != std::string_view::npos;
}

std::string refused(std::string_view what) { return fmt::format("commande non autorisée : \\{}", what); }

// The environment name in "{name}" at `at` (after \begin or \end), checked; returns the index
// after the closing brace.
std::expected<std::size_t, std::string> read_environment(std::string_view text, std::size_t at) {
    // The brace must follow at once, so "\begin {cases}" is refused. In "\begin{cases}" at the
    // start of a text, `at` is 6, the closing brace is found at 12 and the caller goes on from 13.
    if (at >= text.size() || text[at] != '{') return std::unexpected(std::string("environnement sans nom"));
    const std::size_t close = text.find('}', at);
    if (close == std::string_view::npos) return std::unexpected(std::string("accolades non équilibrées"));
    const std::string_view name = text.substr(at + 1, close - at - 1);
    // An opening brace inside the name needs no test of its own: it becomes part of the name,
    // which then matches no entry.
    if (std::find(kAllowedEnvironments.begin(), kAllowedEnvironments.end(), name) == kAllowedEnvironments.end()) {
        return std::unexpected(fmt::format("environnement non autorisé : {}", name));
    }
    return close + 1;
}

}  // namespace

std::expected<void, std::string> check_latex(std::string_view text) {
    // TeX turns "^^" followed by a code into another character before reading commands:
    // "\^^69nput" is \input. Refused wherever it appears.
    if (text.find("^^") != std::string_view::npos) return std::unexpected(std::string("« ^^ » non autorisé"));
    // Counts the plain braces open so far. Escaped ones ("\{") and those around an environment
    // name are stepped over before they can be counted, so they do not change it.
    int depth = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // The test is made on the unsigned value: where char is signed, the bytes of an accented
        // letter are negative and would be taken for control characters. Tab, newline and carriage
        // return count as blanks and pass.
        if (byte < 0x20 && c != '\n' && c != '\t' && c != '\r') {
            return std::unexpected(std::string("caractère de contrôle non autorisé"));
        }
        // A bare dollar sign would close the mathematics that formula_source opens, and a percent
        // sign would comment out the rest of its line, closing brace included. The escaped forms
        // pass, because the backslash branch below steps over both characters.
        if (c == '$' || c == '%' || c == '#') return std::unexpected(fmt::format("« {} » non autorisé", c));
        if (c == '{') ++depth;
        // Tested at each closing brace and not just at the end: "}{" has a total of zero, yet its
        // first brace would close the box that formula_source puts around the text.
        if (c == '}' && --depth < 0) return std::unexpected(std::string("accolades non équilibrées"));
        if (c != '\\') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return std::unexpected(std::string("« \\ » seul en fin de formule"));
        // A backslash before anything but a letter makes a command of exactly two characters.
        // Stepping over both keeps the second from being read again: in "\\alpha" the pair is a
        // line break and "alpha" is plain text.
        if (!is_letter(text[i + 1])) {
            if (!allowed_control_symbol(text[i + 1])) return std::unexpected(refused(text.substr(i + 1, 1)));
            i += 2;
            continue;
        }
        // Takes the longest run of letters, as TeX does: "\frac12" gives the word "frac", and the
        // digits are left for the next turns of the loop.
        std::size_t end = i + 1;
        while (end < text.size() && is_letter(text[end])) ++end;
        const std::string_view word = text.substr(i + 1, end - i - 1);
        if (!allowed_command(word)) return std::unexpected(refused(word));
        i = end;
        if (word == "begin" || word == "end") {
            // The name is read here because it selects the environment. Whatever follows its
            // brace, such as the column letters of an array, goes back through the loop and meets
            // the same checks as the rest.
            auto after = read_environment(text, i);
            if (!after) return std::unexpected(after.error());
            i = *after;
        }
    }
    // An opening brace left over would take in the closing brace of the box.
    if (depth != 0) return std::unexpected(std::string("accolades non équilibrées"));
    return {};
}

std::string group_decimal_commas(std::string_view latex) {
    std::string out;
    // Room for the text unchanged; each comma rewritten adds two characters, and the string grows
    // if it has to.
    out.reserve(latex.size());
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < latex.size(); ++i) {
        const char c = latex[i];
        // A backslash takes the next character with it: "\," is a thin space, not a comma.
        if (c == '\\' && i + 1 < latex.size()) {
            out += c;
            out += latex[++i];
            continue;
        }
        // The digit after the comma must touch it, while blanks before it are skipped: "3,14"
        // becomes "3{,}14" and "3 ,14" becomes "3 {,}14", but "(1, 2)" is left alone. The look
        // back reads `out`, where the blanks stay in place.
        if (c == ',' && i + 1 < latex.size() && digit(latex[i + 1])) {
            std::size_t before = out.size();
            while (before > 0 && out[before - 1] == ' ') --before;
            if (before > 0 && digit(out[before - 1])) {
                out += "{,}";
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The page size is taken from the box's \wd, \ht and \dp before \box is used, since \box empties
// the register. Two bp more on each side and an origin at 1bp leave the same margin all round.
// Doubled braces are fmt's way of writing one brace.
std::string formula_source(std::string_view latex, float size, pdf::Rgb colour) {
    // The unit in the source is bp, the PDF point of 1/72 inch; TeX's own pt is slightly smaller.
    // The two fallbacks belong together: 18 × 1.2 = 21.6.
    const std::string points = pdf::format_real(size).value_or("18");
    const std::string leading = pdf::format_real(size * 1.2f).value_or("21.6");
    // No standalone class: the page is cropped to the box by hand. \shipout sends the box out at
    // once, so nothing of the article class's page layout reaches the file. The two spaces TeX
    // fixes in points (around fractions, after scripts) are given in em, as they are at 10 pt, so
    // that a formula twice the size is exactly twice as large.
    return fmt::format(
        "\\RequirePackage{{fix-cm}}\n"
        "\\documentclass{{article}}\n"
        "\\usepackage{{amsmath,amssymb}}\n"
        "\\usepackage{{color}}\n"
        "\\begin{{document}}\n"
        "\\newsavebox\\zxformula\n"
        "\\sbox\\zxformula{{\\fontsize{{{}bp}}{{{}bp}}\\selectfont"
        "\\nulldelimiterspace=0.12em\\scriptspace=0.05em"
        "\\color[rgb]{{{:.6f},{:.6f},{:.6f}}}$\\displaystyle {}$}}\n"
        "\\pdfpagewidth=\\dimexpr\\wd\\zxformula+2bp\\relax\n"
        "\\pdfpageheight=\\dimexpr\\ht\\zxformula+\\dp\\zxformula+2bp\\relax\n"
        "\\pdfhorigin=1bp\n"
        "\\pdfvorigin=1bp\n"
        "\\shipout\\hbox{{\\raise\\dp\\zxformula\\box\\zxformula}}\n"
        "\\end{{document}}\n",
        points, leading, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, group_decimal_commas(latex));
}

}  // namespace formula
