#include "widgets/dialogs/CheckCurrentPassword.h"

#include "base/XmlLanguage.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

CheckCurrentPassword::CheckCurrentPassword(QWidget *parent, QString expectedPassword)
    : Widget_DialogBase(parent), m_expected(std::move(expectedPassword))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CheckCurrentPassword"));
    resize(614, 179);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *inner = new QVBoxLayout();
    inner->setObjectName(QStringLiteral("verticalLayout"));
    auto *row1 = new QHBoxLayout();
    row1->setObjectName(QStringLiteral("horizontalLayout"));
    row1->setSpacing(5);
    row1->setContentsMargins(5, 5, 5, 5);
    m_label = new QLabel(QStringLiteral("TextLabel"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->setMinimumSize(300, 25);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("lineEdit"));
    m_edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_edit->setMinimumSize(200, 25);
    row1->addWidget(m_label);
    row1->addWidget(m_edit);
    auto *row2 = new QHBoxLayout();
    row2->setObjectName(QStringLiteral("horizontalLayout_2"));
    row2->setContentsMargins(20, 20, 15, 20);
    row2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ok = new QPushButton(QStringLiteral("PushButton"), this);
    m_ok->setObjectName(QStringLiteral("m_pBtnOK"));
    m_cancel = new QPushButton(QStringLiteral("PushButton"), this);
    m_cancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    for (QPushButton *b : {m_ok, m_cancel}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setMinimumSize(100, 25);
        row2->addWidget(b);
    }
    inner->addLayout(row1);
    inner->addLayout(row2);
    outer->addLayout(inner);

    m_label->setText(LoadStringFromID(1265));
    m_cancel->setText(LoadStringFromID(28));
    m_ok->setText(LoadStringFromID(754));
    m_ok->setObjectName(QStringLiteral("tablebtn"));
    m_cancel->setObjectName(QStringLiteral("tablebtn"));
    // No short length cap: every password the account and device rules allow must fit.
    m_maxLength = m_edit->maxLength();
    m_edit->setEchoMode(QLineEdit::Password);
    connect(m_ok, &QPushButton::clicked, this, &CheckCurrentPassword::OnBtnOkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &CheckCurrentPassword::OnBtnCancelClicked);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize scaled = scaledSize(size(), screen->size());
        if (scaled != size())
            setFixedSize(scaled);
    }
}

CheckCurrentPassword::~CheckCurrentPassword()
{
    m_expected.fill(QLatin1Char('\0'));
}

QSize CheckCurrentPassword::scaledSize(const QSize &content, const QSize &screen)
{
    const int H = screen.height();
    if (H <= 1080 || H % 1080 != 0)
        return content;
    const int w = content.width();
    const int h = content.height();
    return QSize(w * screen.width() / (w + 1920), h * H / (h + 1080));
}

void CheckCurrentPassword::SetMaxLength(int length)
{
    m_maxLength = length;
    m_edit->setMaxLength(length);
}

void CheckCurrentPassword::OnBtnOkClicked()
{
    const QString typed = m_edit->text();
    if (m_expected.isEmpty()) {
        emit doneRequest(1, new TypedTextResult(typed));
        return;
    }
    if (typed == m_expected) {
        emit doneRequest(1, nullptr);
        return;
    }
    QToolTip::showText(m_edit->mapToGlobal(QPoint(0, 0)), LoadStringFromID(1264), m_edit);
}

void CheckCurrentPassword::OnBtnCancelClicked()
{
    emit doneRequest(-1, nullptr);
}
