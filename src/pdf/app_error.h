#pragma once
// The one error value of the program. Every fallible operation returns its result or an AppError
// (through pdf::Result); nothing is reported by unwinding across a module boundary.

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace pdf {

class AppError {
public:
    enum class Kind {
        Message,      // a French sentence of the program's own
        Context,      // a short context phrase over the error that caused it
        FileSystem,   // taken over from the file system
        Engine,       // taken over from the PDF engine
        ObjectModel,  // taken over from the PDF object-model reader and writer
    };

    // A fixed or already formatted message.
    static AppError message(std::string text);

    // A formatted message; `{}` placeholders as in the program's message texts.
    template <typename... Args>
    static AppError format(fmt::format_string<Args...> pattern, Args&&... args) {
        return message(fmt::format(pattern, std::forward<Args>(args)...));
    }

    // A context phrase wrapped around the error that caused it.
    static AppError context(std::string phrase, AppError cause);

    static AppError from_file_system(std::error_code code);
    static AppError from_engine(std::string description);
    static AppError from_object_model(std::string description);
    // A failure MuPDF reported: "MuPDF error, code: {}, message: {}".
    static AppError from_mupdf(int code, std::string_view message);

    Kind kind() const noexcept;

    // Plain display: the outermost message only (a context shows its phrase, not its cause).
    const std::string& message() const noexcept;

    // Full display: the outermost message, then ": " and each cause's message, innermost last.
    std::string full_message() const;

    // The messages of the chain, outermost first.
    std::vector<std::string_view> chain() const;

    // The error this one wraps, or null.
    const AppError* cause() const noexcept;

    // Copies share the immutable record, so an AppError is never empty, even after a move.
    AppError(const AppError&) = default;
    AppError& operator=(const AppError&) = default;

private:
    struct Record;
    explicit AppError(std::shared_ptr<const Record> record) : record_(std::move(record)) {}
    std::shared_ptr<const Record> record_;
};

template <typename T>
using Result = std::expected<T, AppError>;
using Status = std::expected<void, AppError>;

inline std::unexpected<AppError> fail(AppError error) { return std::unexpected(std::move(error)); }

// French wording of a file-system error code (falls back to the system's own text).
std::string describe_file_system_error(std::error_code code);

}  // namespace pdf
