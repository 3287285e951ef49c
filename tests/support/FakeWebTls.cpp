#include "support/FakeWebTls.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace ts::test::tls {

namespace {

constexpr long kDay = 24 * 60 * 60;

struct Authority {
  EVP_PKEY* key;
  X509* certificate;
};

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string("FakeWeb TLS: cannot make ") + what);
}

void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (!extension || !X509_add_ext(certificate, extension, -1)) Fail("a certificate extension");
  X509_EXTENSION_free(extension);
}

EVP_PKEY* MakeKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) Fail("a key");
  return key;
}

// A CA's own certificate when issuer is null, else a server's certificate for host.
X509* MakeCertificate(EVP_PKEY* key, const std::string& name, const Authority* issuer,
                      long fromDays, long toDays) {
  static long serial = 1;  // under the callers' lock
  X509* certificate = X509_new();
  if (!certificate) Fail("a certificate");
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
  X509_gmtime_adj(X509_getm_notBefore(certificate), fromDays * kDay);
  X509_gmtime_adj(X509_getm_notAfter(certificate), toDays * kDay);
  X509_set_pubkey(certificate, key);
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
  X509* issuerCertificate = issuer ? issuer->certificate : certificate;
  X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));
  AddExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
  if (!issuer) {
    AddExtension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    unsigned char address[16];
    const bool literal = inet_pton(AF_INET, name.c_str(), address) == 1 ||
                         inet_pton(AF_INET6, name.c_str(), address) == 1;
    AddExtension(certificate, issuerCertificate, NID_authority_key_identifier, "keyid:always");
    AddExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, issuerCertificate, NID_key_usage, "critical,digitalSignature");
    AddExtension(certificate, issuerCertificate, NID_ext_key_usage, "serverAuth");
    AddExtension(certificate, issuerCertificate, NID_subject_alt_name,
                 (literal ? "IP:" : "DNS:") + name);
  }
  if (!X509_sign(certificate, issuer ? issuer->key : key, EVP_sha256())) Fail("a signature");
  return certificate;
}

// Everything made here lives as long as the program.
struct Store {
  std::mutex mutex;
  Authority trusted{};
  Authority unknown{};
  EVP_PKEY* serverKey = nullptr;
  QTemporaryDir dir;
  std::string caFile;
  std::string caDir;
  std::map<std::pair<std::string, FakeWeb::Certificate>, SSL_CTX*> contexts;

  Store() {
    trusted.key = MakeKey();
    trusted.certificate = MakeCertificate(trusted.key, "Termscout test CA", nullptr, -1, 365);
    unknown.key = MakeKey();
    unknown.certificate = MakeCertificate(unknown.key, "Unknown test CA", nullptr, -1, 365);
    serverKey = MakeKey();
    caFile = dir.filePath("test-ca.pem").toStdString();
    FILE* file = std::fopen(caFile.c_str(), "w");
    if (!file || !PEM_write_X509(file, trusted.certificate)) Fail("the CA file");
    std::fclose(file);
    // A folder as c_rehash leaves it: the certificate under its subject's hash.
    caDir = dir.filePath("certs").toStdString();
    char hashed[32];
    std::snprintf(hashed, sizeof hashed, "/%08lx.0", X509_subject_name_hash(trusted.certificate));
    if (!QDir().mkpath(QString::fromStdString(caDir)) ||
        !QFile::copy(QString::fromStdString(caFile), QString::fromStdString(caDir + hashed)))
      Fail("the CA folder");
  }

  ~Store() {
    for (const auto& [key, context] : contexts) SSL_CTX_free(context);
    for (const Authority& authority : {trusted, unknown}) {
      X509_free(authority.certificate);
      EVP_PKEY_free(authority.key);
    }
    EVP_PKEY_free(serverKey);
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

SSL_CTX* ContextFor(const std::string& host, FakeWeb::Certificate certificate) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  SSL_CTX*& context = store.contexts[{host, certificate}];
  if (context) return context;
  using Kind = FakeWeb::Certificate;
  const Authority& issuer = certificate == Kind::UnknownIssuer ? store.unknown : store.trusted;
  const std::string name = certificate == Kind::OtherHost ? "other.example" : host;
  const bool expired = certificate == Kind::Expired;
  X509* leaf =
      MakeCertificate(store.serverKey, name, &issuer, expired ? -2 : -1, expired ? -1 : 30);
  context = SSL_CTX_new(TLS_server_method());
  if (!context || SSL_CTX_use_certificate(context, leaf) != 1 ||
      SSL_CTX_use_PrivateKey(context, store.serverKey) != 1)
    Fail("a server context");
  X509_free(leaf);  // the context holds its own reference
  return context;
}

const std::string& CaFile() { return TheStore().caFile; }

const std::string& CaDir() { return TheStore().caDir; }

}  // namespace ts::test::tls
