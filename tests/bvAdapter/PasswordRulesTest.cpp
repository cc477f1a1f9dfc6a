// A device's password rules: the first broken rule with its text, the tip text with its line
// breaks, and sealing of an accepted password.
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "bvAdapter/PSW_Vertify_info.h"
#include "bvAdapter/X25519EncDec.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The refusal and tip texts come from the language file in the run directory, loaded once for the
// whole suite and released after its last test.
class PasswordRules : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }
};

QString text(int id) { return LoadStringFromID(id); }

// Builds a rule set in the form setPswObj reads. A zero minimum or count, or an empty denied list,
// switches that check off, so a case can isolate one rule.
QJsonObject rules(int min, int max, int count, QStringList classes, QString special = {}, bool notSame = false,
                  QStringList denied = {})
{
    return QJsonObject{{"min_length", min},
                       {"max_length", max},
                       {"character_combinations_num", count},
                       {"character_combinations", QJsonArray::fromStringList(classes)},
                       {"special", special},
                       {"not_same_username", notSame},
                       {"deny_password", QJsonArray::fromStringList(denied)}};
}

// The refusal the operator reads names the kinds required and the kinds the device allows, not
// a count of the password's own kinds (one here).
TEST_F(PasswordRules, TooFewKindsSaysWhatIsRequiredOfWhatIsAllowed)
{
    PSW_Vertify_info info;
    info.setPswObj(rules(8, 16, 2, {"ALPHA", "alpha", "digit", "special"}, "!@#"));
    info.setPassWord(QStringLiteral("abcdefgh"));
    QString message;
    EXPECT_FALSE(info.isPassWordOk(message));
    // Written out in full so that swapped numbers would show: 2 required, 4 allowed. The table
    // below uses two and two, which reads the same either way round.
    EXPECT_EQ(message, QStringLiteral("The password must contain at least 2 of the 4 kinds of characters the device allows."));
}

// Length is checked before kinds: abc breaks both rules and gets the length text. Characters
// outside the listed kinds count for nothing, so in ab#1 just # and 1 make up the two.
TEST_F(PasswordRules, FirstBrokenRuleDecides)
{
    ASSERT_FALSE(text(1888).isEmpty()) << "language file not loaded";
    struct Case
    {
        const char *name;
        QJsonObject rules;
        QString password;
        QString message;  // empty: passes
    } cases[] = {
        {"too short", rules(8, 16, 2, {"alpha", "digit"}), "abc", text(1888).arg(8).arg(16)},
        {"one class of two", rules(8, 16, 2, {"alpha", "digit"}), "abcdefgh", text(1891).arg(2).arg(2)},
        {"letters and a digit", rules(8, 16, 2, {"alpha", "digit"}), "abcdefg1", {}},
        {"maximum not enforced", rules(8, 16, 2, {"alpha", "digit"}), "abcdefghij0123456789", {}},
        {"same as user", rules(0, 0, 0, {}, {}, true), "admin", text(1889)},
        {"same as user, flag off", rules(0, 0, 0, {}), "admin", {}},
        {"denied", rules(0, 0, 0, {}, {}, false, {"12345678", "abcdefgh"}), "abcdefgh",
         text(1890) + "12345678,abcdefgh"},
        {"special and digit", rules(0, 0, 2, {"special", "digit"}, "!#%"), "ab#1", {}},
        {"non-ASCII is not special", rules(0, 0, 2, {"special", "digit"}, "!#%"), QString::fromUtf8("ab\xc3\xa9") + "1",
         text(1891).arg(2).arg(2)},
        {"any letter counts once", rules(0, 0, 2, {"Alpha", "digit"}), "ABCdef", text(1891).arg(2).arg(2)},
        {"upper only is one class", rules(0, 0, 1, {"Alpha"}), "ABC", {}},
        {"no classes required", rules(4, 8, 0, {"digit"}), "abcd", {}},
        {"empty rule set, empty password", QJsonObject(), "", {}},
    };
    for (const auto &c : cases) {
        // A new object for each case, because rules set earlier would otherwise carry over into
        // the next one.
        PSW_Vertify_info info;
        info.setPswObj(c.rules);
        info.setPassWord(c.password);
        // A passing check must leave the message as it was, so callers go by the return value and
        // not by an empty message.
        QString message = "untouched";
        const bool ok = info.isPassWordOk(message);
        EXPECT_EQ(ok, c.message.isEmpty()) << c.name;
        EXPECT_EQ(message, c.message.isEmpty() ? QString("untouched") : c.message) << c.name;
    }
}

TEST_F(PasswordRules, FoundDeviceRulesAndAnyLetter)
{
    DevinceInfo d;
    d.pwdMinLength = 6;
    d.pwdMaxLength = 12;
    d.pwdClassCount = 2;
    d.pwdClasses = QStringList{"ALLAlpha", "digit"};
    PSW_Vertify_info info;
    info.initData(d);
    QString msg;
    // Six characters meet the minimum, and a letter plus a digit make two kinds. ABCDEF below has
    // the length but one kind.
    info.setPassWord("ABCDE1");
    EXPECT_TRUE(info.isPassWordOk(msg));
    info.setPassWord("ABCDEF");
    EXPECT_FALSE(info.isPassWordOk(msg));
    EXPECT_FALSE(info.rulesReceived());
    // Rules only add flags until a reset.
    info.setPswObj(rules(0, 0, 2, {"special"}, "!"));
    // The letter and digit flags from initData still count here, though the new rules list just
    // special. The minimum was replaced, 6 by 0, or two characters would be too short.
    info.setPassWord("A1");
    EXPECT_TRUE(info.isPassWordOk(msg));
    info.reset();
    info.setPassWord("");
    EXPECT_TRUE(info.isPassWordOk(msg));
}

TEST_F(PasswordRules, TipsDropMissingClassesAndBreakEvery40)
{
    PSW_Vertify_info info;
    info.setPswObj(rules(8, 16, 2, {"alpha", "digit"}));
    QString expected = text(1892).arg(8).arg(16)
        + text(1893).arg(2).remove(text(1897)).remove(text(1899));
    // Each inserted break shifts the rest by one, so the positions run 40, 81, 122: 40 characters
    // and the break itself.
    for (int k = 0, pos = 40; k < 10 && pos < expected.length(); ++k, pos += 41)
        expected.insert(pos, '\n');
    const QString tips = info.getTips();
    EXPECT_EQ(tips, expected);
    // The text after the last break may be shorter, so it is left out of the length check.
    for (const QString &line : tips.split('\n').mid(0, tips.count('\n')))
        EXPECT_EQ(line.length(), 40);

    // A found device's "ALLAlpha" loses both letter phrases; the not-same flag adds its text.
    PSW_Vertify_info found;
    DevinceInfo d;
    d.pwdClasses = QStringList{"ALLAlpha"};
    d.pwdClassCount = 1;
    found.initData(d);
    EXPECT_FALSE(found.getTips().contains(text(1896).trimmed()));
    EXPECT_FALSE(found.getTips().contains(text(1897).trimmed()));

    // At most ten breaks.
    PSW_Vertify_info longOne;
    // 600 special characters would need about 15 breaks, well over the limit of ten.
    longOne.setPswObj(rules(8, 16, 1, {"special"}, QString(600, '!'), true));
    EXPECT_EQ(longOne.getTips().count('\n'), 10);
}

TEST_F(PasswordRules, SealingForTheDeviceKey)
{
    void *dev = createX25519();
    const std::string devKey = getPublicKey(dev, true);
    PSW_Vertify_info info;
    // setPassWord returns the sealed text, which is empty without a device key. The plain password
    // is still taken for isPassWordOk, as the tests above rely on.
    EXPECT_EQ(info.setPassWord("first"), QString()) << "no device key yet";
    info.setPublicKeyAndSeq(devKey, 7);
    EXPECT_EQ(info.seq, 7);
    const QString sealed = info.setPassWord(QString::fromUtf8("P\xc3\xa4ss1234"));
    ASSERT_FALSE(sealed.isEmpty());
    std::string plain;
    // The device opens the text with its own handle and the public key from getMypbk. What comes
    // out is the password in UTF-8, two bytes for the accented letter.
    ASSERT_TRUE(decrypt(dev, info.getMypbk(), sealed.toStdString(), plain));
    EXPECT_EQ(plain, "P\xc3\xa4ss1234");
    // A failed seal leaves nothing behind, not the text sealed for the earlier key.
    info.setPublicKeyAndSeq("0broken", 8);
    EXPECT_EQ(info.setPassWord("second"), QString());
    EXPECT_EQ(info.sealedPassword(), QString());

    // A copy has its own key pair and the same rules and device key.
    info.setPublicKeyAndSeq(devKey, 9);
    PSW_Vertify_info copy(info);
    // Text sealed by the copy therefore opens with the copy's getMypbk, not with the original's.
    EXPECT_NE(copy.getMypbk(), info.getMypbk());
    EXPECT_EQ(copy.seq, 9);
    EXPECT_FALSE(copy.setPassWord("x").isEmpty());
    destroyX25519(dev);
}

}  // namespace
