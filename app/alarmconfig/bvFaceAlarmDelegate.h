#pragma once
// The on/off switch of the face group table: drawn 47 x 16 in the middle of column 1 and turned
// over by a left-button release inside it. The view goes on with its own handling (selection).
#include <QIcon>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;

class bvFaceAlarmDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit bvFaceAlarmDelegate(QObject *parent = nullptr);
    ~bvFaceAlarmDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool EnableEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index,
                     QAbstractItemModel *model);
    static QRect switchRect(const QRect &cell);

private:
    std::unique_ptr<QPushButton> m_button;
    QIcon m_on, m_off;
};
