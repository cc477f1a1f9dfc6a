/*
 * Builds a grid of check boxes from a list of names and keeps a check-all box in step with them.
 * Both directions meet in m_nChecked: each item's handler counts its own change and then sets the
 * check-all box, whose handler in turn changes the items only when it is ticked or when all of
 * them were ticked.
 */
#include "aisetup/bvAlarmOutWidget.h"

#include "base/XmlLanguage.h"
#include "settings/EditionFlags.h"
#include "widgets/KitEnvironment.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Names in selectedItems that are not in allItems are ignored. With no names at all the count
// equals the size, 0, and the check-all box starts ticked.
bvAlarmOutWidget::bvAlarmOutWidget(const QStringList &allItems, const QStringList &selectedItems, bool bWhiteText, QWidget *parent)
    : Widget_DialogBase(parent)
{
    const QString white = bWhiteText ? QStringLiteral("color:#ffffff") : QString();
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(10, 10, 10, 10);
    auto *top = new QHBoxLayout;
    m_pCheckAllBox = new QCheckBox(LoadStringFromID(795), this);
    m_pCheckAllBox->setTristate(false);
    m_pCheckAllBox->setStyleSheet(white);
    top->addWidget(m_pCheckAllBox);
    top->addStretch();
    column->addLayout(top);
    auto *grid = new QGridLayout;
    grid->setSpacing(5);
    grid->setContentsMargins(0, 5, 0, 5);
    // Up to 16 names in rows of four, more in rows of eight.
    const int perRow = allItems.size() > 16 ? 8 : 4;
    for (int i = 0; i < allItems.size(); ++i) {
        auto *box = new QCheckBox(allItems.at(i), this);
        box->setTristate(false);
        box->setStyleSheet(white);
        m_itemBoxes.append(box);
        // With 17 names there are eight to a row, so the last one (i = 16) lands in row 2, column
        // 0.
        grid->addWidget(box, i / perRow, i % perRow);
        if (selectedItems.contains(allItems.at(i))) {
            ++m_nChecked;
            box->setCheckState(Qt::Checked);
        }
    }
    if (m_nChecked == allItems.size())
        m_pCheckAllBox->setCheckState(Qt::Checked);
    column->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pOkBtn = new QPushButton(LoadStringFromID(754), this);
    m_pCancelBtn = new QPushButton(LoadStringFromID(755), this);
    const QString look = KitEnvironment::isEdition(EditionFlag::kLoginOrangeLink) ? QStringLiteral("background-color:#fa4616")
                         : KitEnvironment::isEdition(EditionFlag::kGreenAccent)
                             ? QStringLiteral("background-color:#00b450; color:#ffffff")
                             : QStringLiteral("background-color:#336ED3");
    for (QPushButton *b : {m_pOkBtn, m_pCancelBtn}) {
        b->setMinimumSize(60, 30);
        b->setStyleSheet(look);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    // Connected last: the preselection raises no handler.
    connect(m_pCheckAllBox, &QCheckBox::stateChanged, this, [this](int state) {
        if (state == Qt::Checked) {
            for (QCheckBox *b : qAsConst(m_itemBoxes))
                b->setCheckState(Qt::Checked);
        } else if (m_nChecked == m_itemBoxes.size()) {
            // Reached when the user unticks the check-all box. When a single item was unticked
            // instead, the count is already one lower, so the other items keep their ticks.
            for (QCheckBox *b : qAsConst(m_itemBoxes))
                b->setCheckState(Qt::Unchecked);
        }
    });
    for (QCheckBox *box : qAsConst(m_itemBoxes))
        connect(box, &QCheckBox::stateChanged, this, [this](int state) {
            // Ticking check-all over four empty boxes runs this four times: at counts 1 to 3 the
            // check-all box goes back to unticked, which changes no item, and at 4 it is ticked
            // again.
            m_nChecked += state == Qt::Checked ? 1 : -1;
            m_pCheckAllBox->setCheckState(m_nChecked == m_itemBoxes.size() ? Qt::Checked : Qt::Unchecked);
        });
    connect(m_pOkBtn, &QPushButton::clicked, this, [this] { emit doneRequest(0, nullptr); });
    // Cancel leaves the ticks as they are; only the -1 tells the opener not to use them.
    connect(m_pCancelBtn, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

QStringList bvAlarmOutWidget::getSelectedItems() const
{
    QStringList out;
    for (QCheckBox *b : m_itemBoxes)
        if (b->checkState() == Qt::Checked)
            out << b->text();
    return out;
}
