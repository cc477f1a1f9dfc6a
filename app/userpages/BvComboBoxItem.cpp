/*
 * Lays out one popup row as a label and an optional remove button, and reports clicks by the value
 * given at construction. The label is the only store of the text.
 */
#include "userpages/BvComboBoxItem.h"

#include "base/ResFun.h"
#include "widgets/buttons/SSToolButton.h"

#include <QHBoxLayout>
#include <QLabel>

BvComboBoxItem::BvComboBoxItem(const QString &text, qint64 data, QWidget *parent, bool showRemove)
    : QWidget(parent), m_data(data)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(5);
    m_label = new QLabel(text, this);
    layout->addWidget(m_label);
    layout->addStretch();
    // Without the button m_remove stays nullptr.
    if (showRemove) {
        m_remove = new SSToolButton(this);
        m_remove->setIconSize(QSize(16, 16));
        m_remove->setStyleSheet(QStringLiteral("background:transparent;"));
        m_remove->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("common/tab_close"), true), 3, 16, 6, 0);
        layout->addWidget(m_remove);
        connect(m_remove, &QAbstractButton::clicked, this, [this] { emit SignalRemoveItem(m_data); });
    }
}

QString BvComboBoxItem::getItemStr() const
{
    return m_label->text();
}

void BvComboBoxItem::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // A press on the label reaches this handler too, as a plain QLabel ignores it, while the
    // remove button keeps its own presses.
    emit SignalShowItem(m_data);
}
