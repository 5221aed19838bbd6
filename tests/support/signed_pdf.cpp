/*
 * Makes signed two-page PDF files with command line tools and asks other tools what they think of
 * a file. One maker writes the PDF itself with blank room for the signature, has openssl sign the
 * bytes around that room and fills it in; the other hands a pdflatex document to pdfsig. Both
 * leave their working files in the caller's folder and give nothing when a step fails. The two
 * checkers send a tool's output to a text file beside the PDF and read it back.
 */
#include "support/signed_pdf.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "support/damaged_pdf.h"

namespace test {

namespace {

// Two digits a byte, so there is room for a DER signature of 4096 bytes.
constexpr std::size_t kSignatureRoom = 8192;  // hexadecimal digits kept for the signature
// Each offset has ten digits, so the real numbers can overwrite the zeros without moving any byte
// behind them.
constexpr const char* kByteRangeRoom = "/ByteRange [0 0000000000 0000000000 0000000000]";

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A file that cannot be opened reads as an empty string, which both makers take as a failure.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed before the next command reads it.
void write_all(const std::filesystem::path& path, std::string_view data) {
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace

// The order is fixed: lay out the file, fill in /ByteRange, sign, then insert the signature.
// /ByteRange lies within the signed bytes, so changing it after signing would invalidate the
// signature.
std::optional<pdf::Bytes> signed_pdf(const std::filesystem::path& dir) {
    const std::string key = (dir / "key.pem").string();
    const std::string certificate = (dir / "cert.pem").string();
    // -nodes leaves the key unencrypted, so openssl does not stop to ask for a passphrase.
    if (!run(fmt::format("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Signataire de test' "
                         "-keyout '{}' -out '{}'",
                         key, certificate))) {
        return std::nullopt;
    }
    const std::string page = "<< /Type /Page /Parent 3 0 R /Contents {} 0 R{} >>";
    // The references count on these strings being objects 1, 2, 3 and so on in this order: the
    // page tree is third, hence 3 0 R, and the signature seventh. A /Length of 38 is the 37
    // characters of the text line plus its line break.
    const pdf::Bytes unsigned_file = raw_pdf({
        "<< /Type /Catalog /Pages 3 0 R /AcroForm << /Fields [ 6 0 R ] /SigFlags 3 >> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Pages /Kids [ 4 0 R 5 0 R ] /Count 2 /MediaBox [ 0 0 595 842 ] /Resources << /Font << /F1 2 0 R >> >> >>",
        fmt::format(fmt::runtime(page), 8, " /Annots [ 6 0 R ]"),
        fmt::format(fmt::runtime(page), 9, ""),
        "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /Rect [ 0 0 0 0 ] /F 132 /P 4 0 R /V 7 0 R >>",
        fmt::format("<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached {} /Contents <{}> "
                    "/M (D:20240101000000Z) >>",
                    kByteRangeRoom, std::string(kSignatureRoom, '0')),
        "<< /Length 38 >>\nstream\nBT /F1 24 Tf 72 720 Td (Page 1) Tj ET\nendstream",
        "<< /Length 38 >>\nstream\nBT /F1 24 Tf 72 720 Td (Page 2) Tj ET\nendstream",
    });
    std::string file(unsigned_file.begin(), unsigned_file.end());
    // The zeros tell the signature's /Contents from the pages' references of the same name. With
    // '<' at 1000, the 8192 digits and two brackets end at 9194, so the signed ranges are bytes 0
    // to 999 and 9194 to the end.
    const std::size_t contents = file.find("/Contents <" + std::string(16, '0')) + 10;  // at '<'
    const std::size_t after = contents + kSignatureRoom + 2;                            // after '>'
    const std::string byte_range =
        fmt::format("/ByteRange [0 {:010} {:010} {:010}]", contents, after, file.size() - after);
    file.replace(file.find(kByteRangeRoom), byte_range.size(), byte_range);

    const std::filesystem::path signed_part = dir / "signed-part.bin";
    const std::filesystem::path signature = dir / "signature.der";
    write_all(signed_part, file.substr(0, contents) + file.substr(after));
    // -binary keeps openssl from translating line ends, which would change the signed bytes;
    // -noattr signs the content directly, without signed attributes.
    if (!run(fmt::format("openssl cms -sign -binary -noattr -outform DER -in '{}' -signer '{}' -inkey '{}' -out '{}'",
                         signed_part.string(), certificate, key, signature.string()))) {
        return std::nullopt;
    }
    const std::string der = read_all(signature);
    // A longer signature would run over the closing '>' and the signed bytes after it.
    if (der.empty() || der.size() * 2 > kSignatureRoom) return std::nullopt;
    std::string hex;
    for (unsigned char c : der) hex += fmt::format("{:02X}", c);
    // Digits the signature does not need stay '0', so the offsets remain right.
    file.replace(contents + 1, hex.size(), hex);
    return pdf::Bytes(file.begin(), file.end());
}

std::optional<pdf::Bytes> pdfsig_signed_pdf(const std::filesystem::path& dir) {
    const std::filesystem::path nss = dir / "nss";
    std::filesystem::create_directories(nss);
    write_all(dir / "signe.tex",
              "\\documentclass{article}\\pagestyle{empty}\\begin{document}Page 1\\newpage Page 2\\end{document}\n");
    // The commands change into this folder, yet pdfsig gets the NSS path as it stands, so dir has
    // to be absolute.
    const std::string d = dir.string();
    // Each step uses what earlier ones made, and the first failure skips the rest. The name given
    // to the PKCS#12 file is the nickname pdfsig looks up in the database.
    const bool made =
        run(fmt::format("cd '{}' && pdflatex -interaction=batchmode signe.tex", d)) &&
        run(fmt::format("cd '{}' && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Signataire de test' "
                        "-keyout cle.pem -out cert.pem",
                        d)) &&
        run(fmt::format("cd '{}' && openssl pkcs12 -export -inkey cle.pem -in cert.pem -name signataire -out cert.p12 "
                        "-passout pass:",
                        d)) &&
        run(fmt::format("certutil -N -d '{}' --empty-password", nss.string())) &&
        run(fmt::format("pk12util -i '{}/cert.p12' -d '{}' -W ''", d, nss.string())) &&
        run(fmt::format("cd '{}' && pdfsig -nssdir '{}' -add-signature -nick signataire signe.pdf signe-signe.pdf", d,
                        nss.string()));
    if (!made) return std::nullopt;
    const std::string file = read_all(dir / "signe-signe.pdf");
    if (file.empty()) return std::nullopt;
    return pdf::Bytes(file.begin(), file.end());
}

std::string pdfsig_validation(const std::filesystem::path& file) {
    const std::filesystem::path out = file.parent_path() / "pdfsig.txt";
    std::system(fmt::format("pdfsig -nocert '{}' > '{}' 2>&1", file.string(), out.string()).c_str());
    const std::string report = read_all(out);
    const std::string label = "Signature Validation: ";
    const std::size_t at = report.find(label);
    // Without the label the whole output is returned, so a failed comparison shows what pdfsig
    // said.
    if (at == std::string::npos) return report;
    return report.substr(at + label.size(), report.find('\n', at) - at - label.size());
}

std::string qpdf_check_problems(const std::filesystem::path& file) {
    const std::filesystem::path out = file.parent_path() / "qpdf-check.txt";
    const int status = std::system(fmt::format("qpdf --check '{}' > '{}' 2>&1", file.string(), out.string()).c_str());
    const std::string report = read_all(out);
    // A non-zero status gives the full report; otherwise just the lines with WARNING are kept, and
    // qpdf's ordinary messages do not count as problems.
    if (status != 0) return report;
    std::string problems;
    std::size_t start = 0;
    for (std::size_t end = report.find('\n'); end != std::string::npos; start = end + 1, end = report.find('\n', start)) {
        const std::string line = report.substr(start, end - start);
        if (line.find("WARNING") != std::string::npos) problems += line + "\n";
    }
    return problems;
}

}  // namespace test
