#include "srp6/bv_srp6_client.h"

#include "HexText.h"
#include "SrpProof.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace bvnet {

namespace {

// RFC 5054, appendix A, the 1024-bit group.
const char kN1024[] =
    "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576"
    "D674DF7496EA81D3383B4813D692C6E0E0D5D8E250B98BE48E495C1D6089DAD1"
    "5DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
    "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3";

struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

BIGNUM* HashToBn(const std::vector<unsigned char>& data)
{
    unsigned char d[20];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), d, &len, EVP_sha1(), nullptr) != 1)
        return nullptr;
    return BN_bin2bn(d, 20, nullptr);
}

void AppendBn(std::vector<unsigned char>& v, const BIGNUM* n, int padTo)
{
    int len = padTo > 0 ? padTo : BN_num_bytes(n);
    size_t at = v.size();
    v.resize(at + size_t(len));
    BN_bn2binpad(n, v.data() + at, len);
}

BIGNUM* FromHex(const std::string& t)
{
    if (!IsHexText(t))
        return nullptr;
    BIGNUM* b = nullptr;
    if (BN_hex2bn(&b, t.c_str()) != int(t.size())) {
        BN_free(b);
        return nullptr;
    }
    return b;
}

}  // namespace

bool IsHexText(const std::string& t)
{
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return std::isxdigit((unsigned char)c); });
}

bv_srp6_client::bv_srp6_client()
{
    std::memset(m_key, 0, sizeof m_key);
    std::memset(m_iv, 0, sizeof m_iv);
}

bv_srp6_client::~bv_srp6_client() { Wipe(); }

void bv_srp6_client::Wipe()
{
    OPENSSL_cleanse(m_key, sizeof m_key);
    OPENSSL_cleanse(m_iv, sizeof m_iv);
    if (!m_P.empty())
        OPENSSL_cleanse(&m_P[0], m_P.size());
    if (!m_sText.empty())
        OPENSSL_cleanse(&m_sText[0], m_sText.size());
}

bool bv_srp6_client::init_user_password(const std::string& I, const std::string& P, const std::string& group)
{
    return init_user_password_with_a(I, P, group, std::string());
}

bool bv_srp6_client::init_user_password_with_a(const std::string& I, const std::string& P, const std::string& group,
                                           const std::string& aHex)
{
    if (I.empty() || group != "1024")
        return false;
    Wipe();
    m_mode = 0;
    m_S.reset();
    m_sText.clear();
    m_m1Text.clear();
    m_m2Text.clear();
    BIGNUM* n = nullptr;
    if (!BN_hex2bn(&n, kN1024))
        return false;
    m_N.reset(n);
    m_g.reset(BN_new());
    if (!m_g || !BN_set_word(m_g.get(), 2))
        return false;
    m_I = I;
    m_P = P;
    if (!aHex.empty()) {
        m_a.reset(FromHex(aHex));
    } else {
        unsigned char rnd[32];
        if (RAND_bytes(rnd, sizeof rnd) != 1)
            return false;
        m_a.reset(BN_bin2bn(rnd, sizeof rnd, nullptr));
        OPENSSL_cleanse(rnd, sizeof rnd);
    }
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    m_A.reset(BN_new());
    if (!m_a || !ctx || !m_A || !BN_mod_exp(m_A.get(), m_g.get(), m_a.get(), m_N.get(), ctx.get()))
        return false;
    m_aText = BnHex(m_A.get());
    return !m_aText.empty();
}

bool bv_srp6_client::get_A(std::string& out) const
{
    if (m_aText.empty())
        return false;
    out = m_aText;
    return true;
}

bool bv_srp6_client::get_M1(const std::string& Btext, const std::string& saltText, std::string& outM1)
{
    if (!m_A || !m_N)
        return false;
    BnPtr B(FromHex(Btext)), s(FromHex(saltText));
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    if (!B || !s || !ctx)
        return false;
    const int L = BN_num_bytes(m_N.get());
    BnPtr r(BN_new());
    // RFC 5054: a B that is 0 modulo N would let the device fix S.
    if (!r || !BN_nnmod(r.get(), B.get(), m_N.get(), ctx.get()) || BN_is_zero(r.get()))
        return false;

    std::vector<unsigned char> buf;
    AppendBn(buf, m_A.get(), L);
    AppendBn(buf, B.get(), L);
    BnPtr u(HashToBn(buf));
    buf.clear();
    AppendBn(buf, m_N.get(), 0);
    AppendBn(buf, m_g.get(), L);
    BnPtr k(HashToBn(buf));
    // x = H(s | H(I ":" P))
    std::string ip = m_I + ":" + m_P;
    unsigned char inner[20];
    unsigned int ilen = 0;
    if (EVP_Digest(ip.data(), ip.size(), inner, &ilen, EVP_sha1(), nullptr) != 1)
        return false;
    OPENSSL_cleanse(&ip[0], ip.size());
    buf.clear();
    AppendBn(buf, s.get(), 0);
    buf.insert(buf.end(), inner, inner + 20);
    BnPtr x(HashToBn(buf));
    if (!u || !k || !x)
        return false;

    // S = (B - k * g^x) ^ (a + u * x) mod N
    BnPtr gx(BN_new()), kgx(BN_new()), base(BN_new()), ux(BN_new()), exp(BN_new()), S(BN_new());
    if (!gx || !kgx || !base || !ux || !exp || !S)
        return false;
    if (!BN_mod_exp(gx.get(), m_g.get(), x.get(), m_N.get(), ctx.get())
        || !BN_mod_mul(kgx.get(), k.get(), gx.get(), m_N.get(), ctx.get())
        || !BN_mod_sub(base.get(), B.get(), kgx.get(), m_N.get(), ctx.get())
        || !BN_mul(ux.get(), u.get(), x.get(), ctx.get()) || !BN_add(exp.get(), m_a.get(), ux.get())
        || !BN_mod_exp(S.get(), base.get(), exp.get(), m_N.get(), ctx.get()))
        return false;

    BnPtr m1(SRC_Calc_M1(m_N.get(), m_g.get(), m_I.c_str(), s.get(), m_A.get(), B.get(), S.get()));
    if (!m1)
        return false;
    BnPtr m2(SRC_Calc_M2(m_N.get(), m_A.get(), m1.get(), S.get()));
    if (!m2)
        return false;
    m_S = std::move(S);
    m_m1Text = BnHex(m1.get());
    m_m2Text = BnHex(m2.get());
    m_sText = BnHex(m_S.get());
    outM1 = m_m1Text;
    return !m_m1Text.empty() && !m_m2Text.empty();
}

bool bv_srp6_client::authenticated(const std::string& M2)
{
    if (m_m2Text.empty() || M2 != m_m2Text)
        return false;
    std::memset(m_key, 0, sizeof m_key);
    std::memset(m_iv, 0, sizeof m_iv);
    const std::string& h = m_sText;
    if (h.size() % 2 == 0 && h.size() / 2 <= kAreaSize) {
        bv_string_to_hex(h.c_str(), h.size(), m_key, kAreaSize);
        std::string rev(h.rbegin(), h.rend());
        bv_string_to_hex(rev.c_str(), rev.size(), m_iv, kAreaSize);
    }
    return true;
}

std::string bv_srp6_client::get_key() const
{
    return std::string(reinterpret_cast<const char*>(m_key), m_mode == 4 ? 32 : kAreaSize);
}

void bv_srp6_client::set_key_iv(const uint8_t* key, const uint8_t* iv, size_t len)
{
    len = std::min(len, kAreaSize);
    std::memset(m_key, 0, sizeof m_key);
    std::memset(m_iv, 0, sizeof m_iv);
    std::memcpy(m_key, key, len);
    std::memcpy(m_iv, iv, len);
}

}  // namespace bvnet
