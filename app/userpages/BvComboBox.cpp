/*
 * Keeps a list widget as both model and popup view of the combo box, with a BvComboBoxItem drawn
 * on each row. Rows are told apart by the qint64 value they carry, so the row widgets' signals
 * bring that value and rowOf turns it back into a row number. The list items have no text of their
 * own, which is why a choice is written into the line edit by hand.
 */
#include "userpages/BvComboBox.h"

#include "base/XmlLanguage.h"
#include "userpages/BvComboBoxItem.h"
#include "users/BvUserDialogs.h"

#include <QLineEdit>
#include <QListWidget>

BvComboBox::BvComboBox(QWidget *parent) : bvBaseComboBox(parent)
{
    // The list's model has to be set before its view, as QComboBox requires for a convenience
    // widget. setEditable creates the line edit that the later methods use without a null test.
    m_list = new QListWidget(this);
    setModel(m_list->model());
    setView(m_list);
    setEditable(true);
    setReadAndWrite();
}

void BvComboBox::insertItem(const QString &text, qint64 data, bool showRemove)
{
    auto *w = new BvComboBoxItem(text, data, nullptr, showRemove);
    connect(w, &BvComboBoxItem::SignalRemoveItem, this, &BvComboBox::SlotRemoveItem);
    connect(w, &BvComboBoxItem::SignalShowItem, this, &BvComboBox::SlotShowItem);
    auto *item = new QListWidgetItem(m_list);
    // The item has no text to measure, so without this hint the row would not fit its widget.
    item->setSizeHint(w->sizeHint());
    m_list->setItemWidget(item, w);
}

int BvComboBox::getListWidgetCount() const
{
    return m_list->count();
}

BvComboBoxItem *BvComboBox::itemAt(int row) const
{
    // Gives nullptr for a row outside the list, -1 included.
    if (row < 0 || row >= m_list->count())
        return nullptr;
    return qobject_cast<BvComboBoxItem *>(m_list->itemWidget(m_list->item(row)));
}

int BvComboBox::rowOf(qint64 data) const
{
    // With duplicate values the first row wins.
    for (int i = 0; i < m_list->count(); ++i) {
        if (BvComboBoxItem *w = itemAt(i); w && w->getItemData() == data)
            return i;
    }
    return -1;
}

QString BvComboBox::itemTextAt(qint64 data) const
{
    const int row = rowOf(data);
    return row >= 0 ? itemAt(row)->getItemStr() : QString();
}

void BvComboBox::setCurrentIndex(int index)
{
    bvBaseComboBox::setCurrentIndex(index);
    if (index == -1)
        return;
    // Written after the base call, which knows only the empty list item. Index -1 returns earlier
    // and leaves the popup as it is.
    if (BvComboBoxItem *w = itemAt(index))
        lineEdit()->setText(w->getItemStr());
    hidePopup();
}

int BvComboBox::removeItem(const QString &)
{
    return getListWidgetCount();
}

int BvComboBox::findItem(const QString &) const
{
    return 0;
}

void BvComboBox::showPopup()
{
    bvBaseComboBox::showPopup();
    m_list->scrollToTop();
    m_list->setCurrentRow(currentIndex());
}

void BvComboBox::hidePopup()
{
    m_list->scrollToTop();
    bvBaseComboBox::hidePopup();
}

void BvComboBox::SlotShowItem(qint64 data)
{
    const int row = rowOf(data);
    if (row >= 0) {
        m_list->setCurrentRow(row);
        bvBaseComboBox::setCurrentIndex(row);
        lineEdit()->setText(itemAt(row)->getItemStr());
    } else {
        // An unknown value selects the first row but leaves the line edit empty.
        m_list->setCurrentRow(0);
        bvBaseComboBox::setCurrentIndex(0);
        lineEdit()->clear();
    }
    hidePopup();
}

void BvComboBox::SlotRemoveItem(qint64 data)
{
    hidePopup();
    if (!BvUserDialogs::confirm(LoadStringFromID(21), LoadStringFromID(108), this))
        return;
    // Looked up only after the dialog, since the list may have changed while it was open.
    const int row = rowOf(data);
    if (row < 0)
        return;
    // Sent while the row still exists; row is used again below, so a directly connected slot must
    // not reorder the list.
    emit removeItemReq(data);
    QListWidgetItem *item = m_list->item(row);
    QWidget *w = m_list->itemWidget(item);
    m_list->removeItemWidget(item);
    delete m_list->takeItem(row);
    // The row widget is the sender of the signal being handled, so it must outlive this call.
    if (w)
        w->deleteLater();
}
