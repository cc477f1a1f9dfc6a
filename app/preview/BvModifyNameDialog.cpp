#include "preview/BvModifyNameDialog.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

BvModifyNameDialog::BvModifyNameDialog(Widget_DialogBase *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("BvModifyNameDialog"));
    setFixedSize(300, 150);
    m_pLabName = new QLabel(LoadStringFromID(761), this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLabName->setMinimumSize(80, 23);
    m_pEditName = new bvBaseLineEdit(this);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumSize(160, 35);
    m_pBtnOK = new QToolButton(this);
    m_pBtnOK->setObjectName(QStringLiteral("m_pBtnOK"));
    m_pBtnOK->setText(LoadStringFromID(754));
    m_pBtnOK->setMinimumSize(60, 35);
    m_pBtnCancel = new QToolButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setText(LoadStringFromID(755));
    m_pBtnCancel->setMinimumSize(60, 35);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(0);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_pLabName);
    nameRow->addWidget(m_pEditName);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    buttons->addWidget(m_pBtnOK);
    buttons->addWidget(m_pBtnCancel);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
    grid->addLayout(nameRow, 1, 0);
    grid->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    grid->addLayout(buttons, 3, 0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);

    connect(m_pBtnOK, &QToolButton::clicked, this, &BvModifyNameDialog::onOk);
    connect(m_pBtnCancel, &QToolButton::clicked, this, [this]() { emit doneRequest(-1, nullptr); });
}

void BvModifyNameDialog::setNameList(const QList<QString> &names, const QString &name)
{
    m_names = names;
    m_pEditName->setText(name);
}

QString BvModifyNameDialog::getName() const
{
    return m_pEditName->text();
}

void BvModifyNameDialog::onOk()
{
    const QString name = m_pEditName->text();
    if (name.isEmpty()) {
        Msg().setMsg(LoadStringFromID(287), 0, false);
        return;
    }
    if (m_names.contains(name, Qt::CaseSensitive)) {
        Msg().setMsg(LoadStringFromID(286), 0, false);
        return;
    }
    emit doneRequest(1, nullptr);
}
