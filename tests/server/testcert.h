#pragma once
// A self-signed certificate for 127.0.0.1 in `dir` (cert.pem, key.pem), for servers on
// TLS in tests. False with openssl's output in `error`.
#include <filesystem>
#include <string>

#include "programrun.h"

namespace gm::test {

inline bool makeTestCert(const std::filesystem::path& dir, std::string& cert, std::string& key, std::string& error) {
    cert = (dir / "cert.pem").string();
    key = (dir / "key.pem").string();
    // An elliptic-curve key: making an RSA one takes half a second of CPU, and no more is shown.
    return runProgram({{"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                        "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                        "-out", cert}},
                      error) == 0;
}

}  // namespace gm::test
