#pragma once
// The channel table of the device group page: a check box per row and in the header, status
// icons, an edit button per row that opens the channel edit dialog, and sort requests passed
// to the model. The header follows the model's check summary without sending it back.
#include "widgets/tables/TableView.h"

#include <QList>

class CheckBoxHeaderView;
class CheckTableModel;
class bvChannelData;

class CheckBoxTableView : public TableView
{
    Q_OBJECT
public:
    explicit CheckBoxTableView(QWidget *parent = nullptr);

    void setModelAndDelegate(QAbstractItemModel *model, int checkColumn, bool showDelete, int value);
    CheckBoxHeaderView *getHeaderView() const { return m_header; }

    static constexpr int ChannelCheckColumn = 7;

public slots:
    void checkStateChange(Qt::CheckState state);
    void headerCheckBoxChange(Qt::CheckState state);
    void sortByColumnRes(int col);
    void ShowCurrentChannel(QList<bvChannelData *> m_chns);
    void modifyChannelRow(int row);

private:
    CheckTableModel *sourceModel() const;

    CheckBoxHeaderView *m_header = nullptr;
};
