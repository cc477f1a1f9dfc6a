#pragma once
// Paints the person table's check box with the row number and the edit and delete buttons of
// each row (no widget per row), and turns clicks into check changes, EditInfo and DelInfo.
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class SSPushButton;

class BvFaceConfigDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvFaceConfigDelegate(QObject *parent = nullptr);
    ~BvFaceConfigDelegate() override;

    static constexpr int kBtnWidth = 25;
    static constexpr int kBtnHeight = 25;
    static constexpr int kSpacing = 5;

    // The check box of column 0 and the two buttons of column 4 (edit first).
    static QRect checkRect(const QRect &cell);
    static QRect buttonRect(const QRect &cell, int which);

    int buttonState() const { return m_btnState; }
    QPoint mousePosition() const { return m_mousePos; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void EditInfo(int row);
    void DelInfo(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QPoint m_mousePos;
    std::unique_ptr<SSPushButton> m_edit;
    std::unique_ptr<SSPushButton> m_delete;
    int m_btnState = -1;  // -1 none, 0 hovered, 1 pressed
    bool m_handled = false;
};
