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

// The leave type table's header: the holiday header's box, and a sort arrow that clicks on the
// other sections move (the table itself never sorts).
class BvLeaveTypeHeaderView : public BvHolidaySetupHeaderView
{
    Q_OBJECT
public:
    explicit BvLeaveTypeHeaderView(QWidget *parent = nullptr);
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
// The leave type rows: the check mark toggles on a press on its indicator; column 2 paints the
// edit picture (20 x 20), whose release asks for the name editor of the row; a later left click
// anywhere asks to close it.
class bvLeaveTypeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit bvLeaveTypeDelegate(QObject *parent = nullptr);
    ~bvLeaveTypeDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool OperateEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index);

signals:
    void Modifyitemindex(int row, int column);
    void closeTypeEditor(int row, int column);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QRect buttonRect(const QRect &cell) const;

    SSPushButton *m_editBtn = nullptr;  // carries the edit picture's look; never shown
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_btnWidth = 20;
    int m_btnHeight = 20;
};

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
