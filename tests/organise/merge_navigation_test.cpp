// A merge keeps what leads into the pages: bookmarks, named destinations and the links using them.
// Checked on files built in code (a name both sources use, explicit and named link targets, old
// and new named destination forms) and on a hyperref document typeset at test time, read back by
// mutool, pdfinfo and qpdf.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include "organise/documents_building.h"
#include "pdf/file_io.h"
#include "pdf/object_model.h"
#include "platform/child_process.h"
#include "support/outline_builder.h"
#include "support/pdf_builder.h"
#include "support/temp_dir.h"

namespace {

// What a merged file leads to, read with the object model: every bookmark (depth-first, its title,
// depth and page), every named destination's page and every link's page, all as 0-based indices
// of the merged file (-1 when it leads nowhere).
struct Navigation {
    // The defaulted comparison lets whole lists be compared in one EXPECT_EQ, which covers order,
    // depth and target together.
    struct Bookmark {
        std::string title;
        int depth;
        int page;
        bool operator==(const Bookmark&) const = default;
    };
    std::vector<Bookmark> bookmarks;
    std::map<std::string, int> names;
    std::vector<int> links;  // in page order, then /Annots order
    // The /Count of the outline's root, or 0 when there is no outline or no number in it.
    int outline_count = 0;
};

// Resolves all the ways a PDF can name a destination down to a page index. It first numbers the
// pages, then builds small lambdas on top of one another (array to page, any destination to page,
// bookmark or link to page), and finally walks the name tree, the outline and the annotations with
// them.
Navigation navigation_of(const pdf::Bytes& file) {
    Navigation seen;
    auto read = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        // Destinations refer to the page object itself, so pages are looked up by object number
        // and generation.
        std::map<QPDFObjGen, int> index;
        const auto pages = q.getAllPages();
        for (std::size_t i = 0; i < pages.size(); ++i) index[pages[i].getObjGen()] = int(i);
        QPDFObjectHandle root = q.getRoot();
        // Stays empty when the file has no name tree, in which case a destination given as a
        // string leads to -1.
        std::optional<QPDFNameTreeObjectHelper> tree;
        if (root.getKey("/Names").isDictionary() && root.getKey("/Names").getKey("/Dests").isDictionary()) {
            // The last argument turns automatic repair off, so a badly built tree is not put right
            // while the test reads it.
            tree.emplace(root.getKey("/Names").getKey("/Dests"), q, false);
        }
        // Takes an array whose first item is the page, or a dictionary holding that array under
        // /D. An empty array, another type or a page that is not in the document gives -1.
        auto explicit_page = [&](QPDFObjectHandle d) {
            if (d.isDictionary()) d = d.getKey("/D");
            if (!d.isArray() || d.getArrayNItems() == 0) return -1;
            auto found = index.find(d.getArrayItem(0).getObjGen());
            return found == index.end() ? -1 : found->second;
        };
        auto page_of = [&](QPDFObjectHandle d) {
            QPDFObjectHandle value;
            // The type tells the form: a string is looked up in the name tree, a name in the
            // catalog's older /Dests dictionary, and anything else is taken as the destination
            // itself.
            if (d.isString()) return tree && tree->findObject(d.getUTF8Value(), value) ? explicit_page(value) : -1;
            if (d.isName()) return root.getKey("/Dests").isDictionary() ? explicit_page(root.getKey("/Dests").getKey(d.getName())) : -1;
            return explicit_page(d);
        };
        // Bookmarks and links share this rule: /Dest is used when present, otherwise the /D of a
        // /GoTo action. Other kinds of action count as leading nowhere.
        auto target = [&](QPDFObjectHandle holder) {
            if (holder.hasKey("/Dest")) return page_of(holder.getKey("/Dest"));
            QPDFObjectHandle action = holder.getKey("/A");
            return action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo") ? page_of(action.getKey("/D")) : -1;
        };
        if (tree) {
            // Lists the name tree alone. A name that a source had in the older /Dests dictionary
            // appears here only if the merge moved it into the tree.
            for (auto& [key, value] : *tree) seen.names[key] = explicit_page(value);
        }
        QPDFObjectHandle outlines = root.getKey("/Outlines");
        if (outlines.isDictionary()) {
            seen.outline_count = outlines.getKey("/Count").isInteger() ? int(outlines.getKey("/Count").getIntValue()) : 0;
            // A std::function, because the lambda has to call itself. The item is passed by value,
            // so the loop can step along the siblings without changing the caller's handle.
            std::function<void(QPDFObjectHandle, int)> walk = [&](QPDFObjectHandle item, int depth) {
                for (; item.isDictionary(); item = item.getKey("/Next")) {
                    seen.bookmarks.push_back({item.getKey("/Title").getUTF8Value(), depth, target(item)});
                    // Children are visited before the next sibling, which gives the order in which
                    // a reader shows the outline. A missing /First or /Next is no dictionary and
                    // ends the loop.
                    walk(item.getKey("/First"), depth + 1);
                }
            };
            walk(outlines.getKey("/First"), 0);
        }
        for (QPDFObjectHandle page : pages) {
            // A page without /Annots yields no items and so adds no links.
            for (QPDFObjectHandle annotation : page.getKey("/Annots").aitems()) {
                if (annotation.getKey("/Subtype").isNameAndEquals("/Link")) seen.links.push_back(target(annotation));
            }
        }
        return {};
    });
    EXPECT_TRUE(read) << read.error().full_message();
    return seen;
}

// `target` is PDF syntax placed inside the dictionary, for example "/Dest (debut)". It is left
// empty when the caller adds an action afterwards.
QPDFObjectHandle link(QPDF& q, const std::string& target) {
    return q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Rect [10 10 50 30] /Border [0 0 0] " +
                                                         target + " >>"));
}

// Three pages; bookmarks "Un" (page 1, with child "Un-un" on page 3) and "Deux" (page 2); named
// destinations "debut" (page 1, in the name tree) and /ancien (page 3, in the catalog's /Dests);
// page 1 links to "debut" by name, to page 3 by a go-to action with the page itself, to /ancien.
pdf::Bytes first_source() {
    // Bookmarks are given as title, page counted from 0 and children, so {"Un-un", 2} leads to the
    // third page. The function passed along then adds destinations and links to the same file.
    return test::with_outline({{"Un", 0, {{"Un-un", 2, {}}}}, {"Deux", 1, {}}}, [](QPDF& q) {
        auto pages = q.getAllPages();
        QPDFNameTreeObjectHelper tree = QPDFNameTreeObjectHelper::newEmpty(q);
        tree.insert("debut", QPDFObjectHandle::newArray({pages[0], QPDFObjectHandle::newName("/Fit")}));
        q.getRoot().replaceKey("/Names", QPDFObjectHandle::newDictionary({{"/Dests", tree.getObjectHandle()}}));
        q.getRoot().replaceKey("/Dests", QPDFObjectHandle::newDictionary(
                                             {{"/ancien", QPDFObjectHandle::newArray({pages[2], QPDFObjectHandle::newName("/Fit")})}}));
        // The null values leave the horizontal position and the zoom as they are, and 700 sets the
        // height. The array starts with the page object, which a merge has to turn into the copied
        // page.
        QPDFObjectHandle to_page = QPDFObjectHandle::newArray({pages[2], QPDFObjectHandle::newName("/XYZ"), QPDFObjectHandle::newNull(),
                                                              QPDFObjectHandle::newReal(700, 1), QPDFObjectHandle::newNull()});
        QPDFObjectHandle go_to = QPDFObjectHandle::newDictionary({{"/S", QPDFObjectHandle::newName("/GoTo")}, {"/D", to_page}});
        QPDFObjectHandle by_action = link(q, "");
        // Set after parsing, because the action contains a reference to a page object whose number
        // is not known as text.
        by_action.replaceKey("/A", go_to);
        // Three kinds of link in a fixed order: a string name, an explicit page and an old-style
        // name. They lead to indices 0, 2 and 2, the order the tests expect.
        pages[0].replaceKey("/Annots", QPDFObjectHandle::newArray({link(q, "/Dest (debut)"), by_action, link(q, "/Dest /ancien")}));
    });
}

// Two pages; bookmark "Annexe" (page 2); its own "debut" leads to its page 2, and its page 1
// links there by name.
pdf::Bytes second_source() {
    return test::with_outline({{"Annexe", 1, {}}}, [](QPDF& q) {
        auto pages = q.getAllPages();
        QPDFNameTreeObjectHelper tree = QPDFNameTreeObjectHelper::newEmpty(q);
        // The same name as in the first source but for another page, so a merge that kept both
        // unchanged would send one of the links to the wrong place.
        tree.insert("debut", QPDFObjectHandle::newArray({pages[1], QPDFObjectHandle::newName("/Fit")}));
        q.getRoot().replaceKey("/Names", QPDFObjectHandle::newDictionary({{"/Dests", tree.getObjectHandle()}}));
        QPDFObjectHandle go_to = QPDFObjectHandle::parse("<< /S /GoTo /D (debut) >>");
        QPDFObjectHandle by_name = link(q, "");
        // Here the name sits in a go-to action and not in /Dest, so a renamed destination has to
        // be followed inside actions too.
        by_name.replaceKey("/A", go_to);
        pages[0].replaceKey("/Annots", QPDFObjectHandle::newArray({by_name}));
    }, test::PdfBuilder().page(100, 100).page(100, 100).bytes());
}

// Writes sources, merges them and reads the result back. It is also the base of the fixture that
// works with other programs.
class MergeNavigation : public testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const pdf::Bytes& bytes) {
        const auto path = dir_ / name;
        EXPECT_TRUE(pdf::write_file_synced(path, bytes, std::nullopt));
        return path;
    }
    // Problems are reported with EXPECT and the bytes are returned anyway, empty when the file
    // cannot be read, since the function has to return a value.
    pdf::Bytes merge(const std::vector<std::filesystem::path>& sources) {
        const auto destination = dir_ / "fusion.pdf";
        auto merged = organise::merge_files(sources, destination);
        EXPECT_TRUE(merged) << merged.error().full_message();
        return pdf::read_whole_file(destination).value_or(pdf::Bytes{});
    }
    test::TempDir dir_;
};

TEST_F(MergeNavigation, SeveralSourcesKeepTheirBookmarksUnderTheirFileNames) {
    const auto a = write("rapport.pdf", first_source());
    const auto blank = write("vierge.pdf", test::PdfBuilder().page(100, 100).bytes());
    const auto b = write("annexes.pdf", second_source());
    const Navigation seen = navigation_of(merge({a, blank, b}));
    using B = Navigation::Bookmark;
    // The first source takes indices 0 to 2, the blank one 3 and the last 4 and 5, so "Annexe" on
    // its own index 1 becomes 4 + 1 = 5. Each file gets an entry named after it without the
    // extension, leading to its first page, even when it has no bookmarks. Its own bookmarks move
    // one level down.
    EXPECT_EQ(seen.bookmarks, (std::vector<B>{{"rapport", 0, 0},
                                              {"Un", 1, 0},
                                              {"Un-un", 2, 2},
                                              {"Deux", 1, 1},
                                              {"vierge", 0, 3},
                                              {"annexes", 0, 4},
                                              {"Annexe", 1, 5}}));
    // Three file entries and four bookmarks. The count covers all the levels, so the entries are
    // stored as open.
    EXPECT_EQ(seen.outline_count, 7);
    // The second "debut" is renamed, and the link of the second source follows it.
    EXPECT_EQ(seen.names, (std::map<std::string, int>{{"ancien", 2}, {"debut", 0}, {"debut-2", 5}}));
    // The first three links keep their pages because their source comes first. The last one leads
    // to "debut-2" on page 5 and not to the first "debut".
    EXPECT_EQ(seen.links, (std::vector<int>{0, 2, 2, 5}));
}

TEST_F(MergeNavigation, OneSourceKeepsItsOutlineAtTheTop) {
    const auto a = write("rapport.pdf", first_source());
    const Navigation seen = navigation_of(merge({a}));
    using B = Navigation::Bookmark;
    // With a single source there is no entry for the file, so the depths stay as they were in it.
    EXPECT_EQ(seen.bookmarks, (std::vector<B>{{"Un", 0, 0}, {"Un-un", 1, 2}, {"Deux", 0, 1}}));
    EXPECT_EQ(seen.links, (std::vector<int>{0, 2, 2}));
}

TEST_F(MergeNavigation, SourcesWithNothingToCarryGiveTheEnginesFile) {
    const auto a = write("a.pdf", test::PdfBuilder().page(100, 100).bytes());
    // The same path twice counts as two sources. Their entries may share the title "a", since it
    // is destination names that have to be unique, not titles.
    const pdf::Bytes merged = merge({a, a});
    ASSERT_FALSE(merged.empty());
    // Two sources still get an entry each, leading to their first pages.
    using B = Navigation::Bookmark;
    EXPECT_EQ(navigation_of(merged).bookmarks, (std::vector<B>{{"a", 0, 0}, {"a", 0, 1}}));
    const auto single = merge({a});
    // One source without bookmarks, names or links gives a plain file: the header is the usual one
    // and no outline is added.
    EXPECT_EQ(std::string(single.begin(), single.begin() + 8), "%PDF-1.7");
    EXPECT_TRUE(navigation_of(single).bookmarks.empty());
}

// ---- Real files, other readers ----------------------------------------------------------------

constexpr const char* kManual = R"(\documentclass{article}
\usepackage{hyperref}
\begin{document}
\tableofcontents
\section{Introduction}\label{intro} See section~\ref{usage} and page~\pageref{last}.
\subsection{Goals} Text.
\subsection{Scope} Text.
\newpage
\section{Usage}\label{usage} Back to \hyperlink{page.1}{the start}; see~\ref{intro}.
\subsection{Options} Text.
\newpage
\section{Reference}\label{last} The end, see~\ref{usage}.
\end{document}
)";

// A second hyperref document, so that generated names clash: hyperref names anchors after page and
// section numbers, which start again at 1 in each file.
constexpr const char* kLetter = R"(\documentclass{article}
\usepackage{hyperref}
\begin{document}
\section{Lettre} Voir~\ref{suite}.
\newpage
\section{Suite}\label{suite} Fin.
\end{document}
)";

// Runs the merge on typeset files and asks independent programs what they find in the result.
class MergeWithOtherReaders : public MergeNavigation {
protected:
    void SetUp() override {
        for (const char* tool : {"/usr/bin/pdflatex", "/usr/bin/mutool", "/usr/bin/pdfinfo", "/usr/bin/qpdf"}) {
            // A skip in SetUp also keeps the test body from running, so a machine without one of
            // these programs reports a skip and not a failure.
            if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " missing: run scripts/deps.sh";
        }
    }
    // Runs a program to its end (60 seconds at most); its standard output, and whether it exited 0.
    std::pair<std::string, bool> run(const std::vector<std::string>& arguments) {
        const auto out = dir_ / "sortie.txt";
        // The first argument of timeout is the limit, and the program with its own arguments
        // follows. When the limit is reached, timeout exits with a code other than 0, so a hung
        // program comes back as false.
        std::vector<std::string> rest = {"60"};
        rest.insert(rest.end(), arguments.begin(), arguments.end());
        platform::SpawnOptions options;
        // With no input to read, a program that asks a question cannot wait for an answer.
        options.null_input = true;
        options.output_file = out;
        options.error_file = dir_ / "erreurs.txt";
        // Lets pdflatex find its source by bare name and leave the PDF in the temporary folder.
        options.working_folder = dir_.path();
        auto child = platform::ChildProcess::spawn("/usr/bin/timeout", rest, options);
        if (!child) return {"", false};
        // The output is read after the program has ended, when it is complete. The same file is
        // used by each run, so the text has to be taken before the next one.
        auto status = child->wait();
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The exit code has a meaning only if the program ended by itself, so that is tested
        // first. A program killed by a signal counts as failed.
        return {text, status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0};
    }
    std::filesystem::path typeset(const std::string& stem, const char* source) {
        // The stream is a temporary that closes at the end of this statement, so the source is
        // fully written before pdflatex opens it.
        std::ofstream(dir_ / (stem + ".tex")) << source;
        for (int pass = 0; pass < 2; ++pass) {  // the second pass writes the table of contents
            // The first pass records the labels and headings in auxiliary files. The next one
            // reads them, which is also what makes the cross-references resolve.
            EXPECT_TRUE(run({"/usr/bin/pdflatex", "-no-shell-escape", "-interaction=batchmode", stem + ".tex"}).second);
        }
        return dir_ / (stem + ".pdf");
    }
    std::size_t outline_entries(const std::filesystem::path& file) {
        auto [text, ok] = run({"/usr/bin/mutool", "show", file.string(), "outline"});
        EXPECT_TRUE(ok);
        // mutool prints one line per outline entry, so the line breaks are counted.
        return std::size_t(std::count(text.begin(), text.end(), '\n'));
    }
};

TEST_F(MergeWithOtherReaders, HyperrefFilesKeepEveryBookmarkAndEveryLinkResolves) {
    const auto manual = typeset("manuel", kManual);
    const auto letter = typeset("lettre", kLetter);
    const auto destination = dir_ / "fusion.pdf";
    ASSERT_TRUE(organise::merge_files({manual, letter}, destination));

    // At least the sum and not equal to it, because merging two files adds an entry for each of
    // them.
    EXPECT_GE(outline_entries(destination), outline_entries(manual) + outline_entries(letter));
    auto [dests, listed] = run({"/usr/bin/pdfinfo", "-dests", destination.string()});
    ASSERT_TRUE(listed);
    // Each line of pdfinfo's list ends with the name in quotes.
    std::set<std::string> names;
    // Tied to the end of the line, so an earlier quoted part would not be taken for the name. The
    // group leaves the quotes out.
    const std::regex quoted("\"([^\"]+)\"\\s*$");
    std::istringstream lines(dests);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, quoted)) names.insert(match[1]);
    }
    // Both files name their first page "page.1": the letter's is renamed.
    EXPECT_TRUE(names.contains("page.1"));
    EXPECT_TRUE(names.contains("page.1-2"));
    // Every go-to name of the result's links is one pdfinfo lists.
    auto used = pdf::read_whole_file(destination);
    ASSERT_TRUE(used);
    // Counts the links that were really compared, as the loop would also pass on a file that had
    // lost them all.
    std::size_t checked = 0;
    ASSERT_TRUE(pdf::read_pdf(*used, [&](QPDF& q) -> pdf::Status {
        for (QPDFObjectHandle page : q.getAllPages()) {
            for (QPDFObjectHandle annotation : page.getKey("/Annots").aitems()) {
                QPDFObjectHandle action = annotation.getKey("/A");
                // Goes past annotations without an action, and past those whose destination is not
                // a string, as there is no name to look up.
                if (!action.isDictionary() || !action.getKey("/D").isString()) continue;
                EXPECT_TRUE(names.contains(action.getKey("/D").getUTF8Value())) << action.getKey("/D").getUTF8Value();
                ++checked;
            }
        }
        return {};
    }));
    // Well below what the sources contain: the manual's table of contents links six headings, and
    // the two texts add six references.
    EXPECT_GE(checked, 8u);
    const auto navigation = navigation_of(*used);
    // An index of -1 would mean a link that leads nowhere. The sources contain internal links
    // alone, so none may be negative.
    for (int page : navigation.links) EXPECT_GE(page, 0);
    // qpdf exits with a code other than 0 for warnings as well as for errors, so the merged file
    // has to pass without either.
    EXPECT_TRUE(run({"/usr/bin/qpdf", "--check", destination.string()}).second);
}

}  // namespace
