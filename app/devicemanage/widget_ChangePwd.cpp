#include "devicemanage/widget_ChangePwd.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "bvAdapter/PSW_Vertify_info.h"
#include "devicemanage/FormParts.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

namespace {

using devicemanage::named;

// Entries take printable ASCII only: what every device of the family accepts in a password.
bvLineEdit *changePwdEntry(QWidget *parent, const char *name)
{
    auto *e = named(new bvLineEdit(parent), name);
    e->setMinimumSize(200, 42);
    e->setEchoMode(QLineEdit::Password);
    e->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[ -~]+$")), e));
    e->SetLength(16);
    return e;
}

QIcon changePwdEyeIcon(const QString &name)
{
    return QIcon(ResFun::GetPngResUrlByName(name, true));
}

}  // namespace

widget_ChangePwd::widget_ChangePwd(QWidget *parent) : Widget_DialogBase(parent)
{
    setMaximumSize(470, 430);
    m_pLabModPwd = named(new QLabel(LoadStringFromID(992), this), "LabLogin");
    m_pLabModPwd->setAlignment(Qt::AlignCenter);
    m_pLabWizard = named(new QLabel(LoadStringFromID(993), this), "m_pLabWizard");
    m_pLabWizard->setWordWrap(true);
    m_pLabNewPwd = named(new QLabel(LoadStringFromID(911), this), "m_pLabNewPwd");
    m_pEdtNewPwd = changePwdEntry(this, "m_pEdtNewPwd");
    m_pLabConPwd = named(new QLabel(LoadStringFromID(912), this), "m_pLabConPwd");
    m_pEdtConPwd = changePwdEntry(this, "m_pEdtConPwd");
    m_pLabTip = named(new QLabel(this), "LabelRedTip");
    m_pLabTip->setWordWrap(true);
    m_pBtnOK = named(new QPushButton(LoadStringFromID(754), this), "tablebtn");
    m_pBtnCancel = named(new QPushButton(LoadStringFromID(28), this), "tablebtn");
    m_pBtnOK->setMinimumWidth(96);
    m_pBtnCancel->setMinimumWidth(96);

    const QString hidden = QStringLiteral("login/Invisible");
    m_pNewEye = m_pEdtNewPwd->addAction(changePwdEyeIcon(hidden), QLineEdit::TrailingPosition);
    m_pConEye = m_pEdtConPwd->addAction(changePwdEyeIcon(hidden), QLineEdit::TrailingPosition);

    auto *form = new QGridLayout;
    form->setVerticalSpacing(12);
    form->addWidget(m_pLabNewPwd, 0, 0);
    form->addWidget(m_pEdtNewPwd, 0, 1);
    form->addWidget(m_pLabConPwd, 1, 0);
    form->addWidget(m_pEdtConPwd, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pBtnOK);
    buttons->addWidget(m_pBtnCancel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 15, 20, 15);
    outer->setSpacing(12);
    outer->addWidget(m_pLabModPwd);
    outer->addWidget(m_pLabWizard);
    outer->addLayout(form);
    outer->addWidget(m_pLabTip);
    outer->addStretch();
    outer->addLayout(buttons);

    connect(m_pBtnOK, &QPushButton::clicked, this, &widget_ChangePwd::onBtnOKClicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &widget_ChangePwd::onBtnCancelClicked);
    connect(m_pNewEye, &QAction::triggered, this, &widget_ChangePwd::ShowOrHidepassWord);
    connect(m_pConEye, &QAction::triggered, this, &widget_ChangePwd::ShowOrHidepassWord);
}

void widget_ChangePwd::setVinfo(PSW_Vertify_info *rules)
{
    m_rules = rules;
    const QString tips = rules ? rules->getTips() : QString();
    m_pEdtNewPwd->setToolTip(tips);
    m_pEdtConPwd->setToolTip(tips);
}

void widget_ChangePwd::setPwdLength(int max, int min)
{
    m_maxLength = max;
    m_minLength = min;
}

QString widget_ChangePwd::getMyPbk() const
{
    return m_rules ? QString::fromStdString(m_rules->getMypbk()) : QString();
}

int widget_ChangePwd::getSeq() const
{
    // The device opens the sealed password with the key of this sequence: sending another one
    // makes it refuse the password.
    return m_rules ? m_rules->seq : 0;
}

void widget_ChangePwd::setWizardColor(const QColor &color)
{
    QPalette p = m_pLabWizard->palette();
    p.setColor(QPalette::All, QPalette::WindowText, color);
    m_pLabWizard->setPalette(p);
}

void widget_ChangePwd::setTips(const QString &text)
{
    m_pLabWizard->setText(text);
    setWizardColor(Qt::red);
    // The application's style sheet gives every widget its text colour, over any palette: the
    // label's own rule is what keeps a device's answer red under it.
    m_pLabWizard->setStyleSheet(QStringLiteral("color: red;"));
}

void widget_ChangePwd::restoreTips()
{
    m_pLabWizard->setText(LoadStringFromID(993));
    setWizardColor(Qt::black);
    // Back to the theme's text colour (black on the theme's dark dialogs could not be read).
    m_pLabWizard->setStyleSheet(QString());
}

void widget_ChangePwd::onBtnOKClicked()
{
    const QString pwd = m_pEdtNewPwd->text();
    const QString confirm = m_pEdtConPwd->text();
    oriPwd = pwd;
    if (pwd.isEmpty() || confirm.isEmpty() || pwd != confirm) {
        m_pLabTip->setText(LoadStringFromID(943));
        return;
    }
    if (m_rules && m_rules->rulesReceived()) {
        const QString sealed = m_rules->setPassWord(pwd);
        QString tips;
        if (!m_rules->isPassWordOk(tips)) {
            m_pLabTip->setText(tips);
            return;
        }
        encryPwd = sealed;
        emit encryChangePwd(oriPwd, encryPwd);
        emit doneRequest(1, nullptr);
        return;
    }
    const int n = pwd.size();
    if (n < m_minLength || n > m_maxLength) {
        m_pLabTip->setText(LoadStringFromID(1888).arg(m_minLength).arg(m_maxLength));
        return;
    }
    emit changePwd(pwd);
    emit doneRequest(1, nullptr);
}

void widget_ChangePwd::onBtnCancelClicked()
{
    emit changePwd(QString());
    emit doneRequest(-1, nullptr);
}

void widget_ChangePwd::ShowOrHidepassWord()
{
    auto *eye = qobject_cast<QAction *>(sender());
    bvLineEdit *entry = eye == m_pNewEye ? m_pEdtNewPwd : eye == m_pConEye ? m_pEdtConPwd : nullptr;
    if (!entry)
        return;
    if (entry->echoMode() == QLineEdit::Password) {
        entry->setEchoMode(QLineEdit::Normal);
        eye->setIcon(changePwdEyeIcon(QStringLiteral("login/Visible")));
    } else if (entry->echoMode() == QLineEdit::Normal) {
        entry->setEchoMode(QLineEdit::Password);
        eye->setIcon(changePwdEyeIcon(QStringLiteral("login/Invisible")));
    }
}
