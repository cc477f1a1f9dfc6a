#pragma once
// The look and selection of a tag table, the same in the tag list and the tag player.
class QAbstractItemDelegate;
class QAbstractItemModel;
class QTableView;

void setUpTagTable(QTableView* table, QAbstractItemModel* model, QAbstractItemDelegate* delegate);
