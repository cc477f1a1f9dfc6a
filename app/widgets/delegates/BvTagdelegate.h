#pragma once
// The delegate of the record-tag lists: play, edit and delete picture buttons in columns 5, 6
// and 7, with hover, press and a pointing-hand cursor; a click reports the row and column.
#include <QPoint>
#include <QStyledItemDelegate>

class SSPushButton;

class BvTagdelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvTagdelegate(QObject *parent = nullptr);
    ~BvTagdelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static constexpr int PlayColumn = 5;
    static constexpr int EditColumn = 6;
    static constexpr int DeleteColumn = 7;
    static QRect buttonRect(const QRect &cell, int width, int height);
    // -1 none, 0 mouse over the button, 1 pressed.
    int pressState() const { return m_pressState; }

signals:
    void SendOperatesig(int Row, int col);

private:
    SSPushButton *buttonOf(int column) const;

    SSPushButton *m_play = nullptr;
    SSPushButton *m_edit = nullptr;
    SSPushButton *m_delete = nullptr;
    QPoint m_mousePoint;
    int m_spare = 5;
    int m_width = 25;
    int m_height = 25;
    int m_pressState = -1;
    bool m_consumed = false;
};
