#pragma once
// Draws the apply-to-device table's check box (with the row number beside it) and its online or
// offline icon, and toggles a row's check on a left press inside the box. Each view that shows
// the table gets one of its own.
#include <QIcon>
#include <QStyledItemDelegate>

#include <memory>

class QCheckBox;
class QPushButton;

class BvApplyToDeviceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvApplyToDeviceDelegate(QObject *parent = nullptr);
    ~BvApplyToDeviceDelegate() override;

    static constexpr int kIconWidth = 25;
    static constexpr int kIconHeight = 25;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The check box of column 0: the style's indicator size, centred at a quarter of the cell.
    QRect getCheckBoxRect(const QStyleOptionViewItem &option) const;
    // The online or offline icon of column 2, centred in the cell.
    static QRect iconRect(const QRect &cell);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QIcon m_offline;
    QIcon m_online;
    // Only the widget argument of the icon's drawing: its sheet keeps the button see-through.
    std::unique_ptr<QPushButton> m_iconButton;
};

// The header check box over the table, as every page with the table uses it: a click asks for
// all rows or none (a partly checked box goes on to checked) and gives the state to send to the
// model (0 or 2); the rows' state (0, 1 or 2) is shown without signalling.
int applyHeaderClicked(QCheckBox *box);
void showApplyHeaderState(QCheckBox *box, int state);
