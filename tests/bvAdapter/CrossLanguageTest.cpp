// Sealing and answer hashing against the simulator's Python implementation (python3-cryptography
// and hashlib), both ways: a second implementation catches what a round trip of ours cannot.
#include "common/TestSupport.h"

#include "bvAdapter/X25519EncDec.h"
#include "bvAdapter/useRecoverPwdInfo.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

const char kPythonPriv[] = "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a";

// Runs the simulator's sealing tool; its output lines, or an empty list when it failed.
QStringList pythonTool(const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    const QString code = QStringLiteral(
        "import sys; sys.path.insert(0, sys.argv[1]); from devsim.ext.multicast import tool; "
        "sys.exit(tool(sys.argv[2:]))");
    p.start(bvtest::systemPython(), QStringList{"-c", code, bvtest::sourceDir() + "/tools/devsim"} + args);
    if (!p.waitForFinished(30000))
        return {};
    if (exitCode)
        *exitCode = p.exitCode();
    const QString out = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    return out.split('\n');
}

TEST(CrossLanguage, PythonSealsWeOpen)
{
    void *h = createX25519();
    const std::string mine = getPublicKey(h, true);
    for (bool textForm : {true, false}) {
        QStringList args{"seal", kPythonPriv, QString::fromStdString(mine), "48656c6c6f2c2064657669636521"};
        if (!textForm)
            args << "raw";
        const QStringList out = pythonTool(args);
        ASSERT_EQ(out.size(), 2) << out.join('\n').toStdString();
        std::string sealed = out[1].toStdString();
        if (!textForm)
            sealed = QByteArray::fromHex(out[1].toLatin1()).toStdString();
        std::string plain;
        ASSERT_TRUE(decrypt(h, out[0].toStdString(), sealed, plain));
        EXPECT_EQ(plain, "Hello, device!");
    }
    destroyX25519(h);
}

TEST(CrossLanguage, WeSealPythonOpens)
{
    // The Python side's key text, from a seal of anything.
    void *h = createX25519();
    const std::string mine = getPublicKey(h, true);
    const QStringList first = pythonTool({"seal", kPythonPriv, QString::fromStdString(mine), "00"});
    ASSERT_EQ(first.size(), 2);
    const std::string pyKey = first[0].toStdString();
    std::string sealed;
    ASSERT_TRUE(encrypt(h, pyKey, "N\xc3\xa9w-P4ss!", sealed, true));
    const QStringList out = pythonTool({"open", kPythonPriv, QString::fromStdString(mine), QString::fromStdString(sealed)});
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0], "4ec3a9772d5034737321");
    destroyX25519(h);
}

}  // namespace

namespace {

TEST(CrossLanguage, AnswerHashMatchesHashlib)
{
    const std::string salt = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff").toStdString();
    std::string saltText;
    X25519EncDec::base64_encode(salt, saltText);
    useRecoverPwdInfo u;
    u.setSalt(saltText, 3, 10000);
    const QString answer = QString::fromUtf8("Caf\xc3\xa9 au lait ");
    const QStringList out = pythonTool({"pbkdf2", answer.toUtf8().toHex(), QByteArray::fromStdString(salt).toHex(), "10000"});
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].toStdString(), u.enc_salt(answer.toUtf8().toStdString()));
}

}  // namespace
