/*
 * Builds a table of candidate maps and turns its ticked rows into a list of choices. The form
 * comes first, then the rows, so that row r stands for m_maps[r]. The table items hold the state:
 * a click lays a line edit or a colour box over a cell, each change in it is copied to the current
 * item, and moving to another item takes the editor away. choices() can therefore read the items
 * alone and never asks an editor. The two buttons only emit a result code.
 */
#include "emap/Widget_emap_addHotRegion.h"

#include "base/XmlLanguage.h"
#include "emap/BvEmap.h"
#include "emap/EmapColors.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QCursor>
#include <QEvent>
#include <QItemDelegate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Chooser entries: text id and colour index, green first.
const int kEntries[EmapColors::kCount][2] = {{1206, 1}, {1207, 6}, {1208, 0}, {1209, 4},
                                             {1210, 2}, {1211, 5}, {1212, 3}};
}

// Gives the bare form: the table has its headings but no rows, so choices() returns an empty list.
Widget_emap_addHotRegion::Widget_emap_addHotRegion(QWidget *parent) : Widget_DialogBase(parent)
{
    buildForm();
}

// buildForm() has to run first, because m_table is null until then. The map pointers are kept and
// not owned, so the maps must outlive the dialog and any Choice taken from it.
Widget_emap_addHotRegion::Widget_emap_addHotRegion(BvEmap *map, const QList<BvEmap *> &maps, QWidget *parent)
    : Widget_DialogBase(parent), m_map(map), m_maps(maps)
{
    buildForm();
    m_table->setRowCount(m_maps.size());
    for (int r = 0; r < m_maps.size(); ++r) {
        auto *tick = new QTableWidgetItem(m_maps[r]->Name);
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        // The region's name starts as the map's name; from here on the two cells are independent,
        // and only this one can be edited.
        auto *name = new QTableWidgetItem(m_maps[r]->Name);
        // Each row starts with entry 0 of kEntries, which is text 1206 with colour index 1. The
        // icon and the text must come from the same entry, as choices() goes by the text alone.
        auto *colour = new QTableWidgetItem(EmapColors::icon(kEntries[0][1]), LoadStringFromID(kEntries[0][0]));
        for (QTableWidgetItem *item : {tick, name, colour})
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_table->setItem(r, 0, tick);
        m_table->setItem(r, 1, name);
        m_table->setItem(r, 2, colour);
    }
    // On a mouse press on another cell Qt changes the current item first and reports the click on
    // release. The old editor is thus closed before clickItemResponse() places a new one.
    connect(m_table, &QTableWidget::itemClicked, this, &Widget_emap_addHotRegion::clickItemResponse);
    connect(m_table, &QTableWidget::currentItemChanged, this, &Widget_emap_addHotRegion::currentItemChangedResponse);
}

void Widget_emap_addHotRegion::buildForm()
{
    setObjectName(QStringLiteral("Widget_emap_addHotRegion"));
    resize(480, 300);
    setFixedWidth(480);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("m_pMapsList"));
    // A view does not take ownership of its delegate; the table is made its parent so that the two
    // are deleted together.
    m_table->setItemDelegate(new QItemDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells change only through the editors a click places.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setColumnCount(3);
    const int widths[3] = {150, 150, 159};
    const int heads[3] = {1213, 1214, 1215};
    for (int c = 0; c < 3; ++c) {
        auto *h = new QTableWidgetItem(LoadStringFromID(heads[c]));
        h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        h->setBackground(QColor(QStringLiteral("#DEDEDE")));
        m_table->setHorizontalHeaderItem(c, h);
        m_table->setColumnWidth(c, widths[c]);
    }
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addStretch();
    m_yes = new QPushButton(LoadStringFromID(315), this);
    m_yes->setObjectName(QStringLiteral("m_pYes"));
    m_cancel = new QPushButton(LoadStringFromID(28), this);
    m_cancel->setObjectName(QStringLiteral("m_pCancel"));
    row->addWidget(m_yes);
    row->addWidget(m_cancel);
    row->addStretch();
    column->addWidget(m_table);
    column->addLayout(row);
    connect(m_yes, &QPushButton::clicked, this, &Widget_emap_addHotRegion::yes);
    connect(m_cancel, &QPushButton::clicked, this, &Widget_emap_addHotRegion::cancel);
}

// Places the editor for the clicked cell. Column 0 needs none, since Qt toggles the tick by itself
// through the item's checkable flag. The table owns the cell widget and deletes it on removal, so
// no pointer to it is kept.
void Widget_emap_addHotRegion::clickItemResponse(QTableWidgetItem *item)
{
    if (!item || item->tableWidget() != m_table)
        return;
    const int r = item->row();
    if (item->column() == 1) {
        auto *edit = new QLineEdit;
        // textEdited reports typing only, so the setText() below, which loads the cell's text, is
        // not echoed back into the cell.
        connect(edit, &QLineEdit::textEdited, this, &Widget_emap_addHotRegion::getHotRegionName);
        m_table->setCellWidget(r, 1, edit);
        edit->setText(item->text());
    } else if (item->column() == 2) {
        auto *box = new BvXPComboBox;
        // Connected before the box is filled: adding the first entry makes it current and already
        // calls getHotRegionColor(). The lambda reads the text from the box because the signal
        // brings just an index.
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, box](int index) { getHotRegionColor(box->itemText(index)); });
        for (const auto &e : kEntries)
            box->addItem(EmapColors::icon(e[1]), LoadStringFromID(e[0]));
        m_table->setCellWidget(r, 2, box);
        // A new box stands at its first entry, and the cell takes that text so that both show the
        // same colour.
        item->setText(box->currentText());
    }
}

// Commits and removes the editor of the cell that was left. There is no previous item on the first
// selection, and a cell without a visible editor is left as it is. The value must be read before
// removeCellWidget(), which gives the editor up for deletion.
void Widget_emap_addHotRegion::currentItemChangedResponse(QTableWidgetItem *current, QTableWidgetItem *previous)
{
    if (!previous || previous == current || previous->tableWidget() != m_table)
        return;
    const int r = previous->row(), c = previous->column();
    QWidget *editor = m_table->cellWidget(r, c);
    if (!editor || !editor->isVisible())
        return;
    if (auto *box = qobject_cast<BvXPComboBox *>(editor); box && c == 2) {
        // The box was filled from kEntries in order, so its index is also the row in that array:
        // index 2 is text 1208 and gives the icon of colour 0. The range check covers -1, the
        // index of a box with no selection. While the box is open only the text follows the
        // selection; the icon catches up here.
        const int i = box->currentIndex();
        if (i >= 0 && i < EmapColors::kCount)
            previous->setIcon(EmapColors::icon(kEntries[i][1]));
        previous->setText(box->currentText());
        m_table->removeCellWidget(r, c);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && c == 1) {
        previous->setText(edit->text());
        m_table->removeCellWidget(r, c);
    }
}

// Writes to the current item, which is the cell under the editor, because the click that opened
// the editor also made its cell current. The name slot below relies on the same rule.
void Widget_emap_addHotRegion::getHotRegionColor(const QString &colorName)
{
    if (QTableWidgetItem *item = m_table->currentItem())
        item->setText(colorName);
}

void Widget_emap_addHotRegion::getHotRegionName(const QString &hotRegionName)
{
    if (QTableWidgetItem *item = m_table->currentItem())
        item->setText(hotRegionName);
}

bool Widget_emap_addHotRegion::eventFilter(QObject *watched, QEvent *event)
{
    // An editor left open is removed when the pointer enters the table where no item lies.
    if (watched == m_table && event->type() == QEvent::Enter) {
        // itemAt() expects viewport coordinates, which do not include the header, so the cursor is
        // mapped to the viewport and not to the table. Removing the editor loses no text, as each
        // change was already copied to the item.
        const QPoint at = m_table->viewport()->mapFromGlobal(QCursor::pos());
        if (QTableWidgetItem *current = m_table->currentItem(); current && !m_table->itemAt(at)
            && m_table->cellWidget(current->row(), current->column()))
            m_table->removeCellWidget(current->row(), current->column());
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

QList<Widget_emap_addHotRegion::Choice> Widget_emap_addHotRegion::choices() const
{
    // The colour is stored by its language-independent name: the cell holds the chosen entry's
    // display text, which is only a colour name in English.
    QList<Choice> out;
    // Bounded by both counts, because setEmapList() can replace the maps without touching the
    // rows. The items are used without a null check: whoever adds a row must fill all three cells.
    for (int r = 0; r < m_maps.size() && r < m_table->rowCount(); ++r) {
        if (m_table->item(r, 0)->checkState() != Qt::Checked)
            continue;
        // Finds the colour index by comparing the cell's text with each entry: the text of 1208
        // gives 0, that of 1211 gives 5. A text that matches no entry keeps the first entry's
        // index, 1.
        int colour = kEntries[0][1];
        for (const auto &e : kEntries)
            if (LoadStringFromID(e[0]) == m_table->item(r, 2)->text())
                colour = e[1];
        out.append({m_maps[r], m_table->item(r, 1)->text(), EmapColors::name(colour)});
    }
    return out;
}

void Widget_emap_addHotRegion::yes()
{
    // A name still being typed is already in its cell: every edit copies it there.
    emit doneRequest(1, nullptr);
}

// Here -1 means cancel and 1 means confirm, whereas the object properties dialog confirms with 0,
// so a caller has to test for the code of the dialog it opened.
void Widget_emap_addHotRegion::cancel()
{
    emit doneRequest(-1, nullptr);
}
