#include "devicemanage/recoverPswInitPage.h"

#include "base/XmlLanguage.h"
#include "devicemanage/FormParts.h"
#include "bvAdapter/recoverPwdInfo.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using devicemanage::kOperationFailedText;
using devicemanage::named;

constexpr int kExportIndex = 173;

QPushButton *tableButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    return b;
}

}  // namespace

recoverPswInitPage::recoverPswInitPage(QWidget *parent) : Widget_DialogBase(parent)
{
    for (int id = 1916; id <= 1930; ++id)
        m_questions << LoadStringFromID(id);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(15);
    outer->setContentsMargins(15, 15, 15, 15);
    m_pQuestionChk = named(new QCheckBox(LoadStringFromID(1938), this), "m_pQuestionChk");
    m_questionBlock = new QWidget(this);
    auto *qv = new QVBoxLayout(m_questionBlock);
    qv->setContentsMargins(0, 0, 0, 0);
    qv->addWidget(m_pQuestionChk);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    QLabel **qLabels[3] = {&m_pQusetionLabel1, &m_pQusetionLabel2, &m_pQusetionLabel3};
    BvXPComboBox **combos[3] = {&m_pQuestionCombo1, &m_pQuestionCombo2, &m_pQuestionCombo3};
    QLabel **aLabels[3] = {&m_pAnswerLabel1, &m_pAnswerLabel2, &m_pAnswerLabel3};
    bvBaseLineEdit **edits[3] = {&m_pAnswerEdit1, &m_pAnswerEdit2, &m_pAnswerEdit3};
    static const char *const qLabelNames[3] = {"m_pQusetionLabel1", "m_pQusetionLabel2", "m_pQusetionLabel3"};
    static const char *const comboNames[3] = {"m_pQuestionCombo1", "m_pQuestionCombo2", "m_pQuestionCombo3"};
    static const char *const aLabelNames[3] = {"m_pAnswerLabel1", "m_pAnswerLabel2", "m_pAnswerLabel3"};
    static const char *const editNames[3] = {"m_pAnswerEdit1", "m_pAnswerEdit2", "m_pAnswerEdit3"};
    for (int i = 0; i < 3; ++i) {
        *qLabels[i] = named(new QLabel(LoadStringFromID(1939 + i), m_questionBlock), qLabelNames[i]);
        *combos[i] = named(new BvXPComboBox(m_questionBlock), comboNames[i]);
        (*combos[i])->setEnabled(false);
        *aLabels[i] = named(new QLabel(LoadStringFromID(950), m_questionBlock), aLabelNames[i]);
        *edits[i] = named(new bvBaseLineEdit(m_questionBlock), editNames[i]);
        (*edits[i])->setEnabled(false);
        grid->addWidget(*qLabels[i], i * 2, 0);
        grid->addWidget(*combos[i], i * 2, 1);
        grid->addWidget(*aLabels[i], i * 2 + 1, 0);
        grid->addWidget(*edits[i], i * 2 + 1, 1);
        connect(*combos[i], &QComboBox::currentTextChanged, this, &recoverPswInitPage::recvComboxIndexChange);
    }
    qv->addLayout(grid);
    outer->addWidget(m_questionBlock);

    auto *certRow = new QHBoxLayout;
    m_pAuthChkBox = named(new QCheckBox(LoadStringFromID(1932), this), "m_pAuthChkBox");
    m_pExportButton = tableButton(LoadStringFromID(1375), this);
    m_pExportButton->setEnabled(false);
    certRow->addWidget(m_pAuthChkBox);
    certRow->addStretch();
    certRow->addWidget(m_pExportButton);
    outer->addLayout(certRow);
    m_pSuperCodeChk = named(new QCheckBox(LoadStringFromID(1942), this), "m_pSuperCodeChk");
    outer->addWidget(m_pSuperCodeChk);
    auto *buttons = new QHBoxLayout;
    m_pOkButton = tableButton(LoadStringFromID(754), this);
    m_pCancelButton = tableButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(m_pOkButton);
    buttons->addWidget(m_pCancelButton);
    buttons->addStretch();
    outer->addLayout(buttons);

    connect(m_pOkButton, &QPushButton::clicked, this, &recoverPswInitPage::onOkBtnClicked);
    connect(m_pCancelButton, &QPushButton::clicked, this, [this] { finish(recoverPwdInfo::noRecoveryResult()); });
    connect(m_pQuestionChk, &QCheckBox::clicked, this, [this](bool checked) {
        for (QWidget *w : {static_cast<QWidget *>(m_pQuestionCombo1), static_cast<QWidget *>(m_pQuestionCombo2),
                           static_cast<QWidget *>(m_pQuestionCombo3), static_cast<QWidget *>(m_pAnswerEdit1),
                           static_cast<QWidget *>(m_pAnswerEdit2), static_cast<QWidget *>(m_pAnswerEdit3)})
            w->setEnabled(checked);
    });
    connect(m_pAuthChkBox, &QCheckBox::clicked, m_pExportButton, &QWidget::setEnabled);
    connect(m_pExportButton, &QPushButton::clicked, this, &recoverPswInitPage::getCertificate);

    savePathChooser = [] {
        BvFileDialog dlg;
        dlg.fileMode = QFileDialog::AnyFile;
        dlg.acceptMode = QFileDialog::AcceptSave;
        dlg.nameFilter = QStringLiteral(".txt");
        dlg.showDialog();
        return dlg.selectedFiles.value(0);
    };
}

void recoverPswInitPage::setRinfo(recoverPwdInfo *info)
{
    m_info = info;
    adjustByAnalysis();
}

void recoverPswInitPage::setDevice(DeviceIteminfo *device, bool passwordEnc)
{
    m_device = device;
    m_passwordEnc = passwordEnc;
}

void recoverPswInitPage::adjustByAnalysis()
{
    if (!m_info)
        return;
    m_questionBlock->setVisible(m_info->answersOffered());
    m_pAuthChkBox->setVisible(m_info->certificateOffered());
    m_pExportButton->setVisible(m_info->certificateOffered());
    m_pSuperCodeChk->setVisible(m_info->superCodeOffered());
    QSignalBlocker b1(m_pQuestionCombo1), b2(m_pQuestionCombo2), b3(m_pQuestionCombo3);
    for (int i = 0; i < recoverPwdInfo::kQuestions; ++i) {
        if (!m_info->offersQuestion(i + 1))
            continue;
        const QString &t = m_questions.value(i);
        if (i != 1 && i != 2)
            m_pQuestionCombo1->addItem(t);
        if (i != 0 && i != 2)
            m_pQuestionCombo2->addItem(t);
        if (i != 0 && i != 1)
            m_pQuestionCombo3->addItem(t);
    }
    for (QComboBox *c : {static_cast<QComboBox *>(m_pQuestionCombo1), static_cast<QComboBox *>(m_pQuestionCombo2),
                         static_cast<QComboBox *>(m_pQuestionCombo3)})
        c->setCurrentIndex(c->count() ? 0 : -1);
}

bool recoverPswInitPage::mutex(QComboBox *combo, const QString &text) const { return combo->findText(text) >= 0; }

void recoverPswInitPage::adjustComboxCotent(QComboBox *combo, const QString &otherA, const QString &otherB)
{
    const QString kept = combo->currentText();
    combo->clear();
    for (int i = 0; i < m_questions.size(); ++i) {
        const QString &t = m_questions[i];
        // Only questions the device offers: another would be refused by the device.
        if (m_info && !m_info->offersQuestion(i + 1))
            continue;
        if (!mutex(combo, t) && t != otherA && t != otherB)
            combo->addItem(t);
    }
    const int at = combo->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(at >= 0 ? at : (combo->count() ? 0 : -1));
}

void recoverPswInitPage::recvComboxIndexChange(const QString &)
{
    QComboBox *changed = qobject_cast<QComboBox *>(sender());
    QComboBox *all[3] = {m_pQuestionCombo1, m_pQuestionCombo2, m_pQuestionCombo3};
    for (int i = 0; i < 3; ++i) {
        if (all[i] == changed)
            continue;
        QComboBox *a = all[(i + 1) % 3], *b = all[(i + 2) % 3];
        QSignalBlocker block(all[i]);
        adjustComboxCotent(all[i], a->currentText(), b->currentText());
    }
}

void recoverPswInitPage::getCertificate()
{
    if (!m_device || !m_device->http())
        return;
    connect(m_device.data(), &DeviceIteminfo::sendGetCertificate, this, &recoverPswInitPage::recvCertificate,
            Qt::UniqueConnection);
    m_device->http()->postAPI(QStringLiteral("/API/RecoverPassword/Certificate/Export"),
                              QJsonObject{{"version", "1.0"}, {"data", QJsonObject()}}, kExportIndex, 20, -1);
}

QString recoverPswInitPage::certificateFileName(const QString &chosen)
{
    const QFileInfo fi(chosen);
    QString name = fi.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const QString dir = chosen.left(chosen.length() - fi.fileName().length());
    return dir + name + QStringLiteral(".txt");
}

void recoverPswInitPage::recvCertificate(int, QJsonObject reply, int result)
{
    if (m_device)
        disconnect(m_device.data(), &DeviceIteminfo::sendGetCertificate, this, &recoverPswInitPage::recvCertificate);
    if (result != 0) {
        qDebug() << "recvCertificate" << result << "set password failed";
        return;
    }
    const QString chosen = savePathChooser ? savePathChooser() : QString();
    if (chosen.isEmpty())
        return;
    const QString path = certificateFileName(chosen);
    QFile f(path);
    // The certificate recovers the device's password: the user's alone, as every secret the
    // client keeps, before a byte of it is written (also over a file that was readable to others).
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    const QByteArray text = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("certificate"))
                                .toString().toUtf8();
    const bool ok = f.write(text) == text.size() && f.flush();
    f.close();
    if (!ok)
        return;
    m_exported = true;
    Msg().Popup(path, 3, true, false, 3000, false);
}

bool recoverPswInitPage::checkOk()
{
    if (m_pAuthChkBox->isChecked() && !m_exported) {
        Msg().setMsg(LoadStringFromID(1937), 0, false);
        return false;
    }
    if (!m_pQuestionChk->isChecked())
        return true;
    const QString answers[3] = {m_pAnswerEdit1->text(), m_pAnswerEdit2->text(), m_pAnswerEdit3->text()};
    for (const QString &a : answers)
        if (a.isEmpty()) {
            Msg().setMsg(LoadStringFromID(1934), 0, false);
            return false;
        }
    // A row without a question (the device offers fewer than three) cannot be set up.
    for (QComboBox *c : {static_cast<QComboBox *>(m_pQuestionCombo1), static_cast<QComboBox *>(m_pQuestionCombo2),
                         static_cast<QComboBox *>(m_pQuestionCombo3)})
        if (questionNumber(c->currentText()) == 0) {
            Msg().setMsg(LoadStringFromID(1934), 0, false);
            return false;
        }
    const int lo = m_info ? m_info->minAnswerLength() : 1, hi = m_info ? m_info->maxAnswerLength() : 64;
    for (const QString &a : answers)
        if (!inInerval(lo, hi, a.length())) {
            Msg().setMsg(LoadStringFromID(1892).arg(lo).arg(hi), 0, false);
            return false;
        }
    return true;
}

int recoverPswInitPage::questionNumber(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    return m_questions.lastIndexOf(text) + 1;
}

void recoverPswInitPage::onOkBtnClicked()
{
    m_result = QJsonObject();
    if (!m_pQuestionChk->isChecked() && !m_pAuthChkBox->isChecked() && !m_pSuperCodeChk->isChecked()) {
        finish(recoverPwdInfo::noRecoveryResult());
        return;
    }
    if (!checkOk())
        return;
    QList<QPair<int, QString>> qa;
    if (m_pQuestionChk->isChecked()) {
        qa << qMakePair(questionNumber(m_pQuestionCombo1->currentText()), m_pAnswerEdit1->text())
           << qMakePair(questionNumber(m_pQuestionCombo2->currentText()), m_pAnswerEdit2->text())
           << qMakePair(questionNumber(m_pQuestionCombo3->currentText()), m_pAnswerEdit3->text());
    }
    QJsonObject r;
    recoverPwdInfo none;
    recoverPwdInfo *info = m_info ? m_info : &none;
    if (!info->setupResult(m_pQuestionChk->isChecked(), m_pAuthChkBox->isChecked(), m_pSuperCodeChk->isChecked(), qa,
                           m_passwordEnc, r)) {
        // Sealing failed: nothing is to be sent.
        Msg().setMsg(LoadStringFromID(kOperationFailedText), 0, false);
        return;
    }
    finish(r);
}

void recoverPswInitPage::finish(const QJsonObject &result)
{
    m_result = result;
    emit doneRequest(1, nullptr);
}
