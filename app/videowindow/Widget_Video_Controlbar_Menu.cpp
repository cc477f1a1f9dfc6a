/*
 * Shows borrowed tool buttons in a frameless pop-up whose size is computed from the lists it is
 * given. Both the constructor and setBtns store the lists and go through fillRows, which empties
 * the two layouts, re-parents the buttons and fixes the size. The first row keeps the visibility
 * each button arrives with, while the second row shows its buttons. A close request is turned into
 * a hide, so the object lives on with its buttons.
 */
#include "videowindow/Widget_Video_Controlbar_Menu.h"

#include "widgets/buttons/SSToolButton.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Moves a button into a row without changing the visibility its owner gave it (a new parent
// would hide it).
void controlbarMenuPlace(QHBoxLayout *row, QWidget *owner, SSToolButton *button, bool visible)
{
    if (button->parentWidget() != owner)
        button->setParent(owner);
    row->addWidget(button);
    button->setVisible(visible);
}

// Adds 5 pixels for each button to a base of 10, so three buttons of 24 give 10 + 3 * 29 = 97.
// Hidden buttons count as well; null entries do not.
int controlbarMenuRowWidth(const QList<SSToolButton *> &row)
{
    int width = 10;
    for (SSToolButton *b : row) {
        if (b)
            width += b->width() + 5;
    }
    return width;
}

}  // namespace

Widget_Video_Controlbar_Menu::Widget_Video_Controlbar_Menu(QWidget *parent, const QList<SSToolButton *> &firstRow,
                                                           const QList<SSToolButton *> &secondRow)
    : QFrame(parent), m_firstRow(firstRow), m_secondRow(secondRow)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(0);
    m_firstLayout = new QHBoxLayout;
    m_firstLayout->setContentsMargins(0, 0, 0, 0);
    m_firstLayout->setSpacing(0);
    m_secondLayout = new QHBoxLayout;
    m_secondLayout->setContentsMargins(0, 0, 0, 0);
    m_secondLayout->setSpacing(0);
    column->addLayout(m_firstLayout);
    column->addLayout(m_secondLayout);
    // Makes this a window although it has a parent: its position is in screen coordinates, and a
    // click outside closes it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    fillRows();
}

void Widget_Video_Controlbar_Menu::setBtns(const QList<SSToolButton *> &firstRow,
                                           const QList<SSToolButton *> &secondRow)
{
    m_firstRow = firstRow;
    m_secondRow = secondRow;
    // Always refilled: the bar takes its buttons back at every show, so an unchanged list must
    // still be put into the rows again.
    fillRows();
}

void Widget_Video_Controlbar_Menu::fillRows()
{
    for (QHBoxLayout *row : {m_firstLayout, m_secondLayout}) {
        // Deleting a layout item leaves its widget alone, so the buttons survive and keep their
        // parent until they are placed again.
        while (QLayoutItem *item = row->takeAt(0))
            delete item;
    }
    for (SSToolButton *b : qAsConst(m_firstRow)) {
        // The hidden flag is read here, before the call, because re-parenting inside it would
        // already have changed the flag.
        if (b)
            controlbarMenuPlace(m_firstLayout, this, b, !b->isHidden());
    }
    for (SSToolButton *b : qAsConst(m_secondRow)) {
        if (b)
            controlbarMenuPlace(m_secondLayout, this, b, true);
    }
    setFixedWidth(std::max(controlbarMenuRowWidth(m_firstRow), controlbarMenuRowWidth(m_secondRow)));
    // Two empty lists give height 0, which is the state after construction with no buttons.
    setFixedHeight(m_firstRow.isEmpty() && m_secondRow.isEmpty() ? 0 : 30);
}

void Widget_Video_Controlbar_Menu::closeEvent(QCloseEvent *event)
{
    // Ignoring the event makes Qt drop the close; the explicit hide then sends the Hide event that
    // an event filter on the menu can react to.
    event->ignore();
    hide();
}
