/*
 * Shows a page number from 1 beside the total and reports a change of it as a page from 0. Both
 * set-up methods block the spin box's signals, so preparing it for a new result requests no page.
 */
#include "filemanage/Widget_FileSearch_Paging.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

Widget_FileSearch_Paging::Widget_FileSearch_Paging(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_FileSearch_Paging"));
    resize(191, 36);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("spinBox"));
    m_spin->setMinimumSize(42, 25);
    m_spin->setRange(0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->hide();
    row->addWidget(m_spin);
    row->addWidget(m_label);
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &Widget_FileSearch_Paging::SpinBoxValueChange);
}

void Widget_FileSearch_Paging::resetWidget()
{
    m_label->hide();
    const QSignalBlocker block(m_spin);
    // The minimum has to drop first: while it is 1, a value of 0 would be raised to 1.
    m_spin->setMinimum(0);
    m_spin->setValue(0);
}

void Widget_FileSearch_Paging::setPages(int count)
{
    if (count < 1) {
        resetWidget();
        return;
    }
    m_pageCount = count;
    m_firstPage = 1;
    m_label->setText(QStringLiteral("%1/%2").arg(1).arg(count));
    m_label->show();
    const QSignalBlocker block(m_spin);
    m_spin->setMaximum(count);
    m_spin->setMinimum(1);
    m_spin->setValue(1);
}

// Choosing page 3 of 7 shows "3/7" and emits 2.
void Widget_FileSearch_Paging::SpinBoxValueChange(int value)
{
    m_label->setText(QStringLiteral("%1/%2").arg(value).arg(m_pageCount));
    emit openPage(value - 1);
}
