#pragma once
// The check-box header and the row delegates of the holiday and leave tables: a check box in
// column 0 (the model's check role) and an edit button in one column whose click reports the row.
#include <QHeaderView>
#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

class QCheckBox;
class SSPushButton;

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
    void setCheckState(Qt::CheckState state) { m_state = state; }

private:
    Qt::CheckState m_state = Qt::Unchecked;
};

// The holiday table's header: section 0 is only a 13 x 13 check box at (3, 9); a press on it
// checks all rows (or none, when all are checked), and any press in that section reports the state.
class BvHolidaySetupHeaderView : public AttendanceCheckHeader
{
    Q_OBJECT
public:
    explicit BvHolidaySetupHeaderView(QWidget *parent = nullptr);
    ~BvHolidaySetupHeaderView() override;
    QRect checkBoxRect(int column) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QCheckBox *m_checkBox = nullptr;  // lends its style sheet to the painted box; never shown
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

// The holiday rows: column 0 toggles its check on a press on the indicator; column 6 paints the
// edit picture, hovered and pressed, with a pointing hand over it, and a release on it asks to
// edit the row's holiday.
class BvHolidaySetupDelegate : public AttendanceRowDelegate
{
    Q_OBJECT
public:
    explicit BvHolidaySetupDelegate(QObject *parent = nullptr);
    ~BvHolidaySetupDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    int buttonState() const { return m_btnState; }

signals:
    void modifyHoliday(const QString &name);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    SSPushButton *m_editBtn = nullptr;  // carries the edit picture's look; never shown
    int m_btnWidth = 25;
    int m_btnHeight = 25;
    int m_btnState = -1;  // -1 none, 0 hovered, 1 pressed
    QPoint m_mousePos;
};
