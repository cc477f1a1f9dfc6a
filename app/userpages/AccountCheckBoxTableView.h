#pragma once
// The account table view: hover row tracking (BvAccountTableView) and the select-all header
// with its sorting rules (AccountCheckBoxTableView).
#include <QTableView>

class AccountCheckBoxHeaderView;
class bvAccountTableBtnDelegate;

class BvAccountTableView : public QTableView
{
    Q_OBJECT
public:
    explicit BvAccountTableView(QWidget *parent = nullptr);
    int hoverRow() const { return m_hoverRow; }
    void updateRow(int row);

protected:
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_hoverRow = -1;
};

class AccountCheckBoxTableView : public BvAccountTableView
{
    Q_OBJECT
public:
    explicit AccountCheckBoxTableView(QWidget *parent = nullptr);

    void setModelAndDelegate(QAbstractItemModel *model, int checkColumn, bool, int);
    AccountCheckBoxHeaderView *getHeaderView() const { return m_header; }
    bvAccountTableBtnDelegate *btnDelegate() const { return m_delegate; }

public slots:
    void checkStateChange(Qt::CheckState state);
    void headerCheckBoxChange(Qt::CheckState state);
    void sortByColumnRes(int col);
    // Every column at least as wide as its header and its widest cell; the room left over goes
    // to the name and role columns, the last section takes what rounding leaves.
    void fitColumns();

signals:
    void modifyRow(int row);
    void delChnRow(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AccountCheckBoxHeaderView *m_header = nullptr;
    bvAccountTableBtnDelegate *m_delegate = nullptr;
};
