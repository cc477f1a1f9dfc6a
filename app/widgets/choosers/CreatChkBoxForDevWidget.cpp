/*
 * Keeps a set of channel check boxes and one select-all box in step. The constructor lays out an
 * empty centred grid, and setDev fills it. From then on each channel box reports its changes to
 * changedAllState, which counts the checked boxes and sets the select-all box from that count. A
 * click on the select-all box goes the other way: it sets the channel boxes, whose changes come
 * back through the same count.
 */
#include "widgets/choosers/CreatChkBoxForDevWidget.h"

#include "base/XmlLanguage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSpacerItem>

namespace {
constexpr int kBoxesPerRow = 16;
}

CreatChkBoxForDevWidget::CreatChkBoxForDevWidget(QWidget *parent) : QWidget(parent)
{
    buildForm();
}

void CreatChkBoxForDevWidget::buildForm()
{
    setObjectName(QStringLiteral("CreatChkBoxForDevWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(173, 310);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout"));
    m_grid = new QGridLayout;
    m_grid->setObjectName(QStringLiteral("m_pGridLayout"));
    m_grid->setHorizontalSpacing(4);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    outer->addLayout(m_grid, 1, 1);
    outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
}

void CreatChkBoxForDevWidget::setDev(int channelCount)
{
    if (m_built)
        return;
    m_built = true;
    m_all = new QCheckBox(LoadStringFromID(230), this);
    m_grid->addWidget(m_all, 0, 0);
    // setCheckState does not emit clicked, so changedAllState can update this box without starting
    // the loop again.
    connect(m_all, &QCheckBox::clicked, this, [this](bool checked) {
        for (QCheckBox *box : qAsConst(m_boxes))
            box->setChecked(checked);
    });
    const int n = qMax(0, channelCount);
    for (int i = 1; i <= n; ++i) {
        auto *box = new QCheckBox(QStringLiteral("CH%1").arg(i), this);
        connect(box, &QCheckBox::stateChanged, this, &CreatChkBoxForDevWidget::changedAllState);
        m_boxes.append(box);
        // Cell 0 belongs to the select-all box, so i starts at 1: with 20 channels CH15 lands at
        // row 0, column 15 and CH16 at row 1, column 0. Up to 16 channels stay in one column.
        if (n > kBoxesPerRow)
            m_grid->addWidget(box, i / kBoxesPerRow, i % kBoxesPerRow);
        else
            m_grid->addWidget(box, i, 0);
    }
}

void CreatChkBoxForDevWidget::getChNo(QList<int> &numbers) const
{
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i]->isChecked())
            numbers.append(i);
    }
}

void CreatChkBoxForDevWidget::changedAllState(int state)
{
    // Relies on one call per change from an unchecked start. Setting a box to the state it already
    // has emits nothing, so the count holds.
    m_checkedCount += state == Qt::Checked ? 1 : -1;
    if (!m_all)
        return;
    if (m_checkedCount == m_boxes.size() && m_checkedCount > 0)
        m_all->setCheckState(Qt::Checked);
    else if (m_checkedCount > 0)
        m_all->setCheckState(Qt::PartiallyChecked);
    else
        m_all->setCheckState(Qt::Unchecked);
}
