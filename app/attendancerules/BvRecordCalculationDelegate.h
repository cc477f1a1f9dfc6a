#pragma once
// The delegates of the attendance tables: a check box in column 0 and one picture button in a
// column whose click reports the row. Record table (mode 0): a play button in column 5; result
// table (mode 1): a details button in column 11; correction table: an edit button in column 2.
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class SSPushButton;

class BvRecordCalculationDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    BvRecordCalculationDelegate(int mode, QObject *parent = nullptr);
    ~BvRecordCalculationDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    int buttonColumn() const { return m_mode == 0 ? 5 : 11; }
    int buttonState() const { return m_state; }
    static QRect buttonRect(const QRect &cell);

signals:
    void playVideo(int row);
    void detailinfo(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool buttonEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);

    int m_mode = 0;
    std::unique_ptr<SSPushButton> m_play;
    std::unique_ptr<SSPushButton> m_detail;
    int m_state = 0;  // -1 none, 0 pointer over the button, 1 pressed
    QPoint m_last;
};

class bvPersonFillCheckDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit bvPersonFillCheckDelegate(QObject *parent = nullptr);
    ~bvPersonFillCheckDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    int buttonState() const { return m_state; }

signals:
    void ModifyInfo(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_state = -1;
    std::unique_ptr<SSPushButton> m_edit;
    int m_cursorPushes = 0;  // pointing-hand cursors this delegate pushed and has not restored
};
