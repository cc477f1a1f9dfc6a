/*
 * Checks the AES-128 class against published vectors, against OpenSSL and for its handling of
 * buffer lengths. Cipher() and InvCipher() work in place, so the tests keep a copy of the input or
 * compare with known hex. The last test covers aes_endec() and aes_dec(), which take no key and
 * are compared with an AES object built on the default key.
 */
#include "utils/AES.h"
#include "utils/CredentialTransform.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray opensslAes128Ecb(const QByteArray &key, const QByteArray &plain)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                       reinterpret_cast<const unsigned char *>(key.constData()), nullptr);
    // Without this OpenSSL would append a whole padding block, turning 64 bytes into 80. It also
    // means plain must be a multiple of 16 bytes long.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(plain.size() + 16, '\0');
    int len = 0;
    int fin = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
                      reinterpret_cast<const unsigned char *>(plain.constData()), plain.size());
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + len, &fin);
    EVP_CIPHER_CTX_free(ctx);
    // Cuts off the spare block that was reserved for the final call.
    out.truncate(len + fin);
    return out;
}

TEST(AES, Fips197AppendixC1)
{
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    QByteArray block = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    AES aes(reinterpret_cast<const unsigned char *>(key.constData()));
    aes.Cipher(reinterpret_cast<unsigned char *>(block.data()));
    EXPECT_EQ(block.toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
    aes.InvCipher(reinterpret_cast<unsigned char *>(block.data()));
    EXPECT_EQ(block.toHex(), QByteArray("00112233445566778899aabbccddeeff"));
}

TEST(AES, Fips197AppendixBKeyExpansionExample)
{
    const QByteArray key = QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    QByteArray block = QByteArray::fromHex("3243f6a8885a308d313198a2e0370734");
    AES aes(reinterpret_cast<const unsigned char *>(key.constData()));
    aes.Cipher(reinterpret_cast<unsigned char *>(block.data()));
    EXPECT_EQ(block.toHex(), QByteArray("3925841d02dc09fbdc118597196a0b32"));
}

TEST(AES, MatchesOpenSslOnRandomKeysAndBlocks)
{
    // The fixed seed makes each run use the same keys and blocks, so a failure can be repeated.
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 200; ++round) {
        QByteArray key(16, '\0');
        // 64 bytes are four blocks, so the length overload has to step through the buffer and not
        // stop after the first.
        QByteArray plain(64, '\0');
        for (auto &b : key)
            b = static_cast<char>(rng.bounded(256));
        for (auto &b : plain)
            b = static_cast<char>(rng.bounded(256));
        AES aes(reinterpret_cast<const unsigned char *>(key.constData()));
        QByteArray mine = plain;
        aes.Cipher(mine.data(), mine.size());
        ASSERT_EQ(mine, opensslAes128Ecb(key, plain)) << "key " << key.toHex().constData();
        aes.InvCipher(mine.data(), mine.size());
        ASSERT_EQ(mine, plain);
    }
}

TEST(AES, BufferLengthRules)
{
    const QByteArray key = CredentialTransform::defaultKey();
    AES aes(reinterpret_cast<const unsigned char *>(key.constData()));

    // Length 0 on a 3-character text: the text and its zero fill one block, no more.
    unsigned char buf[48] = {'a', 'b', 'c'};
    // The remaining bytes are zero, so one Cipher() call on this copy gives the expected first
    // block; the other 32 bytes must stay zero.
    unsigned char expect[48] = {'a', 'b', 'c'};
    aes.Cipher(expect);
    aes_endec(buf, 0);
    EXPECT_EQ(0, std::memcmp(buf, expect, 48));

    // Length 17 covers two whole blocks; the third stays untouched.
    unsigned char two[48] = {};
    std::memset(two, 0x11, sizeof two);
    unsigned char twoExpect[48];
    std::memcpy(twoExpect, two, sizeof two);
    aes.Cipher(twoExpect);
    // Length 17 rounds up to 32, hence two separate block calls at offsets 0 and 16.
    aes.Cipher(twoExpect + 16);
    aes_endec(two, 17);
    EXPECT_EQ(0, std::memcmp(two, twoExpect, 48));

    // aes_dec with length 0 or below leaves the buffer as it is.
    unsigned char keep[16];
    std::memset(keep, 0x5a, sizeof keep);
    aes_dec(keep, 0);
    aes_dec(keep, -16);
    for (unsigned char b : keep)
        EXPECT_EQ(b, 0x5a);

    // aes_dec undoes aes_endec block by block.
    aes_dec(two, 32);
    // Bytes 0 to 31 are back after decryption, and bytes 32 to 47 were not touched by either call.
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(two[i], 0x11) << i;
}

}  // namespace
