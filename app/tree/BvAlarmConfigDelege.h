#pragma once
// The check boxes of the tree views that pick channels: drawn by the style from the tree
// model's check state of one page and toggled by a click on the box. The mode names the page:
//   1  alarm-linkage copy (role 363), emits UpDateConfigView()
//   2  custom groups (role 380), emits UpDateCustomGroupView()
//   any other value: local recording schedules (role 365), emits UpDatascheduleView()
// An item whose value is "UnShowCheckBox", or that has none, has no box and takes no clicks.
#include <QStyledItemDelegate>

class BvAlarmConfigDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvAlarmConfigDelege(int mode, QObject *parent = nullptr);

    int mode() const { return m_mode; }
    // The tree model role of the mode.
    int checkRole() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void UpDateConfigView();
    void UpDateCustomGroupView();
    void UpDatascheduleView();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_mode;
};
