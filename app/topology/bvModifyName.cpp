#include "topology/bvModifyName.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bvModifyName::bvModifyName(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvModifyName"));
    resize(374, 107);
    m_pLabNameN = new QLabel(LoadStringFromID(144), this);
    m_pLabNameN->setObjectName(QStringLiteral("m_pLabNameN"));
    m_pLabNameN->setMinimumSize(100, 25);
    m_pLineName = new bvBaseLineEdit(this);
    m_pLineName->setObjectName(QStringLiteral("m_pLineName"));
    m_pLineName->setMinimumSize(200, 35);
    m_pBtnOk = new QPushButton(LoadStringFromID(754), this);
    m_pBtnOk->setMinimumSize(80, 25);
    m_pBtnOk->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnCancel = new QPushButton(LoadStringFromID(28), this);
    m_pBtnCancel->setMinimumSize(80, 25);
    m_pBtnCancel->setObjectName(QStringLiteral("tablebtn"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_pLabNameN);
    nameRow->addWidget(m_pLineName);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_pBtnOk);
    buttonRow->addWidget(m_pBtnCancel);
    auto *rows = new QVBoxLayout;
    rows->addLayout(nameRow);
    rows->addLayout(buttonRow);
    (new QGridLayout(this))->addLayout(rows, 0, 0);

    connect(m_pBtnOk, &QPushButton::clicked, this, &bvModifyName::onOkclicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &bvModifyName::onCancelclicked);
}

void bvModifyName::setName(const QString &name)
{
    if (name.isEmpty())
        return;
    m_name = name;
    m_pLineName->setText(name);
}

void bvModifyName::onOkclicked()
{
    const QString text = m_pLineName->text();
    if (text.isEmpty()) {
        Msg() << QStringLiteral("Name is not empty");
        return;
    }
    m_name = text;
    emit doneRequest(1, nullptr);
}

void bvModifyName::onCancelclicked() { emit doneRequest(-1, nullptr); }
