// The recovery pages: setting recovery up (questions kept apart, checks, the certificate file,
// the result per choice) and using it (methods offered, checks per page, the result per method
// plain and sealed).
#include "Toast.h"
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "bvAdapter/DevinceInfo.h"
#include "bvAdapter/X25519EncDec.h"
#include "bvAdapter/recoverPwdInfo.h"
#include "bvAdapter/useRecoverPwdInfo.h"
#include "devicemanage/recoverPswInitPage.h"
#include "devicemanage/recoverPswUsePage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/Widget_CipherStrength.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString t(int id) { return LoadStringFromID(id); }

class RecoveryPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }
};

// A setup page over data offering all questions, with its end followed.
struct SetupPage
{
    recoverPwdInfo info;
    recoverPswInitPage page;
    int done = 0;
    explicit SetupPage(const char *range = R"({"answer_flag":1,"certificate_flag":1,"super_pwd_flag":1,
        "questions":{"items":[{"items":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}]}})")
    {
        info.anlysisAuthRange(QJsonDocument::fromJson(range).object());
        page.setRinfo(&info);
        QObject::connect(&page, &Widget_DialogBase::doneRequest, [this](int r, QObject *) { done = r; });
    }
    void answers(const QString &a, const QString &b, const QString &c)
    {
        page.m_pQuestionChk->click();
        page.m_pAnswerEdit1->setText(a);
        page.m_pAnswerEdit2->setText(b);
        page.m_pAnswerEdit3->setText(c);
    }
    QString ok()
    {
        Msg() << QString();
        page.m_pOkButton->click();
        return lastToast();
    }
};

TEST_F(RecoveryPages, SetupQuestionsStayApart)
{
    SetupPage s;
    EXPECT_EQ(s.page.m_pQuestionCombo1->currentText(), t(1916));
    EXPECT_EQ(s.page.m_pQuestionCombo2->currentText(), t(1917));
    EXPECT_EQ(s.page.m_pQuestionCombo3->currentText(), t(1918));
    EXPECT_EQ(s.page.m_pQuestionCombo1->findText(t(1917)), -1);
    s.page.m_pQuestionCombo1->setCurrentText(t(1920));  // question 5
    EXPECT_EQ(s.page.m_pQuestionCombo2->findText(t(1920)), -1);
    EXPECT_EQ(s.page.m_pQuestionCombo3->findText(t(1920)), -1);
    EXPECT_GE(s.page.m_pQuestionCombo2->findText(t(1916)), 0);
    EXPECT_EQ(s.page.m_pQuestionCombo2->currentText(), t(1917));
    EXPECT_EQ(s.page.m_pQuestionCombo3->currentText(), t(1918));

    // Only offered questions come back in: an unoffered one would be refused by the device.
    SetupPage few(R"({"answer_flag":1,"questions":{"items":[{"items":[1,2,3,4]}]}})");
    few.page.m_pQuestionCombo1->setCurrentText(t(1919));
    EXPECT_EQ(few.page.m_pQuestionCombo2->findText(t(1925)), -1);
    EXPECT_EQ(few.page.m_pQuestionCombo2->count(), 2);
}

TEST_F(RecoveryPages, SetupChecksAndResults)
{
    {
        SetupPage s;
        s.answers("", "abcde", QString(70, 'x'));
        EXPECT_EQ(s.ok(), t(1934));
        s.page.m_pAnswerEdit1->setText("a");
        EXPECT_EQ(s.ok(), t(1892).arg(1).arg(64));
        EXPECT_EQ(s.done, 0);
    }
    {
        SetupPage s;
        s.page.m_pAuthChkBox->click();
        EXPECT_TRUE(s.page.m_pExportButton->isEnabled());
        EXPECT_EQ(s.ok(), t(1937));
        EXPECT_EQ(s.done, 0);
    }
    {
        SetupPage s;
        s.answers("row1", "row2", "row3");
        s.page.m_pQuestionCombo1->setCurrentText(t(1922));  // 7
        s.page.m_pQuestionCombo2->setCurrentText(t(1917));  // 2
        s.page.m_pQuestionCombo3->setCurrentText(t(1919));  // 4
        s.ok();
        ASSERT_EQ(s.done, 1);
        EXPECT_EQ(s.page.result(), QJsonDocument::fromJson(R"({"answer_flag":true,"email_flag":false,
            "certificate_flag":false,"super_pwd_flag":false,"questions":[2,4,7],"answers":["row2","row3","row1"]})").object());
    }
    {
        SetupPage s;
        s.page.m_pSuperCodeChk->click();
        s.ok();
        ASSERT_EQ(s.done, 1);
        EXPECT_EQ(s.page.result().value("super_pwd_flag").toBool(), true);
        EXPECT_FALSE(s.page.result().contains("questions"));
    }
    {
        // Sealed answers without a device key: refused, nothing to send.
        SetupPage s;
        s.page.setDevice(nullptr, true);
        s.answers("a", "b", "c");
        EXPECT_EQ(s.ok(), t(171));
        EXPECT_EQ(s.done, 0);
    }
    {
        SetupPage s;
        s.page.m_pCancelButton->click();
        EXPECT_EQ(s.done, 1);
        EXPECT_EQ(s.page.result(), recoverPwdInfo::noRecoveryResult());
    }
    {
        // Fewer than three questions offered: a row without a question cannot be set up.
        SetupPage s(R"({"answer_flag":1,"questions":{"items":[{"items":[1,2]}]}})");
        s.answers("a", "b", "c");
        EXPECT_EQ(s.ok(), t(1934));
        EXPECT_EQ(s.done, 0);
    }
}

TEST_F(RecoveryPages, CertificateFile)
{
    struct Case
    {
        const char *chosen;
        const char *saved;
    } cases[] = {{"/tmp/x/cert.pem", "/tmp/x/cert.txt"},
                 {"/tmp/x/cert", "/tmp/x/cert.txt"},
                 {"/tmp/my.dir/cert", "/tmp/my.dir/cert.txt"},
                 {"/tmp/x/a.b.c", "/tmp/x/a.txt"}};
    for (const auto &c : cases)
        EXPECT_EQ(recoverPswInitPage::certificateFileName(c.chosen), c.saved);

    QTemporaryDir dir;
    SetupPage s;
    int asked = 0;
    s.page.savePathChooser = [&] {
        ++asked;
        return dir.path() + "/device.cert";
    };
    s.page.recvCertificate(173, QJsonObject{{"data", QJsonObject{{"certificate", "CERT-ÄBC"}}}}, 1);
    EXPECT_EQ(asked, 0) << "a failed export opens no file dialog";
    {
        // A file left readable to others before is overwritten as the user's alone.
        QFile old(dir.path() + "/device.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.setPermissions(old.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }
    s.page.recvCertificate(173, QJsonObject{{"data", QJsonObject{{"certificate", "CERT-ÄBC"}}}}, 0);
    QFile f(dir.path() + "/device.txt");
    EXPECT_EQ(f.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QString("CERT-ÄBC").toUtf8());
    EXPECT_TRUE(s.page.certificateExported());
    s.page.m_pAuthChkBox->click();
    s.ok();
    EXPECT_EQ(s.done, 1);
    EXPECT_TRUE(s.page.result().value("certificate_flag").toBool());
}

// A recovery page over given data, with its end followed.
struct UsePage
{
    recoverPswUsePage page;
    int done = 0;
    explicit UsePage(const useRecoverPwdInfo &info)
    {
        page.setUinfo(info);
        QObject::connect(&page, &Widget_DialogBase::doneRequest, [this](int r, QObject *) { done = r; });
    }
};

useRecoverPwdInfo data(const char *modes, QList<int> questions = {3, 9, 1})
{
    useRecoverPwdInfo u;
    u.AnalysisAuthRange(QJsonDocument::fromJson(QByteArray(R"({"data":{"mode":{"items":)") + modes + "}}}").object());
    QJsonArray q;
    for (int n : questions)
        q << n;
    u.AnalysisAuthGet(QJsonObject{{"data", QJsonObject{{"mode", "Answer"}, {"questions", q}}}});
    return u;
}

TEST_F(RecoveryPages, UseMethodsAndQuestions)
{
    UsePage two(data(R"(["Certificate","SuperPwd"])"));
    EXPECT_EQ(two.page.m_pModeCombo->count(), 2);
    EXPECT_EQ(two.page.m_pModeCombo->itemText(0), t(1932));
    EXPECT_EQ(two.page.stackedWidget->currentWidget(), two.page.m_pCertificatePage);
    EXPECT_EQ(two.page.stackedWidget->indexOf(two.page.m_pQuesPage), -1);
    two.page.swtichPage(t(1931));
    EXPECT_EQ(two.page.stackedWidget->currentWidget(), two.page.m_pCertificatePage);

    UsePage all(data(R"(["Answer","Certificate","SuperPwd"])"));
    EXPECT_EQ(all.page.m_pQuesCombo1->currentText(), t(1918));
    EXPECT_EQ(all.page.m_pQuesCombo2->currentText(), t(1924));
    EXPECT_EQ(all.page.m_pQuesCombo3->currentText(), t(1916));
    EXPECT_FALSE(all.page.m_pQuesCombo1->isEnabled());
    EXPECT_EQ(all.page.m_pToolLab1->objectName(), "LabelRedTip");

    // The eye of one field toggles that field only.
    QAction *eye = all.page.m_pComfirmPwdEdit2->actions().value(0);
    ASSERT_NE(eye, nullptr);
    eye->trigger();
    EXPECT_EQ(all.page.m_pComfirmPwdEdit2->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(eye->data().toString(), "login/Visible");
    EXPECT_EQ(all.page.m_pNewPwdEdit2->echoMode(), QLineEdit::Password);
    eye->trigger();
    EXPECT_EQ(all.page.m_pComfirmPwdEdit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(eye->data().toString(), "login/Invisible");

    UsePage none(data("[]"));
    none.page.m_pOkButton->click();
    EXPECT_EQ(none.done, 0);
}

TEST_F(RecoveryPages, EachNewPasswordHasItsOwnStrengthMeter)
{
    UsePage all(data(R"(["Answer","Certificate","SuperPwd"])"));
    const std::pair<bvLineEdit *, Widget_CipherStrength *> blocks[] = {{all.page.m_pNewPwdEdit1, all.page.m_pCipher1},
                                                                      {all.page.m_pNewPwdEdit2, all.page.m_pCipher2},
                                                                      {all.page.m_pNewPwdEdit3, all.page.m_pCipher3}};
    for (const auto &typed : blocks) {
        typed.first->setText(QStringLiteral("abcDEF12"));
        for (const auto &b : blocks)
            EXPECT_EQ(b.second->level(), b.first == typed.first ? Widget_CipherStrength::Strong : Widget_CipherStrength::None)
                << typed.first->objectName().toStdString() << " " << b.second->objectName().toStdString();
        EXPECT_NE(typed.second->parentWidget()->findChild<QLabel *>(typed.second->objectName().replace("m_pCipher", "m_pPwdStrengthLab")),
                  nullptr);
        typed.first->clear();
    }
}

TEST_F(RecoveryPages, UseChecksPerPage)
{
    UsePage u(data(R"(["Answer","Certificate","SuperPwd"])"));
    recoverPswUsePage &p = u.page;
    // Certificate page before any import.
    p.m_pModeCombo->setCurrentText(t(1932));
    p.m_pOkButton->click();
    EXPECT_EQ(p.m_pCerToolTip1->text(), t(1936));
    EXPECT_EQ(p.m_pCerToolTip2->text(), t(1936));
    // Super code empty after passwords that pass.
    p.m_pModeCombo->setCurrentText(t(1933));
    p.m_pNewPwdEdit3->setText("goodpass1");
    p.m_pComfirmPwdEdit3->setText("goodpass1");
    p.m_pOkButton->click();
    EXPECT_EQ(p.m_pToolTipSuperCode1->text(), t(1935));
    p.m_pComfirmPwdEdit3->setText("other");
    p.m_pOkButton->click();
    EXPECT_EQ(p.m_pToolTipSuperCode2->text(), t(943));
    // Answers: rules, then empty answers in order.
    p.m_pModeCombo->setCurrentText(t(1931));
    p.m_pNewPwdEdit1->setText("short");
    p.m_pComfirmPwdEdit1->setText("short");
    p.m_pOkButton->click();
    EXPECT_EQ(p.m_pToolLab4->text(), t(1888).arg(8).arg(15));
    p.m_pNewPwdEdit1->setText("goodpass1");
    p.m_pComfirmPwdEdit1->setText("goodpass1");
    p.m_pAnswerEdit1->setText("a");
    p.m_pOkButton->click();
    EXPECT_EQ(p.m_pToolLab2->text(), t(1934));
    EXPECT_EQ(u.done, 0);
    EXPECT_TRUE(p.result().isEmpty());

    // A question list that is not three numbers from 1 to 15 cannot be answered.
    UsePage bad(data(R"(["Answer"])", {3, 16}));
    bad.page.m_pNewPwdEdit1->setText("goodpass1");
    bad.page.m_pComfirmPwdEdit1->setText("goodpass1");
    for (bvBaseLineEdit *e : {bad.page.m_pAnswerEdit1, bad.page.m_pAnswerEdit2, bad.page.m_pAnswerEdit3})
        e->setText("x");
    bad.page.m_pOkButton->click();
    EXPECT_EQ(bad.done, 0);
    EXPECT_EQ(bad.page.m_pToolLab4->text(), t(171));
}

TEST_F(RecoveryPages, UseResultsPlainAndSealed)
{
    QTemporaryDir dir;
    QFile cert(dir.path() + "/c.txt");
    ASSERT_TRUE(cert.open(QIODevice::WriteOnly));
    cert.write("FIRST-LINE\nsecond\n");
    cert.close();
    void *dev = createX25519();
    const std::string devKey = getPublicKey(dev, true);

    for (bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed" : "plain");
        useRecoverPwdInfo info = data(R"(["Answer","Certificate","SuperPwd"])");
        info.setBasex(devKey, 4);
        std::string salt;
        X25519EncDec::base64_encode(std::string(32, 's'), salt);
        info.setSalt(salt, 5, 10000);
        DevinceInfo found;
        found.passwordEnc = sealed;
        struct Case
        {
            int modeText;
            const char *mode;
        } cases[] = {{1931, "Answer"}, {1932, "Certificate"}, {1933, "SuperPwd"}};
        for (const auto &c : cases) {
            UsePage u(info);
            u.page.setFoundDevice(&found);
            u.page.openPathChooser = [&] { return cert.fileName(); };
            u.page.m_pModeCombo->setCurrentText(t(c.modeText));
            for (bvLineEdit *e : {u.page.m_pNewPwdEdit1, u.page.m_pComfirmPwdEdit1, u.page.m_pNewPwdEdit2,
                                  u.page.m_pComfirmPwdEdit2, u.page.m_pNewPwdEdit3, u.page.m_pComfirmPwdEdit3})
                e->setText("NewPass99");
            u.page.m_pAnswerEdit1->setText("a1");
            u.page.m_pAnswerEdit2->setText("a2");
            u.page.m_pAnswerEdit3->setText("a3");
            u.page.m_pSuperCodeEdit->setText("SUPER");
            u.page.m_pImport->click();
            EXPECT_EQ(u.page.m_pCertificateEdit->text(), "c.txt");
            u.page.m_pOkButton->click();
            // Sealed answers are hashed on a thread of their own; the button waits meanwhile.
            if (sealed && QString(c.mode) == "Answer") {
                EXPECT_FALSE(u.page.m_pOkButton->isEnabled());
                u.page.m_pOkButton->click();  // a second press starts nothing
            }
            ASSERT_TRUE(bvtest::waitUntil([&] { return u.done == 1; })) << c.mode;
            EXPECT_TRUE(u.page.m_pOkButton->isEnabled());
            EXPECT_EQ(u.page.newPassword(), "NewPass99");
            const QJsonObject d = u.page.result().value("data").toObject();
            EXPECT_EQ(u.page.result().value("version").toString(), "1.0");
            EXPECT_EQ(d.value("mode").toString(), c.mode);
            EXPECT_EQ(d.contains("password"), !sealed);
            EXPECT_EQ(d.contains("base_enc_password"), sealed);
            if (QString(c.mode) == "Answer") {
                EXPECT_EQ(d.contains("answers"), !sealed);
                EXPECT_EQ(d.contains("enc_answers"), sealed);
            } else if (QString(c.mode) == "Certificate") {
                EXPECT_EQ(d.value("certificate").toString(), "FIRST-LINE\n");
            } else {
                EXPECT_EQ(d.value("super_pwd").toString(), "SUPER");
            }
            if (sealed) {
                const QJsonObject pw = d.value("base_enc_password").toObject();
                std::string plain;
                ASSERT_TRUE(decrypt(dev, pw.value("peer_key").toString().toStdString(),
                                    pw.value("cipher").toString().toStdString(), plain));
                EXPECT_EQ(plain, "NewPass99");
            }
        }
    }
    destroyX25519(dev);
}

// A device asking for no hash rounds, or for more than the cap, gets no answers at all.
TEST_F(RecoveryPages, HashRoundsOutsideTheRangeAreRefused)
{
    for (int rounds : {0, 1000001}) {
        SCOPED_TRACE(rounds);
        useRecoverPwdInfo info = data(R"(["Answer"])");
        std::string salt;
        X25519EncDec::base64_encode(std::string(32, 's'), salt);
        info.setSalt(salt, 5, rounds);
        DevinceInfo found;
        found.passwordEnc = true;
        UsePage u(info);
        u.page.setFoundDevice(&found);
        for (bvLineEdit *e : {u.page.m_pNewPwdEdit1, u.page.m_pComfirmPwdEdit1})
            e->setText("NewPass99");
        u.page.m_pAnswerEdit1->setText("a1");
        u.page.m_pAnswerEdit2->setText("a2");
        u.page.m_pAnswerEdit3->setText("a3");
        u.page.m_pOkButton->click();
        EXPECT_EQ(u.done, 0);
        EXPECT_TRUE(u.page.m_pOkButton->isEnabled());
        EXPECT_EQ(u.page.m_pToolLab4->text(), t(9101));
        EXPECT_TRUE(u.page.result().isEmpty());
    }
}

TEST_F(RecoveryPages, CancelLeavesNothing)
{
    UsePage u(data(R"(["SuperPwd"])"));
    u.page.m_pCancelButton->click();
    EXPECT_EQ(u.done, -1);
    EXPECT_TRUE(u.page.result().isEmpty());
}

}  // namespace
