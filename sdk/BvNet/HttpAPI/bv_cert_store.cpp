/*
 * Decides whether a TLS peer is accepted, either by the usual chain and name verification or by a
 * certificate fingerprint remembered at first contact. The shared context lets handshakes finish
 * whatever verification says, so the verdict comes from check_peer: prepare_peer_check has to run
 * before the handshake and check_peer after it, before the connection is used. Fingerprints live
 * in a map behind one mutex and, once a path is set, in a text file rewritten at each new peer.
 */
#include "bv_cert_store.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"

#include <boost/asio/ip/address.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace bv {

namespace {
// A SHA-256 digest of 32 bytes gives 64 digits. Only lower case passes, since check_peer writes
// lower case and fingerprints are compared as plain strings.
bool IsFingerprint(const std::string& s)
{
    if (s.size() != 64)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool IsAddress(const std::string& host)
{
    boost::system::error_code ec;
    boost::asio::ip::make_address(host, ec);
    return !ec;
}
}  // namespace

cert_store& cert_store::instance()
{
    static cert_store store;
    return store;
}

// An empty path keeps the list in memory only. Entries are merged: emplace leaves a known peer as
// it is, so memory wins over the file and the first of two lines for one peer wins. Malformed
// lines are skipped.
bool cert_store::set_path(const std::string& path)
{
    std::lock_guard<std::mutex> lk(mutex_);
    path_ = path;
    if (path.empty())
        return true;
    std::ifstream in(path);
    if (!in)
        return errno == ENOENT;  // nothing remembered yet
    std::string line;
    size_t lines = 0;
    while (std::getline(in, line) && ++lines < 100000) {
        std::istringstream ls(line);
        std::string peer, fp;
        if (ls >> peer >> fp && IsFingerprint(fp) && peer.size() < 300)
            peers_.emplace(peer, fp);
    }
    return true;
}

// The caller holds mutex_. The whole list is written each time.
bool cert_store::save_locked() const
{
    if (path_.empty())
        return true;
    std::string text;
    for (const auto& p : peers_)
        text += p.first + ' ' + p.second + '\n';
    // Written beside the list and renamed over it, readable by this user only.
    const std::string tmp = path_ + ".tmp";
    // The mode given to open applies only to a file it creates; the fchmod covers a temporary file
    // left from before.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text or be interrupted by a signal, so the loop
        // continues from done.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // Synced before the rename, so that a crash does not leave the list's name on a file whose
    // data never reached the disk.
    const bool written = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// False means a known peer showed another fingerprint; the remembered one stays. An unknown peer
// is stored and accepted.
bool cert_store::check_or_remember(const std::string& peer, const std::string& fingerprint)
{
    std::lock_guard<std::mutex> lk(mutex_);
    auto it = peers_.find(peer);
    if (it != peers_.end())
        return it->second == fingerprint;
    peers_.emplace(peer, fingerprint);
    save_locked();
    return true;
}

// The file is left alone, so set_path can load the entries again.
void cert_store::forget_all_in_memory()
{
    std::lock_guard<std::mutex> lk(mutex_);
    peers_.clear();
}

boost::asio::ssl::context& ssl_context_g()
{
    // Built once, on first use, and never freed, so connections still open at exit keep a valid
    // context.
    static boost::asio::ssl::context* ctx = [] {
        auto* c = new boost::asio::ssl::context(boost::asio::ssl::context::tls_client);
        SSL_CTX_set_min_proto_version(c->native_handle(), TLS1_2_VERSION);
        SSL_CTX_set_max_proto_version(c->native_handle(), TLS1_2_VERSION);
        c->set_options(boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_sslv3);
        c->set_default_verify_paths();
        // The handshake does not fail on a bad chain, but the result is still recorded for
        // SSL_get_verify_result.
        c->set_verify_mode(boost::asio::ssl::verify_none);
        return c;
    }();
    return *ctx;
}

void prepare_peer_check(SSL* ssl, const std::string& host)
{
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // An address is matched against the certificate's IP entries and gets no server name
    // extension, which is defined for host names only.
    if (IsAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl, host.c_str());
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    }
}

peer_check check_peer(SSL* ssl, const std::string& host, int port, bool trust_on_first_use, std::string& detail)
{
    X509* cert = SSL_get0_peer_certificate(ssl);
    // Has to come first: OpenSSL reports X509_V_OK when the peer sent no certificate at all.
    if (!cert) {
        detail = "no certificate";
        return peer_check::verify_failed;
    }
    const long verify = SSL_get_verify_result(ssl);
    if (!trust_on_first_use) {
        if (verify == X509_V_OK)
            return peer_check::ok;
        detail = X509_verify_cert_error_string(verify);
        return peer_check::verify_failed;
    }
    // A device is known by its pin, whatever its chain says: a certificate that another
    // party got issued for the same address must not replace the remembered one.
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (X509_digest(cert, EVP_sha256(), md, &len) != 1)
        return peer_check::verify_failed;
    static const char kHex[] = "0123456789abcdef";
    std::string fp;
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: a byte 0x3f becomes "3f".
        fp.push_back(kHex[md[i] >> 4]);
        fp.push_back(kHex[md[i] & 15]);
    }
    // Filled in for a changed certificate too, so the caller can show the new fingerprint.
    detail = fp;
    return cert_store::instance().check_or_remember(host + ":" + std::to_string(port), fp) ? peer_check::ok
                                                                                            : peer_check::changed;
}

}  // namespace bv

namespace bvnet::testing {
void ForgetCertPinsInMemory()
{
    bv::cert_store::instance().forget_all_in_memory();
}
}  // namespace bvnet::testing

// Null means an empty path. Exceptions are held here because they must not cross into C callers.
extern "C" void BvNetSetCertPinFile(const char* path)
{
    try {
        bv::cert_store::instance().set_path(path ? path : "");
    } catch (...) {
    }
}
