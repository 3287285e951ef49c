#pragma once
// The TLS side of the fake web: a test CA made once per test program, and server contexts
// that show a certificate for a host.
#include <openssl/ssl.h>

#include <string>

#include "support/FakeWeb.h"

namespace ts::test::tls {

// A server context whose certificate for host is of the given kind; made once per host and
// kind, kept for the life of the program.
SSL_CTX* ContextFor(const std::string& host, FakeWeb::Certificate certificate);
// The test CA's certificate file (PEM), and a folder holding it under its hash name.
const std::string& CaFile();
const std::string& CaDir();

}  // namespace ts::test::tls
