/*
 * Shows three title and value rows in a small window. The constructor gives the third row its
 * title and hides the second row; setTexts replaces the other five texts on each call and leaves
 * the visibility of the rows alone.
 */
#include "widgets/chrome/BvCpuToolTip.h"

#include "base/XmlLanguage.h"

#include <QFormLayout>
#include <QLabel>

BvCpuToolTip::BvCpuToolTip(QWidget *parent) : QFrame(parent)
{
    // This flag makes the frame a top-level window although it has a parent, so it is placed in
    // global coordinates; the parent still owns it.
    setWindowFlags(Qt::ToolTip);
    m_layout = new QFormLayout(this);
    m_layout->setSpacing(5);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_title1 = new QLabel(this);
    m_value1 = new QLabel(this);
    m_title2 = new QLabel(this);
    m_value2 = new QLabel(this);
    m_value3 = new QLabel(this);
    m_value3->setObjectName(QStringLiteral("time"));
    m_value3->setStyleSheet(QStringLiteral("font-size:11px;"));
    m_layout->addRow(m_title1, m_value1);
    m_layout->addRow(m_title2, m_value2);
    m_layout->addRow(new QLabel(LoadStringFromID(128), this), m_value3);
    m_title2->hide();
    m_value2->hide();
}

void BvCpuToolTip::setTexts(const QString &row1Value, const QString &row2Value,
                            const QString &row3Value, const QString &row1Title,
                            const QString &row2Title)
{
    m_value1->setText(row1Value);
    m_value2->setText(row2Value);
    m_value3->setText(row3Value);
    m_title1->setText(row1Title);
    m_title2->setText(row2Title);
}
