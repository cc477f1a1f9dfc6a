#pragma once
// The cell delegate of the channel table: a check box in the check column, online and
// recording icons in columns 4 and 5, and an edit button in column 6 that reports its row.
#include <QIcon>
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;
class SSPushButton;

class ModelTablePushbuttonDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ModelTablePushbuttonDelegate(int checkColumn, QObject *parent = nullptr);
    ~ModelTablePushbuttonDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool OperateEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);
    void setDeletePushButton(int marker) { m_deleteMarker = marker; }
    bool isRootGroupModelIndex(const QModelIndex &) const { return false; }

    static constexpr int OnlineColumn = 4;
    static constexpr int RecordColumn = 5;
    static constexpr int EditColumn = 6;
    static QRect centredRect(const QRect &cell, int width, int height);

    int checkColumn() const { return m_checkColumn; }
    int pressState() const { return m_pressState; }
    QPoint lastMousePosition() const { return m_mousePoint; }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

signals:
    void delChnRow(int row);
    void ModifyChnRow(int row);


private:
    void paintStatusIcon(QPainter *painter, const QRect &rect, bool on, const QIcon &onIcon,
                         const QIcon &offIcon) const;

    int m_checkColumn;
    int m_deleteMarker = -1;
    QIcon m_offline;
    QIcon m_online;
    QIcon m_recordEmpty;
    QIcon m_record;
    int m_btnWidth = 20;
    int m_btnHeight = 20;
    int m_btnCount = 1;
    int m_btnSpacing = 3;
    int m_pressState = -1;
    std::unique_ptr<QPushButton> m_plain;
    std::unique_ptr<SSPushButton> m_delete;
    std::unique_ptr<SSPushButton> m_edit;
    QPoint m_mousePoint;
    bool m_consumed = false;
};
