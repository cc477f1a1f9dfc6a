#include "videowindow/BvAddCustomLayout.h"

#include "base/XmlLanguage.h"
#include "videowindow/bvcustomcutwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

BvAddCustomLayout::BvAddCustomLayout(QWidget *parent)
    : Widget_DialogBase(parent)
{
    resize(400, 241);
    m_label = new QLabel(LoadStringFromID(1289), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("LayName"));
    m_name->setMinimumSize(150, 20);
    m_ok = new QPushButton(LoadStringFromID(762), this);
    m_cancel = new QPushButton(LoadStringFromID(755), this);
    for (QPushButton *b : {m_ok, m_cancel}) {
        b->setMinimumSize(75, 20);
        b->setObjectName(QStringLiteral("tablebtn"));
    }

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(30);
    nameRow->addWidget(m_label);
    nameRow->addWidget(m_name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *rows = new QVBoxLayout(this);
    rows->setSpacing(40);
    rows->addLayout(nameRow);
    rows->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this, &BvAddCustomLayout::onTextChanged);
    connect(m_ok, &QPushButton::clicked, this, &BvAddCustomLayout::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &BvAddCustomLayout::onCancel);
}

QString BvAddCustomLayout::getName() const
{
    return m_name->text();
}

void BvAddCustomLayout::onTextChanged(const QString &text)
{
    // A paste can bring more than one character at once: keep the first four.
    if (text.size() > kMaxNameLength)
        m_name->setText(text.left(kMaxNameLength));
}

void BvAddCustomLayout::refuse(const QString &text)
{
    m_refusal = text;
    QToolTip::showText(m_name->mapToGlobal(QPoint(0, 0)), text, m_name);
}

void BvAddCustomLayout::onOk()
{
    const QString name = getName();
    if (name.isEmpty()) {
        refuse(LoadStringFromID(1292));
        return;
    }
    for (const bvCustomScreen *stored : bvcustomcutwidget::m_CustomWidgets) {
        if (stored->m_name == name) {
            refuse(LoadStringFromID(1293));
            return;
        }
    }
    emit doneRequest(1, nullptr);
}

void BvAddCustomLayout::onCancel()
{
    emit doneRequest(-1, nullptr);
}
