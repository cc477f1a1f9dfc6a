#pragma once
// TLS for the HTTP client: the process-wide context, and the remembered
// fingerprints of devices' self-signed certificates (trust on first use).
#include <boost/asio/ssl/context.hpp>

#include <map>
#include <mutex>
#include <string>

namespace bv {

class cert_store
{
public:
    static cert_store& instance();
    // Loads the fingerprints kept at `path` and saves new ones there; an empty
    // path keeps them in memory only. False when the file exists but cannot be read.
    bool set_path(const std::string& path);
    // `peer` is "host:port", `fingerprint` the lower-case hex SHA-256 of the DER
    // certificate. True when it is the remembered one, or when `peer` is new
    // (then it is remembered); false for a changed certificate.
    bool check_or_remember(const std::string& peer, const std::string& fingerprint);
    // Every pin of this process goes (tests, bvnet::testing::ForgetCertPinsInMemory).
    void forget_all_in_memory();

private:
    bool save_locked() const;
    std::mutex mutex_;
    std::map<std::string, std::string> peers_;
    std::string path_;
};

// TLS 1.2 client context with the system's trusted roots; the handshake itself
// does not refuse a certificate, the client decides after it.
boost::asio::ssl::context& ssl_context_g();

// Prepares an SSL object for `host`: SNI for names, and the name or address the
// certificate must carry.
void prepare_peer_check(SSL* ssl, const std::string& host);

enum class peer_check { ok, verify_failed, changed };
// After the handshake: without `trust_on_first_use` the chain must verify for the
// host; with it (a device) the certificate's fingerprint decides, chain or not.
peer_check check_peer(SSL* ssl, const std::string& host, int port, bool trust_on_first_use, std::string& detail);

}  // namespace bv
