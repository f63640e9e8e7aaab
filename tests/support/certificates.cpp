#include "support/certificates.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace quarnel::testing {

namespace {

// The openssl command runs with this environment alone, so that no
// OPENSSL_CONF or other variable of the shell changes what it makes.
constexpr const char* kOpenssl = "env -i PATH=/usr/bin:/bin openssl";

// The extensions of the two certificates; the subjects are given on the
// command line.
constexpr const char* kConfig =
    "[req]\n"
    "distinguished_name = subject\n"
    "[subject]\n"
    "[authority]\n"
    "basicConstraints = critical, CA:TRUE\n"
    "keyUsage = critical, keyCertSign, cRLSign\n"
    "subjectKeyIdentifier = hash\n"
    "[server]\n"
    "basicConstraints = CA:FALSE\n"
    "keyUsage = critical, digitalSignature\n"
    "extendedKeyUsage = serverAuth\n"
    "subjectAltName = IP:127.0.0.1\n"
    "authorityKeyIdentifier = keyid\n";

// Runs a shell command in `folder`; its standard output, or nullopt when it fails.
std::optional<std::string> output_of(const std::string& folder, const std::string& command) {
    // Changing into the folder first makes every relative file name in the command resolve there;
    // standard error is dropped, so only standard output is collected.
    const std::string line = "cd '" + folder + "' && " + command + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(line.c_str(), "r"), &::pclose);
    if (!pipe) return std::nullopt;
    std::string out;
    std::array<char, 256> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
    // pclose returns the command's wait status, so a nonzero exit also gives nullopt, not just a
    // failed popen; release keeps unique_ptr from closing the stream a second time.
    if (::pclose(pipe.release()) != 0) return std::nullopt;
    return out;
}

}  // namespace

std::optional<TestCertificates> make_test_certificates(const TempDir& dir) {
    dir.write("openssl.cnf", kConfig);
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -config openssl.cnf";
    // The order is required: signing reads authority.pem, authority.key and server.csr, which the
    // first two commands write.
    const std::string commands[] = {
        std::string(kOpenssl) + " req -x509 -days 2" + key +
            " -extensions authority -subj '/CN=quarnel test authority' -keyout authority.key -out authority.pem",
        std::string(kOpenssl) + " req -new" + key + " -subj '/CN=127.0.0.1' -keyout server.key -out server.csr",
        std::string(kOpenssl) + " x509 -req -days 2 -in server.csr -CA authority.pem -CAkey authority.key" +
            " -CAcreateserial -extfile openssl.cnf -extensions server -out server.pem",
    };
    for (const std::string& command : commands) {
        if (!output_of(dir.path(), command)) return std::nullopt;
    }
    const auto hash = output_of(dir.path(), std::string(kOpenssl) + " x509 -hash -noout -in authority.pem");
    // The hash output ends in a newline; fewer than two bytes cannot hold a hash and its newline.
    if (!hash || hash->size() < 2) return std::nullopt;
    const std::string folder = dir.path("authority");
    std::error_code failed;
    std::filesystem::create_directory(folder, failed);
    // The name is the output up to its first newline plus ".0", e.g. "ab12cd34.0".
    std::filesystem::copy_file(dir.path("authority.pem"), folder + "/" + hash->substr(0, hash->find('\n')) + ".0",
                               failed);
    // Only the copy's outcome decides here, because copy_file clears the shared error code when it
    // succeeds.
    if (failed) return std::nullopt;
    return TestCertificates{folder, dir.path("server.pem"), dir.path("server.key")};
}

std::string trusting_only(const TestCertificates& certificates) {
    return "/usr/bin/mount --bind '" + certificates.authority_folder + "' /etc/ssl/certs";
}

}  // namespace quarnel::testing
