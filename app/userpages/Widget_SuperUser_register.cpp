/*
 * Collects a password and two answered security questions for the super user on two stacked pages.
 * Next checks the password and keeps its hash, its length and the typed text in members, then
 * shows the question page; Finish writes the answers to the password table and emits doneRequest
 * with 1. The caller then fetches the password data through the getters. Nothing about the
 * password is stored by this dialog itself, whereas the answers are. Each failed check leaves the
 * user on the same page with a message.
 */
#include "userpages/Widget_SuperUser_register.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/bvPasswordHash.h"
#include "users/BvPasswordRules.h"
#include "users/BvUserPwdTable.h"
#include "users/UserEditionFlags.h"
#include "widgets/inputs/Widget_CipherStrength.h"
#include "userpages/Widget_Register_Wizard.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

// buildForm has to run first, since Init fills and CreateConnect connects the widgets it creates.
Widget_SuperUser_register::Widget_SuperUser_register(QWidget *parent) : Widget_DialogBase(parent)
{
    buildForm();
    Init();
    CreateConnect();
    // Without the edition flag, answers are limited to letters and digits. The validators do not
    // force an answer to be given, because an empty field counts as unfinished rather than
    // invalid; Finish therefore tests for empty answers itself.
    if (!UserEditionFlag::isSet(EditionFlag::kAnyAnswerChars)) {
        const QRegExp rule(QStringLiteral("^[A-Za-z0-9]+$"), Qt::CaseSensitive);
        m_pEdtAnswer1->setValidator(new QRegExpValidator(rule, m_pEdtAnswer1));
        m_pEdtAnswer2->setValidator(new QRegExpValidator(rule, m_pEdtAnswer2));
    }
}

Widget_SuperUser_register::~Widget_SuperUser_register()
{
    m_plain.fill(QLatin1Char('\0'));
}

// Creates the widgets of page 0 and returns the page without a parent; buildForm passes it to the
// stack, which becomes its owner. The texts are left to Init.
QWidget *Widget_SuperUser_register::buildPasswordPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *v = new QVBoxLayout(page);
    // Each page has an indicator of its own, so turning the page is enough to show the other step;
    // Init gives this one step 0 and the second one step 1.
    m_pWidgetWizard = new Widget_Register_Wizard(page);
    m_pWidgetWizard->setObjectName(QStringLiteral("m_pWidgetWizard"));
    m_pWidgetWizard->setMinimumSize(640, 100);
    v->addWidget(m_pWidgetWizard);
    auto *head = new QHBoxLayout;
    m_pLabPng1 = new QLabel(page);
    m_pLabInfo = new QLabel(page);
    head->addWidget(m_pLabPng1);
    head->addWidget(m_pLabInfo, 1);
    v->addLayout(head);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(32);
    m_pLabPwd = new QLabel(page);
    m_pLabPwd->setMinimumWidth(138);
    m_pEdtPwd = new bvLineEdit(page);
    m_pEdtPwd->setObjectName(QStringLiteral("m_pEdtPwd"));
    m_pEdtPwd->setMinimumSize(272, 38);
    m_pLabPwdStr = new QLabel(page);
    m_strength = new Widget_CipherStrength(page);
    m_strength->setObjectName(QStringLiteral("widget"));
    m_strength->setMinimumSize(272, 38);
    m_pLabPwdConfirm = new QLabel(page);
    m_pEdtPwdConfirm = new bvLineEdit(page);
    m_pEdtPwdConfirm->setObjectName(QStringLiteral("m_pEdtPwdConfirm"));
    m_pChkLoginLater = new QCheckBox(page);
    m_pChkLoginLater->setObjectName(QStringLiteral("m_pChkLoginLater"));
    grid->addWidget(m_pLabPwd, 0, 0);
    grid->addWidget(m_pEdtPwd, 0, 1);
    grid->addWidget(m_pLabPwdStr, 1, 0);
    grid->addWidget(m_strength, 1, 1);
    grid->addWidget(m_pLabPwdConfirm, 2, 0);
    grid->addWidget(m_pEdtPwdConfirm, 2, 1);
    grid->addWidget(m_pChkLoginLater, 3, 1);
    v->addLayout(grid);
    m_pLabSta1 = new QLabel(page);
    m_pLabSta1->setObjectName(QStringLiteral("LabelRedTip"));
    v->addWidget(m_pLabSta1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_pBtnNext = new QPushButton(page);
    m_pBtnNext->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnNext->setMinimumSize(96, 24);
    bottom->addWidget(m_pBtnNext);
    v->addLayout(bottom);
    return page;
}

// Builds page 1 in the same way. The rows hold question and answer in pairs, 0 and 1 for the
// first, 3 and 4 for the second.
QWidget *Widget_SuperUser_register::buildQuestionPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page_2"));
    auto *v = new QVBoxLayout(page);
    m_pWidgetWizard2 = new Widget_Register_Wizard(page);
    m_pWidgetWizard2->setObjectName(QStringLiteral("m_pWidgetWizard2"));
    m_pWidgetWizard2->setMinimumSize(640, 100);
    v->addWidget(m_pWidgetWizard2);
    auto *head = new QHBoxLayout;
    m_pLabPng2 = new QLabel(page);
    m_pLabInfo2 = new QLabel(page);
    head->addWidget(m_pLabPng2);
    head->addWidget(m_pLabInfo2, 1);
    v->addLayout(head);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(20);
    m_pLabQ1 = new QLabel(page);
    m_pComQ1 = new BvXPComboBox(page);
    m_pComQ1->setMinimumSize(272, 38);
    m_pLabAsw1 = new QLabel(page);
    m_pEdtAnswer1 = new bvLineEdit(page);
    m_pEdtAnswer1->setObjectName(QStringLiteral("m_pEdtAnswer1"));
    m_pEdtAnswer1->setMinimumSize(272, 38);
    m_pLabQ2 = new QLabel(page);
    m_pComQ2 = new BvXPComboBox(page);
    m_pComQ2->setMinimumSize(272, 38);  // as tall as the first pair, or the style sheet squeezes it
    m_pLabAsw2 = new QLabel(page);
    m_pEdtAnswer2 = new bvLineEdit(page);
    m_pEdtAnswer2->setObjectName(QStringLiteral("m_pEdtAnswer2"));
    m_pEdtAnswer2->setMinimumSize(272, 38);
    grid->addWidget(m_pLabQ1, 0, 0);
    grid->addWidget(m_pComQ1, 0, 1);
    grid->addWidget(m_pLabAsw1, 1, 0);
    grid->addWidget(m_pEdtAnswer1, 1, 1);
    // A label without text fills row 2 as a gap between the pairs.
    grid->addWidget(new QLabel(page), 2, 0);
    grid->addWidget(m_pLabQ2, 3, 0);
    grid->addWidget(m_pComQ2, 3, 1);
    grid->addWidget(m_pLabAsw2, 4, 0);
    grid->addWidget(m_pEdtAnswer2, 4, 1);
    v->addLayout(grid);
    m_pLabSta2 = new QLabel(page);
    m_pLabSta2->setObjectName(QStringLiteral("LabelRedTip"));
    v->addWidget(m_pLabSta2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_pBtnFinish = new QPushButton(page);
    m_pBtnFinish->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnFinish->setMinimumSize(96, 24);
    bottom->addWidget(m_pBtnFinish);
    v->addLayout(bottom);
    return page;
}

void Widget_SuperUser_register::buildForm()
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    setMinimumSize(640, 520);
    resize(640, 520);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    // The order of these two calls fixes the page numbers: Init selects index 0 and Next selects
    // index 1.
    m_stack->addWidget(buildPasswordPage());
    m_stack->addWidget(buildQuestionPage());
    v->addWidget(m_stack);
}

// Sets the texts and puts the form back to its first page. The fields for passwords and answers
// are not emptied here, only the tips, the stored hash and the two question lists.
void Widget_SuperUser_register::Init()
{
    const QPixmap info(ResFun::GetPngResUrlByName(QStringLiteral("home/controlPanel/MenuInfo"), true));
    m_pLabPng1->setPixmap(info);
    m_pLabPng2->setPixmap(info);
    m_pLabInfo->setText(LoadStringFromID(965));
    m_pLabPwd->setText(LoadStringFromID(952));
    m_pLabPwdStr->setText(LoadStringFromID(953));
    m_pLabPwdConfirm->setText(LoadStringFromID(912));
    m_pChkLoginLater->setText(LoadStringFromID(966));
    m_pBtnNext->setText(LoadStringFromID(946));
    m_pLabInfo2->setText(LoadStringFromID(967));
    m_pLabQ1->setText(LoadStringFromID(949) + QStringLiteral(" 1"));
    m_pLabQ2->setText(LoadStringFromID(949) + QStringLiteral(" 2"));
    m_pLabAsw1->setText(LoadStringFromID(950));
    m_pLabAsw2->setText(LoadStringFromID(950));
    m_pBtnFinish->setText(LoadStringFromID(947));
    m_pEdtPwd->setEchoMode(QLineEdit::Password);
    m_pEdtPwdConfirm->setEchoMode(QLineEdit::Password);
    m_pLabSta1->clear();
    m_pLabSta2->clear();
    m_password.clear();
    // The lists are emptied before they are filled, so a second call of Init does not add the
    // questions twice.
    m_pComQ1->clear();
    m_pComQ2->clear();
    // The two lists offer disjoint questions, so the same question can never be chosen twice.
    for (int id = 0; id < 5; ++id)
        m_pComQ1->addItem(LoadStringFromID(BvUserPwdTable::questionTextId(id)), id);
    // The question id travels as item data, which Finish reads back. The first list carries ids 0
    // to 4 and this one 5 to 9, so its row 0 stands for id 5 and its row 2 for id 7.
    for (int id = 5; id < 10; ++id)
        m_pComQ2->addItem(LoadStringFromID(BvUserPwdTable::questionTextId(id)), id);
    m_pComQ1->setCurrentIndex(0);
    m_pComQ2->setCurrentIndex(0);
    m_stack->setCurrentIndex(0);
    m_pWidgetWizard->setStep(0);
    m_pWidgetWizard2->setStep(1);
}

void Widget_SuperUser_register::CreateConnect()
{
    connect(m_pEdtPwd, &bvLineEdit::pwdChanged, m_strength, &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnNext, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnNextClicked);
    connect(m_pBtnFinish, &QPushButton::clicked, this, &Widget_SuperUser_register::onBtnFinishClicked);
}

// Hands the typed password out once: a second call returns an empty string. The local copy p keeps
// its characters because QString detaches m_plain from the shared buffer before fill writes to it.
QString Widget_SuperUser_register::takePlainPassword()
{
    QString p = m_plain;
    m_plain.fill(QLatin1Char('\0'));
    m_plain.clear();
    return p;
}

bool Widget_SuperUser_register::getLoginStatus() const
{
    return m_pChkLoginLater->isChecked();
}

// The members change only after the rules and the hashing have both succeeded. Until a first
// success getPassword stays empty and getPwdLehgth stays 0.
void Widget_SuperUser_register::onBtnNextClicked()
{
    const QString pwd = m_pEdtPwd->text();
    const BvPasswordRules::Verdict v = BvPasswordRules::check(pwd, m_pEdtPwdConfirm->text());
    // A password that is too short is reported in a message box, any other broken rule in the tip
    // label on the page.
    if (v == BvPasswordRules::Verdict::TooShort) {
        Msg().setMsg(BvPasswordRules::message(v, 934), 0, false);
        return;
    }
    if (v != BvPasswordRules::Verdict::Ok) {
        m_pLabSta1->setText(BvPasswordRules::message(v, 934));
        return;
    }
    const QString stored = bvPasswordHash::hash(pwd);
    // An empty hash means that hashing failed. Going on would give the caller an empty stored
    // password, so the page stays.
    if (stored.isEmpty()) {
        m_pLabSta1->setText(LoadStringFromID(141));
        return;
    }
    // The length is kept beside the hash because it cannot be worked out from the hash later.
    m_pwdLength = pwd.size();
    m_password = stored;
    m_plain = pwd;
    m_pLabSta1->clear();
    m_stack->setCurrentIndex(1);
}

void Widget_SuperUser_register::onBtnFinishClicked()
{
    if (m_pEdtAnswer1->text().isEmpty()) {
        Msg().setMsg(LoadStringFromID(1843), 0, false);
        return;
    }
    BvUserPwdTable table;
    const bool cleared = table.clearData();
    const QString a1 = BvUserPwdTable::storedForm(m_pEdtAnswer1->text());
    const QString a2 = BvUserPwdTable::storedForm(m_pEdtAnswer2->text());
    if (a1.isEmpty() || a2.isEmpty()) {
        m_pLabSta2->setText(LoadStringFromID(968));
        return;
    }
    QList<SecurityAnswer> answers;
    // The order counts: Widget_ResetPwd shows entry 0 as its first question and checks its first
    // answer field against it, and entry 1 likewise for the second. Each entry pairs the question
    // id with the stored form of its answer, not the typed text.
    answers.append({m_pComQ1->currentData(Qt::UserRole).toInt(), a1});
    answers.append({m_pComQ2->currentData(Qt::UserRole).toInt(), a2});
    // Without stored answers no reset is possible later: stay and say so instead of finishing.
    if (!cleared || !table.setSecurityAnswer(answers)) {
        m_pLabSta2->setText(LoadStringFromID(141));
        return;
    }
    emit doneRequest(1, nullptr);
}
