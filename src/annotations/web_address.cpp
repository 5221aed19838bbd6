#include "annotations/web_address.h"

#include <array>
#include <optional>

#include "pdf/unicode_space.h"
#include "platform/open_url.h"
#include "platform/utf8.h"

namespace pdf {

namespace {

constexpr std::array<std::string_view, 3> kAllowedSchemes{"http", "https", "mailto"};

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The scheme of an address, lower-cased, or nothing. "exemple.fr:8080/x" has none: a name
// followed by a port is a host.
std::optional<std::string> scheme_of(std::string_view address) {
    if (address.empty() || !is_alpha(address[0])) return std::nullopt;
    std::size_t i = 1;
    while (i < address.size() && (is_alpha(address[i]) || is_digit(address[i]) || address[i] == '+' ||
                                  address[i] == '-' || address[i] == '.')) {
        ++i;
    }
    if (i == address.size() || address[i] != ':') return std::nullopt;
    std::size_t digits = i + 1;
    while (digits < address.size() && is_digit(address[digits])) ++digits;
    const bool port = digits > i + 1 && (digits == address.size() || address[digits] == '/' ||
                                         address[digits] == '?' || address[digits] == '#');
    if (port) return std::nullopt;
    std::string scheme;
    for (char c : address.substr(0, i)) scheme += lower(c);
    return scheme;
}

// Bytes a URI cannot carry as they are: controls, the blank and everything beyond ASCII.
std::string percent_encoded(std::string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

pdf::AppError refused_scheme() {
    return pdf::AppError::message("Seules les adresses web http, https et mailto sont acceptées.");
}

Result<std::string> web_address(std::string_view trimmed) {
    auto scheme = scheme_of(trimmed);
    if (!scheme) return percent_encoded("https://" + std::string(trimmed));
    for (std::string_view allowed : kAllowedSchemes) {
        if (*scheme == allowed) return percent_encoded(trimmed);
    }
    return fail(refused_scheme());
}

Result<LinkOpening> open_web_address(std::string_view stored) {
    const std::string_view trimmed = trim_unicode_space(stored);
    // A file's address without a scheme could name a local file for the opener: never pass it bare.
    auto address = web_address(trimmed);
    if (!address || trimmed.empty()) return LinkOpening::Refused;
    if (auto opened = platform::open_url(*address); !opened) {
        return fail(pdf::AppError::context("ouverture du lien", pdf::AppError::from_file_system(opened.error())));
    }
    return LinkOpening::Opened;
}

}  // namespace pdf
