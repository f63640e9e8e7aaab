#pragma once
// Certificates for tests that serve https: a certificate authority made for
// one test, and a certificate for 127.0.0.1 that it signed.

#include <optional>
#include <string>

#include "support/harness.hpp"

namespace quarnel::testing {

struct TestCertificates {
    // A folder that holds the authority's certificate under its subject-hash
    // name ("<hash>.0"), as /etc/ssl/certs holds the trusted ones.
    std::string authority_folder;
    std::string certificate_file;  // the server's, for 127.0.0.1 (PEM)
    std::string key_file;          // its private key (PEM)
};

// Makes them in `dir` with the openssl command; nullopt when that fails (no
// such command here).
std::optional<TestCertificates> make_test_certificates(const TempDir& dir);

// A setup for mount_namespace_launcher under which the program trusts the
// test's authority alone.
std::string trusting_only(const TestCertificates& certificates);

}  // namespace quarnel::testing
