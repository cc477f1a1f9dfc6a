/*
 * Lays out a one-line name prompt and reports its outcome through doneRequest. The taken names are
 * copied in at construction, setGroupName can preset the field and the OK text, and getGroupName
 * gives the text as typed. While onOk refuses the name, nothing is emitted and the user can go on
 * typing.
 */
#include "tree/bvGroupNameDialog.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

bvGroupNameDialog::bvGroupNameDialog(const QStringList &names, QWidget *parent)
    : Widget_DialogBase(parent), m_names(names)
{
    setObjectName(QStringLiteral("Widget_Group_Add"));
    setMinimumSize(300, 120);
    resize(300, 120);
    m_name = new bvBaseLineEdit(this);
    m_name->setObjectName(QStringLiteral("m_plinedit"));
    m_ok = new QPushButton(LoadStringFromID(767), this);
    auto *cancel = new QPushButton(LoadStringFromID(755), this);
    // Both buttons are styled as the dialogs' table buttons.
    for (QPushButton *b : {m_ok, cancel}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        b->setMinimumHeight(35);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &bvGroupNameDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, [this]() { emit doneRequest(-1, nullptr); });
}

void bvGroupNameDialog::setGroupName(const QString &name, const QString &okText, bool)
{
    m_name->setText(name);
    m_ok->setText(okText);
}

void bvGroupNameDialog::setDefaultFouce() { m_name->setFocus(Qt::OtherFocusReason); }

QString bvGroupNameDialog::getGroupName() const { return m_name->text(); }

void bvGroupNameDialog::onOk()
{
    const QString name = m_name->text();
    // The empty test comes first, then an exact match: with "Door" taken, "Door" gives 622, while
    // "door" and "Door " pass because nothing is trimmed. For a rename, the given names must leave
    // out the group's own name if keeping it unchanged is to be accepted.
    m_refusal = name.isEmpty() ? 621 : m_names.contains(name, Qt::CaseSensitive) ? 622 : 0;
    if (m_refusal != 0) {
        QToolTip::showText(m_name->mapToGlobal(QPoint(0, 0)), LoadStringFromID(m_refusal), m_name);
        return;
    }
    emit doneRequest(1, nullptr);
}
