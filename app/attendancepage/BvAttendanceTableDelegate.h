#pragma once
// The statistics table's cells: a detail button in column 3 (a release on it opens the person's
// detail window) and the day-state pictures in the date columns (late and leave early side by
// side for a day that is both).
#include <QIcon>
#include <QPoint>
#include <QStyledItemDelegate>

#include <memory>

class QPushButton;
class SSPushButton;

class BvAttendanceTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BvAttendanceTableDelegate(QObject *parent = nullptr);
    ~BvAttendanceTableDelegate() override;

    void setEndIndex(int column) { endIndex = column; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool DetailEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);
    // The centred 25 x 25 rectangle of a cell's button or picture.
    static QRect buttonRect(const QRect &cell);

    QPoint mousePos;
    int pressState = -1;  // -1 none, 0 over the detail button, 1 pressed on it
    int endIndex = 0;
    bool handled = false;
    int pairOffset = 5;

signals:
    void openDetail(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // Style sources of the drawing; never shown.
    std::unique_ptr<SSPushButton> detailButton, lateButton, leaveEarlyButton;
    std::unique_ptr<QPushButton> iconButton;
    QIcon normalIcon, lateIcon, leaveEarlyIcon, absenceIcon;
};
