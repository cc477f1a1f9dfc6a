#include "widgets/dialogs/bvVerifyPassWord.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTextPassword = 1823;  // also the toast of an empty input
constexpr int kTextWrong = 1824;
constexpr int kTextOk = 754;
constexpr char kHidden[] = "login/Invisible";
constexpr char kShown[] = "login/Visible";
}  // namespace

bvVerifyPassWord::bvVerifyPassWord(QWidget *parent) : Widget_DialogBase(parent)
{
    resize(402, 94);
    m_pLabPassword = new QLabel(LoadStringFromID(kTextPassword), this);
    m_pLabPassword->setMinimumSize(176, 24);
    m_pLinePassword = new bvLineEdit(this);
    m_pLinePassword->setMinimumHeight(24);
    m_pLinePassword->setEchoMode(QLineEdit::Password);
    m_pBtnOK = new QPushButton(LoadStringFromID(kTextOk), this);
    m_pBtnOK->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnOK->setMinimumSize(80, 24);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_pLabPassword);
    fieldRow->addWidget(m_pLinePassword);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_pBtnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fieldRow);
    layout->addLayout(buttonRow);

    m_pShowAction = new QAction(m_pLinePassword);
    setShowPicture(QLatin1String(kHidden));
    m_pLinePassword->addAction(m_pShowAction, QLineEdit::TrailingPosition);
    connect(m_pShowAction, &QAction::triggered, this, &bvVerifyPassWord::ShowpassWord);
    connect(m_pBtnOK, &QPushButton::clicked, this, &bvVerifyPassWord::onOKClicked);
}

bvVerifyPassWord::~bvVerifyPassWord()
{
    m_strPassword.fill(QLatin1Char('\0'));
}

void bvVerifyPassWord::setPassword(const QString &password)
{
    if (!password.isEmpty())
        m_strPassword = password;
}

void bvVerifyPassWord::onOKClicked()
{
    const QString typed = m_pLinePassword->text();
    if (typed.isEmpty()) {
        Msg().setMsg(LoadStringFromID(kTextPassword), 0, false);
        return;
    }
    // Exact: no trimming, case counts; without a stored password nothing matches.
    if (!m_strPassword.isEmpty() && typed == m_strPassword) {
        m_bVerified = true;
        emit doneRequest(1, nullptr);
        return;
    }
    Msg().setMsg(LoadStringFromID(kTextWrong), 0, false);  // drawn as a failure, not with the success mark
}

void bvVerifyPassWord::ShowpassWord()
{
    switch (m_pLinePassword->echoMode()) {
    case QLineEdit::Password:
        setShowPicture(QLatin1String(kShown));
        m_pLinePassword->setEchoMode(QLineEdit::Normal);
        break;
    case QLineEdit::Normal:
        setShowPicture(QLatin1String(kHidden));
        m_pLinePassword->setEchoMode(QLineEdit::Password);
        break;
    default:
        break;
    }
}

void bvVerifyPassWord::setShowPicture(const QString &name)
{
    m_showPicture = name;
    m_pShowAction->setIcon(QIcon(ResFun::GetPngResUrlByName(name, true)));
}
