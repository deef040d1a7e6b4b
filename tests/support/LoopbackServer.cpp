#include "tests/support/LoopbackServer.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace ombri::test {

// A fresh P-256 key and a one-hour certificate for 127.0.0.1 signed by itself.
struct LoopbackServer::Credentials {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_EC_gen("P-256"), EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> certificate{X509_new(), X509_free};

  Credentials() {
    if (!key || !certificate) throw std::runtime_error("could not make test credentials");
    X509* cert = certificate.get();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    if (X509_sign(cert, key.get(), EVP_sha256()) == 0) {
      throw std::runtime_error("could not sign the test certificate");
    }
  }
};

// One request per connection: otherwise stopping waits for idle keep-alive connections of
// clients that outlive the server (the process-wide HTTP client) to time out.
LoopbackServer::LoopbackServer(LoopbackScheme scheme) : scheme_(scheme) {
  if (scheme == LoopbackScheme::httpsSelfSigned) {
    credentials_ = std::make_unique<Credentials>();
    server_ = std::make_unique<httplib::SSLServer>(credentials_->certificate.get(),
                                                   credentials_->key.get());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->set_keep_alive_max_count(1);
}

LoopbackServer::~LoopbackServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ < 0) throw std::runtime_error("could not bind a loopback port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only works once the accept loop runs; the port itself already accepts connections.
  while (!server_->is_running()) std::this_thread::yield();
}

std::string LoopbackServer::url(const std::string& path) const {
  const char* scheme = scheme_ == LoopbackScheme::http ? "http" : "https";
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace ombri::test
