#pragma once
// A two-page PDF signed as Acrobat signs (adbe.pkcs7.detached over a /ByteRange), with a key and
// self-signed certificate that openssl makes for the occasion. Pages show "Page 1" and "Page 2".

#include <filesystem>
#include <optional>

#include "pdf/bytes.h"

namespace test {

// The signed file, or nothing when openssl cannot make the key or the signature. `dir` receives
// openssl's working files.
std::optional<pdf::Bytes> signed_pdf(const std::filesystem::path& dir);

// A two-page pdflatex document ("Page 1", "Page 2"; cross-reference and object streams) signed
// by poppler's pdfsig with a self-signed certificate held in an NSS database made for the
// occasion: a signer we did not write, appending its own kind of update. Nothing when one of the
// tools is missing or fails. `dir` receives the working files.
std::optional<pdf::Bytes> pdfsig_signed_pdf(const std::filesystem::path& dir);

// What pdfsig (poppler) says of the first signature's validation, without checking the
// certificate: "Signature is Valid." for a good one.
std::string pdfsig_validation(const std::filesystem::path& file);

// What `qpdf --check` finds wrong with the file: its warnings and errors, empty when none.
std::string qpdf_check_problems(const std::filesystem::path& file);

}  // namespace test
