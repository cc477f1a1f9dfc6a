#pragma once
// SRP-6a client of one socket: RFC 5054's 1024-bit group with SHA-1, on OpenSSL
// big numbers (OpenSSL 3 deprecates its SRP helpers). Its by-product, the
// premaster secret S, gives the keys of protection modes 2 and 4.
#include <openssl/bn.h>

#include <memory>
#include <string>

namespace bvnet {

struct BnFree {
    void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

class bv_srp6_client
{
public:
    static constexpr size_t kAreaSize = 1024;

    bv_srp6_client();
    ~bv_srp6_client();

    // Starts a handshake: keeps I and P, draws a, computes A; clears the key areas.
    bool init_user_password(const std::string& I, const std::string& P, const std::string& group);
    // The same with a given secret exponent (hex), so that known values can be checked.
    bool init_user_password_with_a(const std::string& I, const std::string& P, const std::string& group,
                                   const std::string& aHex);
    bool get_A(std::string& out) const;
    // Computes u, x, S, M1 and the expected M2 from the device's B and salt texts.
    bool get_M1(const std::string& B, const std::string& salt, std::string& outM1);
    // True only when the device's text equals the expected M2 text; then fills the key areas.
    bool authenticated(const std::string& M2);

    // 32 bytes in mode 4, else the whole area.
    std::string get_key() const;
    void get_key_iv(const uint8_t*& key, const uint8_t*& iv) const { key = m_key; iv = m_iv; }
    void set_mode(int mode) { m_mode = mode; }
    // Tests and fuzz targets only: the key areas as a finished handshake leaves them.
    void set_key_iv(const uint8_t* key, const uint8_t* iv, size_t len);
    int mode() const { return m_mode; }
    const std::string& S_text() const { return m_sText; }

private:
    void Wipe();

    BnPtr m_N, m_g, m_a, m_A, m_S;
    std::string m_I, m_P, m_aText, m_m1Text, m_m2Text, m_sText;
    int m_mode = 0;
    uint8_t m_key[kAreaSize];
    uint8_t m_iv[kAreaSize];
};

// True when the text is a non-empty run of hexadecimal digits.
bool IsHexText(const std::string& t);

}  // namespace bvnet
