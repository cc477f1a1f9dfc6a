// Password recovery data: the device's range replies, answer hashing, and the request objects
// of setup and recovery per method, plain and sealed.
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "bvAdapter/Pbkdf2.h"
#include "bvAdapter/X25519EncDec.h"
#include "bvAdapter/recoverPwdInfo.h"
#include "bvAdapter/useRecoverPwdInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// These tests feed recoverPwdInfo (setup) and useRecoverPwdInfo (recovery) with device replies
// written as JSON, then compare the requests they build. A reply or a setter fills the object
// first, and setupResult or useResult then writes the request into the caller's QJsonObject. For
// sealed requests the test plays the device: it holds its own key pair and opens with openFor what
// was sealed for it. A literal that does not parse becomes an empty object here, so a typo shows
// up as missing members.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }

std::string b64(const std::string &raw)
{
    std::string out;
    X25519EncDec::base64_encode(raw, out);
    return out;
}

TEST(RecoveryData, Pbkdf2MatchesRfc7914)
{
    std::string out;
    ASSERT_TRUE(bvcrypto::pbkdf2Sha256("Password", "NaCl", 80000, 64, out));
    // The derived 64 bytes make 128 hex digits; the first 32 digits, 16 bytes, are compared.
    EXPECT_EQ(QByteArray::fromStdString(out).toHex().left(32), "4ddcd8f60b98be21830cee5ef22701f9");
    // Counts a device may ask for: any from one up to the cap (the usual one-round SHA-256 vector).
    ASSERT_TRUE(bvcrypto::pbkdf2Sha256("password", "salt", 1, 20, out));
    EXPECT_EQ(QByteArray::fromStdString(out).toHex(), "120fb6cffcf8b32c43e7225256c4f837a86548c9");
    EXPECT_TRUE(bvcrypto::pbkdf2Sha256("p", "s", 9999, 32, out));
    // Both ends are refused by a false return: zero rounds, and one round more than a million.
    EXPECT_FALSE(bvcrypto::pbkdf2Sha256("p", "s", 0, 32, out));
    EXPECT_FALSE(bvcrypto::pbkdf2Sha256("p", "s", 1000001, 32, out));
}

TEST(RecoveryData, SetupRangeQuestionTable)
{
    // In the first row the fourth place holds 5 instead of 4, so neither 4 nor 5 is offered. In
    // the last row the lengths under enc_answers (4 to 32) win over the 9 and 9 under answers.
    struct Case
    {
        const char *name;
        const char *data;
        QList<int> offered;
        int minLen, maxLen;
    } cases[] = {
        {"numbers out of place", R"({"questions":{"items":[{"items":[1,2,3,5]}]}})", {1, 2, 3}, 1, 64},
        {"twenty numbers", R"({"questions":{"items":[{"items":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]}]}})",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 1, 64},
        {"max without min keeps lengths", R"({"answers":{"items":[{"max_len":32}]}})", {}, 1, 64},
        {"enc_answers lengths", R"({"enc_answers":{"items":[{"max_len":32,"min_len":4}]},"answers":{"items":[{"max_len":9,"min_len":9}]}})",
         {}, 4, 32},
    };
    for (const auto &c : cases) {
        // A new object for each row, so that lengths read from one reply cannot pass for the
        // defaults 1 and 64 in the next.
        recoverPwdInfo r;
        r.anlysisAuthRange(json(c.data));
        QList<int> offered;
        // The scan asks about 1 to 15, so a longer list is compared by its first fifteen numbers.
        for (int n = 1; n <= 15; ++n)
            if (r.offersQuestion(n))
                offered << n;
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_EQ(r.minAnswerLength(), c.minLen) << c.name;
        EXPECT_EQ(r.maxAnswerLength(), c.maxLen) << c.name;
    }
    recoverPwdInfo r;
    r.anlysisAuthRange(json(R"({"certificate_flag":false})"));
    // The flag's value is false and the certificate still counts as offered: the member being
    // present decides, until reset() clears it.
    EXPECT_TRUE(r.certificateOffered());
    EXPECT_FALSE(r.answersOffered());
    r.reset();
    EXPECT_FALSE(r.certificateOffered());
}

TEST(RecoveryData, RecoveryRangesQuestionsAndCopies)
{
    useRecoverPwdInfo u;
    u.AnalysisAuthRange(json(R"({"data":{"mode":{"items":["Answer","SuperPwd"]},
        "enc_answers":{"items":[{"max_len":32,"min_len":4}]},"certificate":{"max_len":300,"min_len":10}}})"));
    EXPECT_EQ(u.modes(), QStringList({"Answer", "SuperPwd"}));
    EXPECT_EQ(u.maxAnswer(), 32);
    EXPECT_EQ(u.minAnswer(), 4);
    EXPECT_EQ(u.maxCertificate(), 300);
    EXPECT_EQ(u.maxSuperCode(), 0) << "a missing member reads as 0";
    // The mode is matched with its case: "answer" brings no questions, "Answer" does.
    u.AnalysisAuthGet(json(R"({"data":{"mode":"answer","questions":[3,9,1]}})"));
    EXPECT_TRUE(u.questions().isEmpty());
    u.AnalysisAuthGet(json(R"({"data":{"mode":"Answer","questions":[3,9,1]}})"));
    // A second reply adds its questions to those of the first instead of replacing them, hence six
    // numbers below, in reply order.
    u.AnalysisAuthGet(json(R"({"data":{"mode":"Answer","questions":[3,9,1]}})"));
    EXPECT_EQ(u.questions(), (QList<int>{3, 9, 1, 3, 9, 1}));

    EXPECT_EQ(u.getBasex(), qMakePair(std::string(), 0));
    EXPECT_EQ(u.getSalt(), qMakePair(std::string(), 0));
    u.setBasex("0key", 5);
    u.setSalt(b64(std::string(32, 's')), 6, 10000);
    // Set before copying to show what a copy leaves behind: the device key, salt and iteration
    // count go along, the new password does not, and the copy's own public key differs.
    u.setNewPassword("kept here");
    useRecoverPwdInfo copy(u);
    EXPECT_NE(copy.getMyPbk(), u.getMyPbk());
    EXPECT_EQ(copy.getBasex(), u.getBasex());
    EXPECT_EQ(copy.getSalt(), u.getSalt());
    EXPECT_EQ(copy.iterations(), 10000);
    EXPECT_EQ(copy.newPassword(), QString());
    EXPECT_EQ(copy.enc_salt("a"), u.enc_salt("a"));

    u.reset();
    EXPECT_TRUE(u.modes().isEmpty());
    // After reset the limit is 16, unlike the 0 read from a reply that lacks the member.
    EXPECT_EQ(u.maxSuperCode(), 16);
    // The device key's sequence number outlives reset().
    EXPECT_EQ(u.getBasex().second, 5);
}

TEST(RecoveryData, AnswerHashing)
{
    useRecoverPwdInfo u;
    const std::string salt(32, '\x5a');
    u.setSalt(b64(salt), 1, 10000);
    const std::string h = u.enc_salt("blue");
    // A 32-byte hash in Base64 takes 11 groups of 4 characters, so 44.
    EXPECT_EQ(h.size(), 44u);
    EXPECT_EQ(u.enc_salt("blue"), h);
    // Answers are hashed as typed: a trailing space gives another hash.
    EXPECT_NE(u.enc_salt("blue "), h);
    std::string raw;
    // The raw salt goes in here while setSalt got it in Base64, so equal results prove that the
    // salt is decoded before hashing.
    bvcrypto::pbkdf2Sha256("blue", salt, 10000, 32, raw);
    EXPECT_EQ(h, b64(raw));

    // Each row spoils one input. The salt has to decode to exactly 32 bytes, so 16 and 33 both
    // fail, and a refused hash is an empty string.
    struct Bad
    {
        const char *name;
        std::string salt;
        int iter;
    } bad[] = {{"short salt", b64(std::string(16, 'x')), 10000},
               {"long salt", b64(std::string(33, 'x')), 10000},
               {"not Base64", "%%%%", 10000},
               {"no iterations", b64(salt), 0},
               {"too many iterations", b64(salt), 1000001}};
    for (const auto &b : bad) {
        u.setSalt(b.salt, 1, b.iter);
        EXPECT_EQ(u.enc_salt("blue"), "") << b.name;
        EXPECT_EQ(useRecoverPwdInfo::hashAnswer(u.getSalt().first, b.iter, "blue"), "") << b.name;
    }
}

TEST(RecoveryData, DefaultRulesOfRecovery)
{
    // The refusal text comes from the language file, so it must be loaded before the rules are
    // checked.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    useRecoverPwdInfo u;
    QString msg;
    // No rules were read from a device. Eight characters pass, seven fail, and the message names
    // the limits 8 and 15.
    u.setNewPassword("abcdefgh");
    EXPECT_TRUE(u.isPasswordOk(msg));
    u.setNewPassword("abcdefg");
    EXPECT_FALSE(u.isPasswordOk(msg));
    EXPECT_EQ(msg, LoadStringFromID(1888).arg(8).arg(15));
    UnInitXmlLanguage();
}

// Opens a sealed text with the device's key pair and the sender's key text.
std::string openFor(void *device, const QJsonValue &peerKey, const QJsonValue &sealed)
{
    std::string plain;
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure
    // the caller's comparison still runs.
    EXPECT_TRUE(decrypt(device, peerKey.toString().toStdString(), sealed.toString().toStdString(), plain));
    return plain;
}

TEST(RecoveryData, SetupResults)
{
    void *dev = createX25519();
    // Asking for the public key creates the pair, so it is done once: a second call would replace
    // the pair that the requests are sealed for.
    const std::string devKey = getPublicKey(dev, true);
    recoverPwdInfo r;
    r.setDevPbkAndSeq(devKey, 11);
    // Deliberately out of order. The result is sorted by question number and each answer moves
    // with its question: 2, 4, 7 gives row2, row3, row1.
    const QList<QPair<int, QString>> qa{{7, "row1"}, {2, "row2"}, {4, "row3"}};
    QJsonObject out;
    ASSERT_TRUE(r.setupResult(true, false, true, qa, false, out));
    EXPECT_EQ(out, json(R"({"answer_flag":true,"email_flag":false,"certificate_flag":false,"super_pwd_flag":true,
                             "questions":[2,4,7],"answers":["row2","row3","row1"]})"));
    // The same object is reused: the plain answers of the call before must be gone, so the result
    // is replaced and not merged.
    ASSERT_TRUE(r.setupResult(true, true, false, qa, true, out));
    EXPECT_EQ(out.value("questions").toArray(), QJsonArray({2, 4, 7}));
    EXPECT_FALSE(out.contains("answers"));
    const QJsonObject enc = out.value("enc_answers").toObject();
    EXPECT_EQ(enc.value("seq").toInt(), 11);
    // The device needs the sender's public key to open the answers, so it travels beside them.
    EXPECT_EQ(enc.value("peer_key").toString().toStdString(), r.ownKey());
    const QJsonArray cipher = enc.value("cipher").toArray();
    ASSERT_EQ(cipher.size(), 3);
    EXPECT_EQ(openFor(dev, enc.value("peer_key"), cipher[0]), "row2");
    EXPECT_EQ(openFor(dev, enc.value("peer_key"), cipher[2]), "row1");
    ASSERT_TRUE(r.setupResult(false, false, true, qa, true, out));
    // With answers switched off, the rows passed in are ignored.
    EXPECT_FALSE(out.contains("questions"));
    EXPECT_EQ(recoverPwdInfo::noRecoveryResult(),
              json(R"({"answer_flag":false,"email_flag":false,"certificate_flag":false,"super_pwd_flag":false})"));

    // Without a usable device key nothing is built for sealed answers.
    recoverPwdInfo noKey;
    // The marker shows that a failed build leaves the caller's object as it was.
    out = QJsonObject{{"before", 1}};
    EXPECT_FALSE(noKey.setupResult(true, false, false, qa, true, out));
    EXPECT_EQ(out, QJsonObject({{"before", 1}}));
    destroyX25519(dev);
}

TEST(RecoveryData, RecoveryResultsPerMode)
{
    void *dev = createX25519();
    const std::string devKey = getPublicKey(dev, true);
    useRecoverPwdInfo u;
    // Sequence numbers 21 for the key and 22 for the salt differ, so that swapping them in a
    // request would be noticed.
    u.setBasex(devKey, 21);
    u.setSalt(b64(std::string(32, 'k')), 22, 10000);
    u.setNewPassword("NewPass123");
    struct Case
    {
        const char *mode;
        QStringList proofs;
        const char *proofKey;
    } cases[] = {
        {"Answer", {"a1", "a2", "a3"}, "answers"},
        {"Certificate", {"CERT-TEXT"}, "certificate"},
        {"SuperPwd", {"SUPER"}, "super_pwd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QJsonObject out;
        ASSERT_TRUE(u.useResult(c.mode, c.proofs, false, out));
        EXPECT_EQ(out.value("version").toString(), "1.0");
        QJsonObject data = out.value("data").toObject();
        EXPECT_EQ(data.value("mode").toString(), c.mode);
        EXPECT_EQ(data.value("password").toString(), "NewPass123");
        const QJsonValue proof = data.value(c.proofKey);
        // Answers are an array and the other proofs a single string, which is wrapped in a list to
        // compare both alike.
        EXPECT_EQ(proof.isArray() ? proof.toVariant().toStringList() : QStringList{proof.toString()}, c.proofs);

        ASSERT_TRUE(u.useResult(c.mode, c.proofs, true, out));
        data = out.value("data").toObject();
        EXPECT_FALSE(data.contains("password"));
        const QJsonObject pw = data.value("base_enc_password").toObject();
        EXPECT_EQ(pw.value("seq").toInt(), 21);
        EXPECT_EQ(openFor(dev, pw.value("peer_key"), pw.value("cipher")), "NewPass123");
        // Converted to QString because comparing two char pointers would compare addresses.
        if (QString(c.mode) == "Answer") {
            EXPECT_FALSE(data.contains("answers"));
            const QJsonObject enc = data.value("enc_answers").toObject();
            EXPECT_EQ(enc.value("seq").toInt(), 22);
            // Here cipher holds the salted hash of each answer, whereas in setup it holds sealed
            // text; place 1 belongs to "a2".
            EXPECT_EQ(enc.value("cipher").toArray().at(1).toString().toStdString(), u.enc_salt("a2"));
        } else {
            // The certificate and the super code travel as they are.
            EXPECT_EQ(data.value(c.proofKey).toString(), c.proofs[0]);
        }
    }
    // Nothing built when the password cannot be sealed or the answers cannot be hashed.
    QJsonObject out;
    useRecoverPwdInfo noKey;
    noKey.setNewPassword("NewPass123");
    EXPECT_FALSE(noKey.useResult("SuperPwd", {"S"}, true, out));
    // A 5-byte salt cannot be used, while the device key is still good, so it is the hashing that
    // fails this request.
    u.setSalt(b64("short"), 1, 10);
    EXPECT_FALSE(u.useResult("Answer", {"a", "b", "c"}, true, out));
    EXPECT_TRUE(out.isEmpty());
    destroyX25519(dev);
}

}  // namespace
