#include "tree/BvChangeGroupName.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>

BvChangeGroupName::BvChangeGroupName(const QString &name, QWidget *parent)
    : Widget_DialogBase(parent), m_start(name)
{
    setFixedSize(300, 100);
    auto *label = new QLabel(LoadStringFromID(761), this);
    label->setMinimumSize(80, 23);
    QFont f = label->font();
    f.setPointSize(11);
    label->setFont(f);
    m_edit = new bvBaseLineEdit(this);
    m_edit->setObjectName(QStringLiteral("m_lineEdit"));
    m_edit->setMinimumSize(160, 35);
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), m_edit));
    m_edit->setText(name);
    auto *ok = new QPushButton(LoadStringFromID(754), this);
    ok->setObjectName(QStringLiteral("tablebtn"));
    ok->setFixedWidth(75);
    ok->setMinimumHeight(23);
    ok->setMaximumHeight(25);
    auto *cancel = new QPushButton(LoadStringFromID(755), this);
    cancel->setObjectName(QStringLiteral("tablebtn"));
    cancel->setFixedSize(60, 23);
    auto *grid = new QGridLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(row, 0, 0);
    grid->addLayout(buttons, 1, 0);
    connect(ok, &QPushButton::clicked, this, &BvChangeGroupName::on_m_btnOk_clicked);
    connect(cancel, &QPushButton::clicked, this, &BvChangeGroupName::on_m_btnCancel_clicked);
}

bool BvChangeGroupName::addName(const QString &name, qint64 parentId)
{
    if (m_names.contains(name) && name != m_start) {
        m_refusal = 1373;
        Msg() << LoadStringFromID(1373);
        return false;
    }
    m_names.append(name, parentId);
    return true;
}

void BvChangeGroupName::on_m_btnOk_clicked()
{
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        m_refusal = 1372;
        Msg() << LoadStringFromID(1372);
        return;
    }
    if (!addName(text, m_parentId))
        return;
    m_refusal = 0;
    m_result = text;
    emit doneRequest(1, nullptr);
}

void BvChangeGroupName::on_m_btnCancel_clicked()
{
    emit doneRequest(-1, nullptr);
}
