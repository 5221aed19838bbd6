// The engine keeps one last error for the whole process: loads failing on several threads at once
// must each be worded from their own load's error, not from whichever load failed last.
#include "pdf/engine.h"

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/engine_document.h"
#include "support/pdf_builder.h"

namespace {

// A one-page file that asks for a user password to open.
pdf::Bytes password_protected_pdf() {
    const pdf::Bytes plain = test::PdfBuilder().page(300, 400).text("Bonjour", 72, 300).bytes();
    QPDF q;
    q.processMemoryFile("clair.pdf", reinterpret_cast<const char*>(plain.data()), plain.size());
    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.setR3EncryptionParametersInsecure("ouvrir", "secret", true, true, true, true, true, true, qpdf_r3p_full);
    writer.write();
    const auto written = writer.getBufferSharedPointer();
    return pdf::Bytes(written->getBuffer(), written->getBuffer() + written->getSize());
}

}  // namespace

TEST(EngineLock, EachFailedLoadIsWordedFromItsOwnErrorWhileOtherThreadsLoad) {
    ASSERT_TRUE(pdf::obtain_engine());
    struct Case {
        std::string name;
        pdf::SharedBytes bytes;
        std::string wording;  // empty: the load succeeds
    };
    const std::vector<Case> cases = {
        {"protégé par un mot de passe", pdf::share(password_protected_pdf()), "mot de passe"},
        {"pas un PDF", pdf::share(pdf::to_bytes("%PDF-1.7\nrien de lisible\n")), "format non reconnu"},
        {"lisible", pdf::share(test::PdfBuilder().page(300, 400).text("Bonjour", 72, 300).bytes()), ""},
    };
    // Enough loads side by side that, with the error read apart from its load, another thread's
    // load falls between the two many times over.
    constexpr int kLoads = 3000;
    std::vector<std::vector<std::string>> wrong(cases.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            threads.emplace_back([&case_ = cases[k], &wrong = wrong[k]] {
                for (int i = 0; i < kLoads; ++i) {
                    auto loaded = pdf::EngineDocument::load(case_.bytes);
                    if (case_.wording.empty()) {
                        if (!loaded) wrong.push_back(loaded.error().full_message());
                    } else if (loaded) {
                        wrong.push_back("chargé");
                    } else if (loaded.error().full_message().find(case_.wording) == std::string::npos) {
                        wrong.push_back(loaded.error().full_message());
                    }
                }
            });
        }
    }
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_TRUE(wrong[k].empty()) << wrong[k].size() << " of " << kLoads << " loads, first: " << wrong[k].front();
    }
}
