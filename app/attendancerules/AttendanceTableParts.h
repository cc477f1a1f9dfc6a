#pragma once
// The check-box header and the row delegates of the holiday and leave tables: a check box in
// column 0 (the model's check role) and an edit button in one column whose click reports the row.
#include <QHeaderView>
#include <QStyledItemDelegate>

class AttendanceCheckHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit AttendanceCheckHeader(QWidget *parent = nullptr);
    Qt::CheckState state() const { return m_state; }

public slots:
    void onCheckStateChangeToTable(Qt::CheckState state);

signals:
    void checkStateChange(Qt::CheckState state);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Qt::CheckState m_state = Qt::Unchecked;
};

class BvHolidaySetupHeaderView : public AttendanceCheckHeader
{
    Q_OBJECT
public:
    using AttendanceCheckHeader::AttendanceCheckHeader;
};

class BvLeaveTypeHeaderView : public AttendanceCheckHeader
{
    Q_OBJECT
public:
    using AttendanceCheckHeader::AttendanceCheckHeader;
};

// checkRole: the model's role of the column-0 check flag (a bool); buttonColumn: the column of
// the edit button.
class AttendanceRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    AttendanceRowDelegate(int checkRole, int buttonColumn, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    static QRect buttonRect(const QRect &cell);

signals:
    void buttonClicked(int row);

private:
    int m_checkRole;
    int m_buttonColumn;
};

class BvHolidaySetupDelegate : public AttendanceRowDelegate
{
    Q_OBJECT
public:
    explicit BvHolidaySetupDelegate(QObject *parent = nullptr);
signals:
    void modifyHoliday(const QString &name);
};
