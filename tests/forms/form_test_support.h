#pragma once
// Reading back what the form operations wrote: the current file of a document parsed by qpdf.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/document.h"

namespace test {

// The share of pixels whose colour channels differ by more than 20 % of the range; `channels` is
// 4 for RGBA, 3 for RGB. Images of different sizes differ entirely.
inline double differing_share(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                              std::size_t channels) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i + channels <= a.size(); i += channels) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 51) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) / double(a.size() / channels);
}

class ParsedFile {
public:
    explicit ParsedFile(const Document& document) : q_(std::make_unique<QPDF>()) {
        auto bytes = document.snapshot();
        if (!bytes) throw std::runtime_error(bytes.error().full_message());
        data_ = std::string((*bytes)->begin(), (*bytes)->end());
        q_->setSuppressWarnings(true);
        q_->processMemoryFile("form", data_.data(), data_.size());
    }
    QPDF& q() { return *q_; }
    QPDFObjectHandle page(std::size_t index = 0) { return q_->getAllPages().at(index); }
    QPDFObjectHandle annotation(std::size_t index, std::size_t page_index = 0) {
        return page(page_index).getKey("/Annots").getArrayItem(static_cast<int>(index));
    }
    // A name's text without the solidus, "" for anything else.
    static std::string name(QPDFObjectHandle value) { return value.isName() ? value.getName().substr(1) : ""; }
    // The page content, all streams decoded and joined.
    std::string content(std::size_t page_index = 0) {
        std::string joined;
        QPDFObjectHandle contents = page(page_index).getKey("/Contents");
        auto add = [&](QPDFObjectHandle stream) {
            auto data = stream.getStreamData(qpdf_dl_generalized);
            joined.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            joined += '\n';
        };
        if (contents.isArray()) {
            for (QPDFObjectHandle stream : contents.aitems()) add(stream);
        } else if (contents.isStream()) {
            add(contents);
        }
        return joined;
    }
    std::string stream_text(QPDFObjectHandle stream) {
        auto data = stream.getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }

private:
    std::unique_ptr<QPDF> q_;
    std::string data_;
};

}  // namespace test
