// The new-password form: the checks of OK without rules (its own length bounds) and with a
// device's rules (which alone decide, and seal for the device key), Cancel, and the entries'
// character set.
#include "Toast.h"
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "bvAdapter/PSW_Vertify_info.h"
#include "bvAdapter/X25519EncDec.h"
#include "devicemanage/widget_ChangePwd.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

class ChangePwdForm : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }

    // OK with the two entries; the result the form ended with (0: still open).
    int ok(widget_ChangePwd &form, const QString &pwd, const QString &confirm)
    {
        int result = 0;
        auto c = QObject::connect(&form, &Widget_DialogBase::doneRequest, [&](int r, QObject *) { result = r; });
        form.m_pEdtNewPwd->setText(pwd);
        form.m_pEdtConPwd->setText(confirm);
        form.m_pBtnOK->click();
        QObject::disconnect(c);
        return result;
    }
};

TEST_F(ChangePwdForm, WithoutRulesItsOwnBoundsDecide)
{
    const QString refusedLength = LoadStringFromID(1888).arg(8).arg(15);
    struct Case
    {
        const char *pwd;
        const char *confirm;
        int result;
        QString tip;
    } cases[] = {
        {"", "", 0, LoadStringFromID(943)},
        {"abcdefgh", "abcdefgX", 0, LoadStringFromID(943)},
        {"abcdefgh", "abcdefgh", 1, QString()},
        {"abcdefghijklmno", "abcdefghijklmno", 1, QString()},
        {"abcdefghijklmnop", "abcdefghijklmnop", 0, refusedLength},  // 16: the entries allow it
        {"abcdefg", "abcdefg", 0, refusedLength},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pwd);
        widget_ChangePwd form;
        QSignalSpy plain(&form, &widget_ChangePwd::changePwd);
        EXPECT_EQ(ok(form, c.pwd, c.confirm), c.result);
        EXPECT_EQ(form.m_pLabTip->text(), c.tip);
        EXPECT_EQ(form.oriPwd, c.pwd);  // read by every OK, also a refused one
        EXPECT_EQ(plain.count(), c.result == 1 ? 1 : 0);
        EXPECT_TRUE(form.encryPwd.isEmpty());
    }
    widget_ChangePwd wider;
    wider.setPwdLength(20, 4);
    EXPECT_EQ(ok(wider, "abcd", "abcd"), 1);
}

TEST_F(ChangePwdForm, DeviceRulesDecideAndSealForTheDeviceKey)
{
    void *device = createX25519();
    PSW_Vertify_info rules;
    rules.setPswObj(QJsonDocument::fromJson(R"({"min_length":9,"max_length":16,"character_combinations_num":2,
        "character_combinations":["ALPHA","alpha","digit","special"],"special":"#!"})")
                        .object());
    rules.setPublicKeyAndSeq(getPublicKey(device, true), 7);
    rules.seq = 7;

    widget_ChangePwd form;
    form.setPwdLength(4, 1);  // plays no part once rules are given
    form.setVinfo(&rules);
    EXPECT_EQ(ok(form, "lowercaseonly", "lowercaseonly"), 0);
    EXPECT_FALSE(form.m_pLabTip->text().isEmpty());
    EXPECT_TRUE(form.encryPwd.isEmpty());
    QSignalSpy sealed(&form, &widget_ChangePwd::encryChangePwd);
    EXPECT_EQ(ok(form, "Sealed#2024", "Sealed#2024"), 1);
    ASSERT_EQ(sealed.count(), 1);
    EXPECT_EQ(sealed.at(0).at(0).toString(), "Sealed#2024");
    EXPECT_FALSE(form.encryPwd.isEmpty());
    EXPECT_EQ(form.getSeq(), 7);  // the device opens the password with the key of this sequence
    EXPECT_EQ(form.getMyPbk(), QString::fromStdString(rules.getMypbk()));
    destroyX25519(device);

    // A holder that has no rules yet: the form's own bounds.
    PSW_Vertify_info empty;
    widget_ChangePwd fallback;
    fallback.setVinfo(&empty);
    EXPECT_EQ(ok(fallback, "abcdefgh", "abcdefgh"), 1);
    EXPECT_TRUE(fallback.encryPwd.isEmpty());
}

TEST_F(ChangePwdForm, CancelAndCharacterSet)
{
    widget_ChangePwd form;
    QList<QString> order;
    QObject::connect(&form, &widget_ChangePwd::changePwd, [&](const QString &p) { order << "changePwd:" + p; });
    QObject::connect(&form, &Widget_DialogBase::doneRequest,
                     [&](int r, QObject *) { order << "done:" + QString::number(r); });
    form.m_pBtnCancel->click();
    EXPECT_EQ(order, (QList<QString>{"changePwd:", "done:-1"}));

    // Typed one key at a time: an accented letter and a tab are refused by the entry.
    for (const QString &key : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("\u00e9"), QStringLiteral("c"),
                               QStringLiteral("\t"), QStringLiteral("d")}) {
        QKeyEvent press(QEvent::KeyPress, key == QLatin1String("\t") ? int(Qt::Key_Tab) : 0, Qt::NoModifier, key);
        QApplication::sendEvent(form.m_pEdtNewPwd, &press);
    }
    EXPECT_EQ(form.m_pEdtNewPwd->text(), "abcd");
    EXPECT_EQ(form.m_pEdtNewPwd->echoMode(), QLineEdit::Password);
}

// Under the application's theme: the title and the error line take their style rules, and a
// device's answer shown in the wizard line is red until it is restored.
TEST_F(ChangePwdForm, ThemeShowsTheTitleErrorLineAndDeviceAnswerInTheirColours)
{
    QFile theme(QStringLiteral(":/qss/res/darkgreen/Brevanto_gray1.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    auto redIn = [](QLabel *label) {
        label->adjustSize();
        const QImage shot = label->grab().toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        return red;
    };
    {
        widget_ChangePwd form;
        form.show();
        EXPECT_EQ(ok(form, QString(), QString()), 0);
        EXPECT_GT(redIn(form.m_pLabTip), 10) << "the error line is red";
        EXPECT_TRUE(form.m_pLabModPwd->font().bold());
        EXPECT_EQ(form.m_pLabModPwd->font().pixelSize(), 24);
        EXPECT_EQ(redIn(form.m_pLabWizard), 0);
        form.setTips(QStringLiteral("The device refused the password"));
        EXPECT_GT(redIn(form.m_pLabWizard), 10) << "a device's answer is red";
        form.restoreTips();
        EXPECT_EQ(form.m_pLabWizard->text(), LoadStringFromID(993));
        EXPECT_EQ(redIn(form.m_pLabWizard), 0);
        for (QPushButton *b : {form.m_pBtnOK, form.m_pBtnCancel})
            EXPECT_EQ(b->palette().color(QPalette::Button), QColor(0x9f, 0x9f, 0x9f));
    }
    qApp->setStyleSheet(QString());
}
