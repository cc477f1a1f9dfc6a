/*
 * Lets the super user set a new password after answering two security questions. The constructor
 * builds both pages of a stacked widget, fills in the texts and stored questions, then connects
 * the buttons. Next compares the typed answers with the list read in Init and turns to the second
 * page; Finish checks the new password against the shared rules and writes it to the user table.
 * The current page index is what records that the answers were accepted. The result leaves through
 * doneRequest, while a failed check or write shows a tip text and keeps the page open.
 */
#include "userpages/Widget_ResetPwd.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "users/BvPasswordRules.h"
#include "widgets/inputs/Widget_CipherStrength.h"
#include "widgets/inputs/bvLineEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegExpValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The object name is what style sheets and findChild go by, so it is set on creation. Names must
// be plain Latin-1, as QLatin1String reads one character per byte.
QLabel *objLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

bvLineEdit *objEdit(QWidget *parent, const char *name)
{
    auto *e = new bvLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumSize(272, 38);
    return e;
}

// The buttons share the object name tablebtn, so a single style rule can match them; the formName
// property carries the name that tells them apart.
QPushButton *tableButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    b->setProperty("formName", QLatin1String(name));
    b->setMinimumSize(100, 24);
    return b;
}

}  // namespace

// The order is fixed: Init and CreatConnection use the widgets that buildForm creates and would
// meet null pointers if they ran first.
Widget_ResetPwd::Widget_ResetPwd(QWidget *parent) : Widget_DialogBase(parent)
{
    buildForm();
    Init();
    CreatConnection();
    // Answers are letters and digits in every edition.
    const QRegExp rule(QStringLiteral("^[A-Za-z0-9]+$"), Qt::CaseSensitive);
    // A validator treats an empty field as unfinished input rather than refusing it, so an empty
    // answer can still reach Next. Each validator is a child of its field and is deleted with it.
    m_pEdtAnswer1->setValidator(new QRegExpValidator(rule, m_pEdtAnswer1));
    m_pEdtAnswer2->setValidator(new QRegExpValidator(rule, m_pEdtAnswer2));
}

// Fills the stack in the order the slots rely on: index 0 for the questions, index 1 for the new
// password. The pages are made without a parent because the stack takes them over in addWidget.
void Widget_ResetPwd::buildForm()
{
    setMinimumSize(640, 450);
    resize(640, 450);
    auto *outer = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto *p0 = new QWidget;
    p0->setObjectName(QStringLiteral("page"));
    auto *v0 = new QVBoxLayout(p0);
    auto *h0 = new QHBoxLayout;
    m_pLabPng1 = objLabel(p0, "m_pLabPng1");
    m_pLabSecurity = objLabel(p0, "m_pLabSecurity");
    h0->addWidget(m_pLabPng1);
    h0->addWidget(m_pLabSecurity, 1);
    v0->addLayout(h0);
    auto *g0 = new QGridLayout;
    g0->setVerticalSpacing(20);
    m_pLabQuestion1 = objLabel(p0, "m_pLabQuestion1");
    m_pEdtQ1 = objEdit(p0, "m_pEdtQ1");
    m_pLabAnswer1 = objLabel(p0, "m_pLabAnswer1");
    m_pEdtAnswer1 = objEdit(p0, "m_pEdtAnswer1");
    m_pLabQuestion2 = objLabel(p0, "m_pLabQuestion2");
    m_pEdtQ2 = objEdit(p0, "m_pEdtQ2");
    m_pLabAnswer2 = objLabel(p0, "m_pLabAnswer2");
    m_pEdtAnswer2 = objEdit(p0, "m_pEdtAnswer2");
    g0->addWidget(m_pLabQuestion1, 0, 0);
    g0->addWidget(m_pEdtQ1, 0, 1);
    g0->addWidget(m_pLabAnswer1, 1, 0);
    g0->addWidget(m_pEdtAnswer1, 1, 1);
    // A label without text keeps row 2 as a gap between the two question pairs.
    g0->addWidget(objLabel(p0, "label_12"), 2, 0);
    g0->addWidget(m_pLabQuestion2, 3, 0);
    g0->addWidget(m_pEdtQ2, 3, 1);
    g0->addWidget(m_pLabAnswer2, 4, 0);
    g0->addWidget(m_pEdtAnswer2, 4, 1);
    v0->addLayout(g0);
    m_Labsta1 = objLabel(p0, "LabelRedTip");
    v0->addWidget(m_Labsta1);
    auto *b0 = new QHBoxLayout;
    b0->addStretch();
    m_pBtnCancel = tableButton(p0, "m_pBtnCancel");
    m_pBtnNext = tableButton(p0, "m_pBtnNext");
    b0->addWidget(m_pBtnCancel);
    b0->addWidget(m_pBtnNext);
    v0->addLayout(b0);
    m_stack->addWidget(p0);

    auto *p1 = new QWidget;
    p1->setObjectName(QStringLiteral("page_2"));
    auto *v1 = new QVBoxLayout(p1);
    auto *h1 = new QHBoxLayout;
    m_pLabPng2 = objLabel(p1, "m_pLabPng2");
    m_pLabResetPwd = objLabel(p1, "m_pLabResetPwd");
    h1->addWidget(m_pLabPng2);
    h1->addWidget(m_pLabResetPwd, 1);
    v1->addLayout(h1);
    auto *g1 = new QGridLayout;
    g1->setVerticalSpacing(16);
    m_pLabPwd = objLabel(p1, "m_pLabPwd");
    m_pEdtPwd = objEdit(p1, "m_pEdtPwd");
    m_pLabPwdStrength = objLabel(p1, "m_pLabPwdStrength");
    m_pStrengthwidget = new Widget_CipherStrength(p1);
    m_pStrengthwidget->setObjectName(QStringLiteral("m_pStrengthwidget"));
    m_pStrengthwidget->setMinimumSize(272, 38);
    m_pLabConfirm = objLabel(p1, "m_pLabConfirm");
    m_pEdtPwdConfirm = objEdit(p1, "m_pEdtPwdConfirm");
    g1->addWidget(m_pLabPwd, 0, 0);
    g1->addWidget(m_pEdtPwd, 0, 1);
    g1->addWidget(m_pLabPwdStrength, 1, 0);
    g1->addWidget(m_pStrengthwidget, 1, 1);
    g1->addWidget(objLabel(p1, "label_13"), 2, 0);
    g1->addWidget(m_pLabConfirm, 3, 0);
    g1->addWidget(m_pEdtPwdConfirm, 3, 1);
    v1->addLayout(g1);
    m_Labsta2 = objLabel(p1, "LabelRedTip");
    v1->addWidget(m_Labsta2);
    auto *b1 = new QHBoxLayout;
    b1->addStretch();
    m_pBtnFinish = tableButton(p1, "m_pBtnFinish");
    b1->addWidget(m_pBtnFinish);
    v1->addLayout(b1);
    m_stack->addWidget(p1);
}

void Widget_ResetPwd::Init()
{
    const QPixmap info(ResFun::GetPngResUrlByName(QStringLiteral("home/controlPanel/MenuInfo"), true));
    m_pLabPng1->setPixmap(info);
    m_pLabPng2->setPixmap(info);
    m_pLabSecurity->setText(LoadStringFromID(948));
    m_pLabQuestion1->setText(LoadStringFromID(949) + QStringLiteral(" 1"));
    m_pLabQuestion2->setText(LoadStringFromID(949) + QStringLiteral(" 2"));
    m_pLabAnswer1->setText(LoadStringFromID(950));
    m_pLabAnswer2->setText(LoadStringFromID(950));
    m_pBtnCancel->setText(LoadStringFromID(755));
    m_pBtnNext->setText(LoadStringFromID(946));
    m_pLabResetPwd->setText(LoadStringFromID(951));
    m_pLabPwd->setText(LoadStringFromID(952));
    m_pLabPwdStrength->setText(LoadStringFromID(953));
    m_pLabConfirm->setText(LoadStringFromID(912));
    m_pBtnFinish->setText(LoadStringFromID(947));

    BvUserPwdTable table;
    // Next compares against this copy and does not read the table again. Entry 0 belongs to the
    // first question field, entry 1 to the second.
    m_answers = table.getSecurityAnswer();
    // Gives an empty text when the entry is missing or its id is out of range, so questionTextId
    // gets ids from 0 to kQuestionCount - 1 and nothing else. With one stored entry,
    // questionText(1) returns an empty string.
    auto questionText = [this](int i) {
        if (i >= m_answers.size())
            return QString();
        const int id = m_answers.at(i).questionId;
        return id >= 0 && id < BvUserPwdTable::kQuestionCount ? LoadStringFromID(BvUserPwdTable::questionTextId(id))
                                                               : QString();
    };
    // The question fields only show the question: they take it whole, however long it is.
    const QString q1 = questionText(0);
    const QString q2 = questionText(1);
    // The limit is raised before the text is set, and never lowered. With a limit of 32, a
    // question of 45 characters raises it to 45, while one of 20 leaves it at 32.
    m_pEdtQ1->SetLength(qMax(m_pEdtQ1->length(), q1.size()));
    m_pEdtQ2->SetLength(qMax(m_pEdtQ2->length(), q2.size()));
    m_pEdtQ1->setText(q1);
    m_pEdtQ2->setText(q2);
    m_pEdtQ1->setEnabled(false);
    m_pEdtQ2->setEnabled(false);
    m_pEdtPwd->setEchoMode(QLineEdit::Password);
    m_pEdtPwdConfirm->setEchoMode(QLineEdit::Password);
    m_stack->setCurrentIndex(0);
}

void Widget_ResetPwd::CreatConnection()
{
    connect(m_pEdtPwd, &bvLineEdit::pwdChanged, m_pStrengthwidget, &Widget_CipherStrength::onPasswordEditTextChange);
    connect(m_pBtnNext, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnNextClicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnCancelClicked);
    connect(m_pBtnFinish, &QPushButton::clicked, this, &Widget_ResetPwd::onBtnFinishClicked);
}

// Both answers must match their own stored entry. The size test stands first so that at(0) and
// at(1) are not reached on a shorter list. The tip is the same whichever answer was wrong.
void Widget_ResetPwd::onBtnNextClicked()
{
    // Fewer than two stored answers (no registration finished): nothing can match.
    const bool ok = m_answers.size() >= 2 && BvUserPwdTable::checkAnswer(m_pEdtAnswer1->text(), m_answers.at(0)) &&
                    BvUserPwdTable::checkAnswer(m_pEdtAnswer2->text(), m_answers.at(1));
    if (!ok) {
        m_Labsta1->setText(LoadStringFromID(964));
        return;
    }
    m_Labsta1->clear();
    m_stack->setCurrentIndex(1);
}

void Widget_ResetPwd::onBtnCancelClicked()
{
    emit doneRequest(-1, nullptr);
}

void Widget_ResetPwd::onBtnFinishClicked()
{
    // Finish is reachable only after the answers were accepted.
    if (m_stack->currentIndex() != 1)
        return;
    BvUserTable table;
    // The unique_ptr deletes the user on each way out of the method. It may hold null, which is
    // tested before the user is changed.
    std::unique_ptr<BvUser> super(table.getSuperUser());
    const QString pwd = m_pEdtPwd->text();
    const BvPasswordRules::Verdict v = BvPasswordRules::check(pwd, m_pEdtPwdConfirm->text());
    if (v != BvPasswordRules::Verdict::Ok) {
        m_Labsta2->setText(BvPasswordRules::message(v, 934));
        return;
    }
    // The order of the tests matters: a null user stops the chain before it is dereferenced, and
    // modifyUser runs only once setPlainPassword has succeeded, so a record whose password could
    // not be set is not written.
    if (!super || !super->setPlainPassword(pwd) || !table.modifyUser(*super)) {
        // The old password stays valid: say so rather than report a reset that did not happen.
        m_Labsta2->setText(LoadStringFromID(141));
        return;
    }
    emit doneRequest(1, nullptr);
}
