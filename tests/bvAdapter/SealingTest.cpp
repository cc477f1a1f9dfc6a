// Sealing for a peer's key: the key and sealed text layouts, what does not open, Base64, and
// fresh IVs (a known plaintext reveals nothing of another message under the same pair).
#include "bvAdapter/X25519EncDec.h"

#include <gtest/gtest.h>

namespace {

// Seals texts between two X25519 handles, then alters keys, bytes or handles to see what is
// refused. Each side passes its own handle and the other's public key: a seals with kb, b opens
// with ka. The keys are read once, since getPublicKey makes a new pair at each call, and the
// handles are declared first because the key initialisers use them. The destructor frees both
// handles, so a Pair must not be copied. body() and text() take off and put back the leading '0'
// and the Base64, so that single raw bytes can be changed.
struct Pair
{
    void *a = createX25519();
    void *b = createX25519();
    std::string ka = getPublicKey(a, true);
    std::string kb = getPublicKey(b, true);
    ~Pair()
    {
        destroyX25519(a);
        destroyX25519(b);
    }
};

std::string body(const std::string &sealedText)
{
    std::string out;
    EXPECT_TRUE(X25519EncDec::base64_decode(sealedText.substr(1), out));
    return out;
}

std::string text(const std::string &rawBody)
{
    std::string b64;
    X25519EncDec::base64_encode(rawBody, b64);
    return "0" + b64;
}

TEST(Sealing, KeyTextForms)
{
    void *h = createX25519();
    const std::string t = getPublicKey(h, true);
    // The '0' mark plus 44 Base64 characters for the 32 key bytes; the raw form has one mark byte
    // plus 32.
    EXPECT_EQ(t.size(), 45u);
    EXPECT_EQ(t[0], '0');
    const std::string r = getPublicKey(h, false);
    EXPECT_EQ(r.size(), 33u);
    // The cast is needed where char is signed, as 0xB0 would otherwise compare as a negative
    // number.
    EXPECT_EQ(uint8_t(r[0]), 0xB0);
    destroyX25519(h);
}

TEST(Sealing, BothSidesOpenAndBothFormsRead)
{
    Pair p;
    for (bool textForm : {true, false}) {
        std::string sealed, plain;
        ASSERT_TRUE(encrypt(p.a, p.kb, "secret", sealed, textForm));
        EXPECT_EQ(uint8_t(sealed[0]), textForm ? 0x30 : 0xB0);
        ASSERT_TRUE(decrypt(p.b, p.ka, sealed, plain));
        EXPECT_EQ(plain, "secret");
        // The sealer opens its own text too: the same shared secret.
        ASSERT_TRUE(decrypt(p.a, p.kb, sealed, plain));
        EXPECT_EQ(plain, "secret");
    }
    // A raw-form peer key works like the text form.
    std::string rawKey;
    // Drops the '0' and decodes the rest; the raw form is then the same 32 bytes behind 0xB0.
    X25519EncDec::base64_decode(p.kb.substr(1), rawKey);
    std::string sealed, plain;
    ASSERT_TRUE(encrypt(p.a, std::string(1, char(0xB0)) + rawKey, "x", sealed, true));
    ASSERT_TRUE(decrypt(p.b, p.ka, sealed, plain));
}

TEST(Sealing, SizesAndWhatDoesNotOpen)
{
    Pair p;
    std::string sealed, plain;
    ASSERT_TRUE(encrypt(p.a, p.kb, "x", sealed, true));
    const std::string b = body(sealed);
    // One byte of ciphertext comes first, then 28 bytes of IV and tag, so b[0], b[1] and b[28]
    // each hit a different part in the rows below.
    ASSERT_EQ(b.size(), 29u);
    struct Case
    {
        const char *name;
        std::string sealed;
    } cases[] = {
        {"28-byte body", text(b.substr(0, 28))},
        {"tag changed", text(b.substr(0, 28) + char(b[28] ^ 1))},
        {"ciphertext changed", text(char(b[0] ^ 1) + b.substr(1))},
        {"IV changed", text(b.substr(0, 1) + char(b[1] ^ 1) + b.substr(2))},
        {"other tag byte", "1" + sealed.substr(1)},
        {"Base64 length not a multiple of 4", sealed.substr(0, sealed.size() - 1)},
        {"empty", ""},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(decrypt(p.b, p.ka, c.sealed, plain)) << c.name;
    EXPECT_FALSE(encrypt(p.a, p.kb, "", sealed, true)) << "empty plaintext";
    // "AAAA" is valid Base64 but decodes to only 3 bytes.
    EXPECT_FALSE(encrypt(p.a, "0AAAA", "x", sealed, true)) << "short peer key";
    // Dropping one key character leaves 43, which is not a multiple of 4.
    EXPECT_FALSE(encrypt(p.a, "0" + p.kb.substr(2), "x", sealed, true)) << "bad Base64 key";
}

TEST(Sealing, FailedSealLeavesOutputAndKeyPair)
{
    Pair p;
    std::string out = "earlier";
    EXPECT_FALSE(encrypt(p.a, "", "x", out, true));
    EXPECT_EQ(out, "earlier");
    // The same handle still seals after the refusal.
    EXPECT_TRUE(encrypt(p.a, p.kb, "x", out, true));
}

TEST(Sealing, FreshIvPerMessage)
{
    Pair p;
    std::string s1, s2;
    ASSERT_TRUE(encrypt(p.a, p.kb, "same plaintext", s1, true));
    ASSERT_TRUE(encrypt(p.a, p.kb, "same plaintext", s2, true));
    EXPECT_NE(s1, s2);
    // Known plaintext of one message: XOR of its ciphertext and plaintext is no longer the
    // keystream of the next.
    const std::string known = "public search answer!";
    // Both texts are 21 characters long, so the XOR below covers the whole secret.
    const std::string secret = "Secret-Password-1234!";
    std::string c1, c2;
    ASSERT_TRUE(encrypt(p.a, p.kb, known, c1, false));
    // Sealed from the other side on purpose: both directions share one secret, so a fixed IV would
    // repeat the keystream here too.
    ASSERT_TRUE(encrypt(p.b, p.ka, secret, c2, false));
    std::string guess;
    // Ciphertext starts after the mark byte, at index 1. Ciphertext XOR known text gives the first
    // keystream; with a repeated one, XOR with c2 would yield the secret.
    for (size_t i = 0; i < known.size(); ++i)
        guess += char(c1[1 + i] ^ known[i] ^ c2[1 + i]);
    EXPECT_NE(guess, secret);
}

TEST(Sealing, NewKeyPairInvalidatesOldTexts)
{
    Pair p;
    std::string sealed, plain;
    ASSERT_TRUE(encrypt(p.a, p.kb, "x", sealed, true));
    // Called for its side effect: b's private key is replaced, so a text sealed for the earlier
    // key no longer opens.
    getPublicKey(p.b, true);
    EXPECT_FALSE(decrypt(p.b, p.ka, sealed, plain));
}

TEST(Sealing, NullHandle)
{
    std::string out = "kept";
    EXPECT_EQ(getPublicKey(nullptr, true), "");
    EXPECT_FALSE(encrypt(nullptr, "0", "x", out, true));
    EXPECT_FALSE(decrypt(nullptr, "0", "x", out));
    EXPECT_FALSE(destroyX25519(nullptr));
    EXPECT_FALSE(base64_encode(nullptr, "x", out));
    // The input is valid Base64, so only the null handle can be the reason for refusal.
    EXPECT_FALSE(base64_decode(nullptr, "eA==", out));
    EXPECT_EQ(out, "kept");
}

TEST(Sealing, NoKeyPairYet)
{
    void *h = createX25519();
    void *peer = createX25519();
    std::string sealed;
    // h was never asked for its public key and so has no pair; the peer's key is good.
    EXPECT_FALSE(encrypt(h, getPublicKey(peer, true), "x", sealed, true));
    destroyX25519(h);
    destroyX25519(peer);
}

TEST(Sealing, Base64)
{
    // Three, two and one input bytes give no, one and two '=' signs. The last row passes its
    // length because a zero byte would otherwise end the string.
    struct Case
    {
        std::string in;
        std::string out;
    } cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {std::string("\xff\xfe\xfd\x00", 4), "//79AA=="}};
    for (const auto &c : cases) {
        std::string e, d;
        EXPECT_TRUE(X25519EncDec::base64_encode(c.in, e));
        EXPECT_EQ(e, c.out);
        EXPECT_TRUE(X25519EncDec::base64_decode(e, d));
        EXPECT_EQ(d, c.in);
    }
    std::string d = "kept";
    EXPECT_FALSE(X25519EncDec::base64_decode("YWJ", d));
    EXPECT_FALSE(X25519EncDec::base64_decode("YW!j", d));
    // Empty input succeeds and clears the output, unlike the two refused texts above.
    EXPECT_TRUE(X25519EncDec::base64_decode("", d));
    EXPECT_EQ(d, "");
}

}  // namespace
