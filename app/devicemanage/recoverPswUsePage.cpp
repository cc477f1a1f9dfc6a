#include "devicemanage/recoverPswUsePage.h"

#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "bvAdapter/DevinceInfo.h"
#include "bvAdapter/Pbkdf2.h"
#include "devicemanage/FormParts.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/Widget_CipherStrength.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QDebug>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

namespace {

using devicemanage::kOperationFailedText;
using devicemanage::named;


QLabel *tipLabel(QWidget *parent, const char *name, bool wrap)
{
    auto *l = named(new QLabel(parent), name);
    l->setWordWrap(wrap);
    return l;
}

bvLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *e = named(new bvLineEdit(parent), name);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

}  // namespace

recoverPswUsePage::recoverPswUsePage(QWidget *parent) : Widget_DialogBase(parent)
{
    for (int id = 1916; id <= 1930; ++id)
        m_questionTexts << LoadStringFromID(id);
    auto *outer = new QVBoxLayout(this);
    auto *modeRow = new QHBoxLayout;
    m_pModeLab = named(new QLabel(LoadStringFromID(1943), this), "m_pModeLab");
    m_pModeCombo = named(new BvXPComboBox(this), "m_pModeCombo");
    modeRow->addWidget(m_pModeLab);
    modeRow->addWidget(m_pModeCombo, 1);
    outer->addLayout(modeRow);
    stackedWidget = named(new QStackedWidget(this), "stackedWidget");
    outer->addWidget(stackedWidget);

    // Question page.
    m_pQuesPage = named(new QWidget, "m_pQuesPage");
    auto *qg = new QGridLayout(m_pQuesPage);
    BvXPComboBox **combos[3] = {&m_pQuesCombo1, &m_pQuesCombo2, &m_pQuesCombo3};
    bvBaseLineEdit **answers[3] = {&m_pAnswerEdit1, &m_pAnswerEdit2, &m_pAnswerEdit3};
    QLabel **tips[3] = {&m_pToolLab1, &m_pToolLab2, &m_pToolLab3};
    static const char *const comboNames[3] = {"m_pQuesCombo1", "m_pQuesCombo2", "m_pQuesCombo3"};
    static const char *const answerNames[3] = {"m_pAnswerEdit1", "m_pAnswerEdit2", "m_pAnswerEdit3"};
    static const char *const tipNames[3] = {"m_pToolLab1", "m_pToolLab2", "m_pToolLab3"};
    static const char *const qLabNames[3] = {"m_pQuesLab1", "m_pQuesLab2", "m_pQuesLab3"};
    static const char *const aLabNames[3] = {"m_pAnswerLab1", "m_pAnswerLab2", "m_pAnswerLab3"};
    int row = 0;
    for (int i = 0; i < 3; ++i) {
        qg->addWidget(named(new QLabel(LoadStringFromID(1939 + i), m_pQuesPage), qLabNames[i]), row, 0);
        *combos[i] = named(new BvXPComboBox(m_pQuesPage), comboNames[i]);
        qg->addWidget(*combos[i], row++, 1);
        qg->addWidget(named(new QLabel(LoadStringFromID(950), m_pQuesPage), aLabNames[i]), row, 0);
        *answers[i] = named(new bvBaseLineEdit(m_pQuesPage), answerNames[i]);
        qg->addWidget(*answers[i], row++, 1);
        *tips[i] = tipLabel(m_pQuesPage, tipNames[i], false);
        qg->addWidget(*tips[i], row++, 1);
    }
    // One block of new password, confirmation and the tips under each per page.
    struct PasswordBlock
    {
        bvLineEdit *&pwd, *&confirm;
        QLabel *&pwdTip, *&confirmTip;
        Widget_CipherStrength *&meter;
        const char *names[8];  // new and confirm edits, their tips, their labels, the meter and its label
    };
    auto addPasswords = [](QWidget *page, QGridLayout *g, int r, const PasswordBlock &b) {
        g->addWidget(named(new QLabel(LoadStringFromID(911), page), b.names[4]), r, 0);
        b.pwd = passwordEdit(page, b.names[0]);
        g->addWidget(b.pwd, r, 1);
        b.pwdTip = tipLabel(page, b.names[2], true);
        g->addWidget(b.pwdTip, r + 1, 1);
        g->addWidget(named(new QLabel(LoadStringFromID(953), page), b.names[7]), r + 2, 0);
        b.meter = named(new Widget_CipherStrength(page), b.names[6]);
        g->addWidget(b.meter, r + 2, 1);
        QObject::connect(b.pwd, &QLineEdit::textChanged, b.meter, &Widget_CipherStrength::onPasswordEditTextChange);
        g->addWidget(named(new QLabel(LoadStringFromID(912), page), b.names[5]), r + 3, 0);
        b.confirm = passwordEdit(page, b.names[1]);
        g->addWidget(b.confirm, r + 3, 1);
        b.confirmTip = tipLabel(page, b.names[3], true);
        g->addWidget(b.confirmTip, r + 4, 1);
    };
    addPasswords(m_pQuesPage, qg, row,
                 {m_pNewPwdEdit1, m_pComfirmPwdEdit1, m_pToolLab4, m_pToolLab5, m_pCipher1,
                  {"m_pNewPwdEdit1", "m_pComfirmPwdEdit1", "m_pToolLab4", "m_pToolLab5", "m_pNewPwdLab1",
                   "m_pConfirmPwdLab1", "m_pCipher1", "m_pPwdStrengthLab1"}});
    stackedWidget->addWidget(m_pQuesPage);

    // Certificate page.
    m_pCertificatePage = named(new QWidget, "m_pCertificatePage");
    auto *cg = new QGridLayout(m_pCertificatePage);
    cg->addWidget(named(new QLabel(LoadStringFromID(1932), m_pCertificatePage), "m_pCertificateLabel"), 0, 0);
    m_pCertificateEdit = named(new bvLineEdit(m_pCertificatePage), "m_pCertificateEdit");
    m_pImport = named(new QPushButton(LoadStringFromID(815), m_pCertificatePage), "tablebtn");
    auto *importRow = new QHBoxLayout;
    importRow->addWidget(m_pCertificateEdit, 1);
    importRow->addWidget(m_pImport);
    cg->addLayout(importRow, 0, 1);
    addPasswords(m_pCertificatePage, cg, 1,
                 {m_pNewPwdEdit2, m_pComfirmPwdEdit2, m_pCerToolTip1, m_pCerToolTip2, m_pCipher2,
                  {"m_pNewPwdEdit2", "m_pComfirmPwdEdit2", "m_pCerToolTip1", "m_pCerToolTip2", "m_pNewPwdLab2",
                   "m_pConfirmPwdLab2", "m_pCipher2", "m_pPwdStrengthLab2"}});
    stackedWidget->addWidget(m_pCertificatePage);

    // Super-code page.
    m_pSuperCodePage = named(new QWidget, "m_pSuperCodePage");
    auto *sg = new QGridLayout(m_pSuperCodePage);
    sg->addWidget(named(new QLabel(LoadStringFromID(1933), m_pSuperCodePage), "m_pSuperCodeLab"), 0, 0);
    m_pSuperCodeEdit = named(new bvBaseLineEdit(m_pSuperCodePage), "m_pSuperCodeEdit");
    sg->addWidget(m_pSuperCodeEdit, 0, 1);
    addPasswords(m_pSuperCodePage, sg, 1,
                 {m_pNewPwdEdit3, m_pComfirmPwdEdit3, m_pToolTipSuperCode1, m_pToolTipSuperCode2, m_pCipher3,
                  {"m_pNewPwdEdit3", "m_pComfirmPwdEdit3", "m_pToolTipSuperCode1", "m_pToolTipSuperCode2",
                   "m_pNewPwdLab3", "m_pComfirmLabel3", "m_pCipher3", "m_pPwdStrengthLab3"}});
    stackedWidget->addWidget(m_pSuperCodePage);

    auto *buttons = new QHBoxLayout;
    m_pOkButton = named(new QPushButton(LoadStringFromID(754), this), "tablebtn");
    m_pCancelButton = named(new QPushButton(LoadStringFromID(28), this), "tablebtn");
    buttons->addStretch();
    buttons->addWidget(m_pOkButton);
    buttons->addWidget(m_pCancelButton);
    buttons->addStretch();
    outer->addLayout(buttons);

    for (bvLineEdit *e : {m_pNewPwdEdit1, m_pComfirmPwdEdit1, m_pNewPwdEdit2, m_pComfirmPwdEdit2, m_pNewPwdEdit3,
                          m_pComfirmPwdEdit3}) {
        QAction *eye = e->addAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("login/Invisible"), true)),
                                    QLineEdit::TrailingPosition);
        eye->setData(QStringLiteral("login/Invisible"));
        eye->setProperty("field", QVariant::fromValue<QObject *>(e));
        connect(eye, &QAction::triggered, this, &recoverPswUsePage::ShowpassWord);
        m_eyes << eye;
    }
    connect(m_pOkButton, &QPushButton::clicked, this, &recoverPswUsePage::onBtnOkClicked);
    connect(m_pImport, &QPushButton::clicked, this, &recoverPswUsePage::onBtnImportClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
    connect(m_pModeCombo, &QComboBox::currentTextChanged, this, &recoverPswUsePage::swtichPage);

    openPathChooser = [] {
        BvFileDialog dlg;
        dlg.fileMode = QFileDialog::ExistingFile;
        dlg.nameFilter = QStringLiteral("*.txt");
        dlg.showDialog();
        return dlg.selectedFiles.value(0);
    };
}

void recoverPswUsePage::setUinfo(const useRecoverPwdInfo &info)
{
    m_info = info;
    adjustUI();
}

void recoverPswUsePage::setPwdLength(int max, int min) { m_info.setPwdLength(max, min); }

void recoverPswUsePage::setDevice(DeviceIteminfo *device, bool passwordEnc)
{
    m_device = device;
    m_devicePasswordEnc = passwordEnc;
}

void recoverPswUsePage::setFoundDevice(const DevinceInfo *record) { m_found = record; }

bool recoverPswUsePage::sealed() const
{
    return (m_device && m_devicePasswordEnc) || (m_found && m_found->passwordEnc);
}

void recoverPswUsePage::adjustUI()
{
    const struct
    {
        const char *mode;
        int text;
        QWidget *page;
    } methods[] = {{"Answer", 1931, m_pQuesPage}, {"Certificate", 1932, m_pCertificatePage}, {"SuperPwd", 1933, m_pSuperCodePage}};
    for (const auto &m : methods) {
        if (m_info.modes().contains(QLatin1String(m.mode)))
            m_pModeCombo->addItem(LoadStringFromID(m.text));
        else
            stackedWidget->removeWidget(m.page);
    }
    const QList<int> &q = m_info.questions();
    if (!q.isEmpty()) {
        BvXPComboBox *combos[3] = {m_pQuesCombo1, m_pQuesCombo2, m_pQuesCombo3};
        for (int i = 0; i < 3; ++i)
            combos[i]->addItem(q.size() > i ? m_questionTexts.value(q[i] - 1) : QString());
    }
    for (BvXPComboBox *c : {m_pQuesCombo1, m_pQuesCombo2, m_pQuesCombo3})
        c->setEnabled(false);
    for (bvBaseLineEdit *e : {m_pAnswerEdit1, m_pAnswerEdit2, m_pAnswerEdit3})
        e->setMaxLength(qMax(1, m_info.maxAnswer()));
    for (bvLineEdit *e : {m_pNewPwdEdit1, m_pComfirmPwdEdit1, m_pNewPwdEdit2, m_pComfirmPwdEdit2, m_pNewPwdEdit3,
                          m_pComfirmPwdEdit3}) {
        e->setMaxLength(qMax(1, m_info.maxPassword()));
        e->SetLength(qMax(1, m_info.maxPassword()));
    }
    m_pCertificateEdit->setEnabled(false);
    for (QLabel *l : {m_pToolLab1, m_pToolLab2, m_pToolLab3, m_pToolLab4, m_pToolLab5, m_pCerToolTip1, m_pCerToolTip2,
                      m_pToolTipSuperCode1, m_pToolTipSuperCode2})
        l->setObjectName(QStringLiteral("LabelRedTip"));
    if (m_pModeCombo->count())
        swtichPage(m_pModeCombo->itemText(0));
}

void recoverPswUsePage::swtichPage(const QString &mode)
{
    if (mode == LoadStringFromID(1931))
        stackedWidget->setCurrentWidget(m_pQuesPage);
    else if (mode == LoadStringFromID(1932))
        stackedWidget->setCurrentWidget(m_pCertificatePage);
    else if (mode == LoadStringFromID(1933))
        stackedWidget->setCurrentWidget(m_pSuperCodePage);
}

void recoverPswUsePage::ShowpassWord()
{
    auto *eye = qobject_cast<QAction *>(sender());
    if (!eye)
        return;
    auto *field = qobject_cast<QLineEdit *>(eye->property("field").value<QObject *>());
    if (!field)
        return;
    const bool show = field->echoMode() == QLineEdit::Password;
    field->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    const QString icon = show ? QStringLiteral("login/Visible") : QStringLiteral("login/Invisible");
    eye->setData(icon);
    eye->setIcon(QIcon(ResFun::GetPngResUrlByName(icon, true)));
}

void recoverPswUsePage::onBtnImportClicked()
{
    const QString path = openPathChooser ? openPathChooser() : QString();
    if (path.isEmpty())
        return;
    m_pCertificateEdit->setText(QFileInfo(path).fileName());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    m_certificate = QString::fromUtf8(f.readLine());
    m_certImported = true;
}

void recoverPswUsePage::showTip(const QList<QLabel *> &tips, const QString &text)
{
    for (QLabel *l : tips)
        l->setText(text);
}

bool recoverPswUsePage::checkNewPassword(bvLineEdit *pwd, bvLineEdit *confirm, const QList<QLabel *> &tips)
{
    if (pwd->text() != confirm->text()) {
        showTip(tips, LoadStringFromID(943));
        return false;
    }
    m_info.setNewPassword(pwd->text());
    QString message;
    if (!m_info.isPasswordOk(message)) {
        showTip(tips, message);
        return false;
    }
    return true;
}

void recoverPswUsePage::finishWith(const QString &mode, const QStringList &proofs, const QList<QLabel *> &tips)
{
    if (m_hashing)
        return;
    if (mode == QLatin1String("Answer") && sealed()) {
        if (!m_info.iterationsUsable()) {
            // No rounds cannot hash; too many would never end.
            qWarning() << "password recovery: the device asks for" << m_info.iterations() << "hash rounds, outside"
                       << bvcrypto::kMinPbkdf2Iterations << "to" << bvcrypto::kMaxPbkdf2Iterations
                       << "; the answers are not sent";
            showTip(tips, LoadStringFromID(devicemanage::kHashRoundsRefusedText));
            return;
        }
        // Hashing the answers takes up to seconds: done on a thread of its own, the page
        // waits with its button off and takes the hashes back on the GUI thread.
        m_hashing = true;
        m_pOkButton->setEnabled(false);
        const std::string salt = m_info.getSalt().first;
        const int rounds = m_info.iterations();
        QPointer<recoverPswUsePage> self(this);
        std::thread([self, salt, rounds, mode, proofs, tips] {
            QStringList hashed;
            for (const QString &a : proofs)
                hashed << QString::fromStdString(useRecoverPwdInfo::hashAnswer(salt, rounds, a.toUtf8().toStdString()));
            BvDelivery::run([self, mode, proofs, tips, hashed] {
                if (!self)
                    return;
                self->m_hashing = false;
                self->m_pOkButton->setEnabled(true);
                self->finishWithHashes(mode, proofs, tips, &hashed);
            });
        }).detach();
        return;
    }
    finishWithHashes(mode, proofs, tips, nullptr);
}

void recoverPswUsePage::finishWithHashes(const QString &mode, const QStringList &proofs, const QList<QLabel *> &tips,
                                         const QStringList *hashed)
{
    QJsonObject out;
    if (!m_info.useResult(mode, proofs, sealed(), out, hashed)) {
        // Nothing sealed or hashed: nothing is to be sent.
        showTip(tips, LoadStringFromID(kOperationFailedText));
        return;
    }
    m_result = out;
    m_newPassword = m_info.newPassword();
    emit doneRequest(1, nullptr);
}

void recoverPswUsePage::onBtnOkClicked()
{
    m_result = QJsonObject();
    if (m_pModeCombo->count() == 0)
        return;  // the device offers no method
    QWidget *page = stackedWidget->currentWidget();
    if (page == m_pQuesPage)
        recoverByAnswer();
    else if (page == m_pCertificatePage)
        recoverByCertificate();
    else
        recoverBySuperCode();
}

void recoverPswUsePage::recoverByAnswer()
{
    const QList<QLabel *> pwTips{m_pToolLab4, m_pToolLab5};
    if (!checkNewPassword(m_pNewPwdEdit1, m_pComfirmPwdEdit1, pwTips))
        return;
    QLabel *tips[3] = {m_pToolLab1, m_pToolLab2, m_pToolLab3};
    const QStringList answers{m_pAnswerEdit1->text(), m_pAnswerEdit2->text(), m_pAnswerEdit3->text()};
    for (int i = 0; i < 3; ++i)
        if (answers[i].isEmpty()) {
            tips[i]->setText(LoadStringFromID(1934));
            return;
        }
    if (m_pNewPwdEdit1->text().isEmpty()) {
        m_pToolLab4->setText(LoadStringFromID(1823));
        return;
    }
    if (m_pComfirmPwdEdit1->text().isEmpty()) {
        m_pToolLab5->setText(LoadStringFromID(1823));
        return;
    }
    // The answers belong to the three questions set up earlier; any other list cannot match.
    const QList<int> &q = m_info.questions();
    const bool questionsOk = q.size() == 3 && std::all_of(q.begin(), q.end(), [](int n) { return n >= 1 && n <= 15; });
    if (!questionsOk) {
        showTip(pwTips, LoadStringFromID(kOperationFailedText));
        return;
    }
    finishWith(QStringLiteral("Answer"), answers, pwTips);
}

void recoverPswUsePage::recoverBySuperCode()
{
    const QList<QLabel *> tips{m_pToolTipSuperCode1, m_pToolTipSuperCode2};
    if (!checkNewPassword(m_pNewPwdEdit3, m_pComfirmPwdEdit3, tips))
        return;
    if (m_pSuperCodeEdit->text().isEmpty()) {
        showTip(tips, LoadStringFromID(1935));
        return;
    }
    finishWith(QStringLiteral("SuperPwd"), {m_pSuperCodeEdit->text()}, tips);
}

void recoverPswUsePage::recoverByCertificate()
{
    const QList<QLabel *> tips{m_pCerToolTip1, m_pCerToolTip2};
    if (!m_certImported) {
        showTip(tips, LoadStringFromID(1936));
        return;
    }
    if (!checkNewPassword(m_pNewPwdEdit2, m_pComfirmPwdEdit2, tips))
        return;
    finishWith(QStringLiteral("Certificate"), {m_certificate}, tips);
}
