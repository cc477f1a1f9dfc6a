#include "utils/CredentialTransform.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Restores the default key however a test ends.
struct DefaultKeyGuard
{
    DefaultKeyGuard() { CredentialTransform::setKey(CredentialTransform::defaultKey()); }
    ~DefaultKeyGuard() { CredentialTransform::setKey(CredentialTransform::defaultKey()); }
};

QString letters(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s.append(QChar('A' + i % 26));
    return s;
}

// Transformed texts under the default key, computed independently (AES-128-ECB of the
// zero-filled 32 bytes, then Base64). They are a stored format: they must never change.
const char *const kLengthTable[32] = {
    "QqKJfcbUGFmRbsdUVsBW4oQRRkik1FsjGPDF14/caW4=",
    "A/Wio2yaZtWP78O1sg+wPIQRRkik1FsjGPDF14/caW4=",
    "IzRLiE6E8Q8vmhppdHdWQ4QRRkik1FsjGPDF14/caW4=",
    "wOCeP9icgHMWkBcjWZ6I1YQRRkik1FsjGPDF14/caW4=",
    "FL/zL75gF0/9340P0yHPHYQRRkik1FsjGPDF14/caW4=",
    "S1yK4POoP2R7mtUJ0AvIyIQRRkik1FsjGPDF14/caW4=",
    "JARQllRNNRY6YtgPpca6xYQRRkik1FsjGPDF14/caW4=",
    "4zUaT2ypoxpMv6k5Ss5fG4QRRkik1FsjGPDF14/caW4=",
    "rOSPEwcmdk9Oetqe13g474QRRkik1FsjGPDF14/caW4=",
    "lGv+STtfo/hxaurqF1I05oQRRkik1FsjGPDF14/caW4=",
    "hTiyL5cFwVlHPK2We4FFBIQRRkik1FsjGPDF14/caW4=",
    "oLCsUpjTl716AVc5BT+DxYQRRkik1FsjGPDF14/caW4=",
    "xk+tGO51YzFbslM6S80By4QRRkik1FsjGPDF14/caW4=",
    "c72FkMKq3zz0ngleA+yqqIQRRkik1FsjGPDF14/caW4=",
    "E+fK1S0eMNLA+7D6S/2zwIQRRkik1FsjGPDF14/caW4=",
    "nikMtZh/xkqDV8O7qJfUY4QRRkik1FsjGPDF14/caW4=",
    "nikMtZh/xkqDV8O7qJfUY7q3WZFVIk4wUSDLWJQuwaM=",
    "nikMtZh/xkqDV8O7qJfUYweUavA8UupTm+0uPYvee6k=",
    "nikMtZh/xkqDV8O7qJfUYzb6nYvpx15W2terrs2Iqes=",
    "nikMtZh/xkqDV8O7qJfUY286RVmUAHrcVbtwIlDLUgw=",
    "nikMtZh/xkqDV8O7qJfUY/uQ/z5NXHyTrWBPPEKFoR4=",
    "nikMtZh/xkqDV8O7qJfUY1CbnyVIDgL4F4LKI4iQpYA=",
    "nikMtZh/xkqDV8O7qJfUY3kyDrrFQbSdYIZe/wpD/vw=",
    "nikMtZh/xkqDV8O7qJfUY2WKNQRaswJHyecTi++RSBY=",
    "nikMtZh/xkqDV8O7qJfUY4RMdrUajjzLPj8lyZWZIqs=",
    "nikMtZh/xkqDV8O7qJfUYxHmM/vLxMZShLyUFAQ93/0=",
    "nikMtZh/xkqDV8O7qJfUY5YptIOqv+kPfB4yDmPBHxo=",
    "nikMtZh/xkqDV8O7qJfUY8seQode+BPqhowcvs24dZw=",
    "nikMtZh/xkqDV8O7qJfUY8BHJ55WDAXqsrx/qCDsZy4=",
    "nikMtZh/xkqDV8O7qJfUYw6/IEYL3za2FXGd9UUR/eU=",
    "nikMtZh/xkqDV8O7qJfUY99iVBiYcsSUhbAO7seM9Hw=",
    "nikMtZh/xkqDV8O7qJfUY1KGaGEFIGvVtdtcCE1bE/M=",
};

TEST(CredentialTransform, ByteExactForEveryAcceptedLength)
{
    DefaultKeyGuard guard;
    for (int n = 1; n <= 32; ++n) {
        const QString plain = letters(n);
        const QString t = CredentialTransform::MEncrypt(plain);
        EXPECT_EQ(t, QString::fromLatin1(kLengthTable[n - 1])) << n;
        EXPECT_EQ(t.size(), 44);
        EXPECT_TRUE(t.endsWith('='));
        EXPECT_EQ(CredentialTransform::MDecrypt(t), plain) << n;
    }
}

TEST(CredentialTransform, ByteExactForTypicalAndUtf8Texts)
{
    DefaultKeyGuard guard;
    const std::pair<const char *, const char *> cases[] = {
        {u8"a", "ghru/sNqRO5nivClbsg5iYQRRkik1FsjGPDF14/caW4="},
        {u8"admin", "CONX9A76cYYoc27a/YZa0IQRRkik1FsjGPDF14/caW4="},
        {u8"123456", "VqWfTdSX5iO8mOFRTohfAIQRRkik1FsjGPDF14/caW4="},
        {u8"Passw0rd!", "5WlPteSnheUy6BxBZUhynYQRRkik1FsjGPDF14/caW4="},
        {u8"abcdefghijklmnopqrstuvwxyz012345", "oJarOfFYgp85pLCuv0sFLKy4XFtX0LLg7fAPTsuCVOY="},
        {u8"Kennwort-\u00e4\u00f6\u00fc", "sO99q11T0hGnzzKNh8opFoQRRkik1FsjGPDF14/caW4="},
        {u8"\u5bc6\u7801\u6d4b\u8bd5", "jzD2EIXk45IAlMCcb33Ob4QRRkik1FsjGPDF14/caW4="},
        {u8"\U0001F512key", "4k5kKG9xm1c9oFLJRKYMAoQRRkik1FsjGPDF14/caW4="},
    };
    for (const auto &c : cases) {
        const QString plain = QString::fromUtf8(c.first);
        EXPECT_EQ(CredentialTransform::MEncrypt(plain), QString::fromLatin1(c.second)) << c.first;
        EXPECT_EQ(CredentialTransform::MDecrypt(QString::fromLatin1(c.second)), plain) << c.first;
    }
}

TEST(CredentialTransform, RefusesEmptyAndOverlongTexts)
{
    DefaultKeyGuard guard;
    EXPECT_TRUE(CredentialTransform::MEncrypt(QString()).isNull());
    EXPECT_TRUE(CredentialTransform::MEncrypt(QString("")).isNull());
    EXPECT_TRUE(CredentialTransform::MEncrypt(letters(33)).isNull());
    // 11 characters of three UTF-8 bytes each: 33 bytes, refused despite 11 characters.
    const QString eleven = QString(11, QChar(0x5bc6));
    ASSERT_EQ(eleven.toUtf8().size(), 33);
    EXPECT_TRUE(CredentialTransform::MEncrypt(eleven).isNull());
    // Exactly 32 UTF-8 bytes of multi-byte characters round-trip whole.
    const QString sixteenTwoByte = QString(16, QChar(0x00e4));
    const QString t = CredentialTransform::MEncrypt(sixteenTwoByte);
    ASSERT_EQ(t.size(), 44);
    EXPECT_EQ(CredentialTransform::MDecrypt(t), sixteenTwoByte);
    // A U+0000 cuts the text there.
    const QString withNul = QString("ab") + QChar(0) + QString("cd");
    EXPECT_EQ(CredentialTransform::MEncrypt(withNul), CredentialTransform::MEncrypt("ab"));
    EXPECT_TRUE(CredentialTransform::MEncrypt(QString(QChar(0)) + "x").isNull());
}

TEST(CredentialTransform, SharedPrefixSharesFirstBlock)
{
    DefaultKeyGuard guard;
    const QString a = CredentialTransform::MEncrypt("0123456789abcdefXYZ");
    const QString b = CredentialTransform::MEncrypt("0123456789abcdef-other");
    EXPECT_EQ(a.left(21), b.left(21));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, CredentialTransform::MEncrypt("0123456789abcdefXYZ"));
}

TEST(CredentialTransform, DecryptOfForeignInputIsHarmless)
{
    DefaultKeyGuard guard;
    EXPECT_TRUE(CredentialTransform::MDecrypt(QString()).isNull());
    EXPECT_TRUE(CredentialTransform::MDecrypt(QString(65, 'A')).isNull());
    // 64 characters are still read (48 decoded bytes); the result is meaningless but safe.
    CredentialTransform::MDecrypt(QString(64, 'A'));
    // A password stored in the plain gives some text, never a crash.
    const QStringList foreign = {"123456", "admin", "!!!!", "\r", "+ ", QString(44, '='),
                                 QString::fromUtf8(u8"\u00e4\u00f6\u00fc")};
    for (const QString &f : foreign)
        CredentialTransform::MDecrypt(f);
    SUCCEED();
}

TEST(CredentialTransform, KeyIsConfigurable)
{
    DefaultKeyGuard guard;
    EXPECT_EQ(CredentialTransform::key(), CredentialTransform::defaultKey());
    EXPECT_EQ(CredentialTransform::key().size(), 16);
    const QString underDefault = CredentialTransform::MEncrypt("secret");

    EXPECT_FALSE(CredentialTransform::setKey(QByteArray(15, 'k')));
    EXPECT_FALSE(CredentialTransform::setKey(QByteArray(17, 'k')));
    EXPECT_FALSE(CredentialTransform::setKeyHex("00112233"));
    EXPECT_FALSE(CredentialTransform::setKeyHex("zz112233445566778899aabbccddeeff"));
    EXPECT_EQ(CredentialTransform::key(), CredentialTransform::defaultKey());

    ASSERT_TRUE(CredentialTransform::setKeyHex("000102030405060708090a0b0c0d0e0f"));
    EXPECT_EQ(CredentialTransform::key().toHex(), QByteArray("000102030405060708090a0b0c0d0e0f"));
    const QString underOther = CredentialTransform::MEncrypt("secret");
    EXPECT_NE(underOther, underDefault);
    EXPECT_EQ(CredentialTransform::MDecrypt(underOther), QString("secret"));
    EXPECT_NE(CredentialTransform::MDecrypt(underDefault), QString("secret"));

    ASSERT_TRUE(CredentialTransform::setKeyHex(
        QString::fromLatin1(CredentialTransform::defaultKey().toHex().toUpper())));
    EXPECT_EQ(CredentialTransform::MEncrypt("secret"), underDefault);
}

TEST(CredentialTransform, ConcurrentCallersAgree)
{
    DefaultKeyGuard guard;
    const QString expected = CredentialTransform::MEncrypt("concurrent-user");
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const QString e = CredentialTransform::MEncrypt("concurrent-user");
                if (e != expected || CredentialTransform::MDecrypt(e) != "concurrent-user")
                    ++failures[t];
            }
        });
    }
    for (auto &th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

}  // namespace
