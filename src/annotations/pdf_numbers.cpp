#include "annotations/pdf_numbers.h"

#include <charconv>
#include <cmath>

namespace pdf {

std::optional<std::string> format_real(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    value = without_negative_zero(value);
    // Fixed notation with no precision asks for the shortest text that reads back as this float.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc{}) return std::nullopt;
    return std::string(buffer, written.ptr);
}

Result<QPDFObjectHandle> real_object(float value) {
    auto text = format_real(value);
    if (!text) return fail(pdf::AppError::from_object_model("nombre non fini refusé : il ne peut pas être écrit dans le PDF"));
    return QPDFObjectHandle::newReal(*text);
}

}  // namespace pdf
