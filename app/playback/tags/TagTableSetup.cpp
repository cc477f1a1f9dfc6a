/*
 * Gives a tag table its model, delegate and looks in one call; the view takes ownership of neither
 * model nor delegate, so the caller must keep both alive while the table uses them.
 */
#include "playback/tags/TagTableSetup.h"

#include <QHeaderView>
#include <QTableView>

void setUpTagTable(QTableView* table, QAbstractItemModel* model, QAbstractItemDelegate* delegate)
{
    table->setModel(model);
    table->setItemDelegate(delegate);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setMouseTracking(true);
    table->setMouseTracking(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->horizontalHeader()->setStretchLastSection(true);
}
