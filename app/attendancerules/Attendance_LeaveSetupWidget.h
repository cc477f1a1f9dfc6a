#pragma once
// The leave groups (left, one name per row, searchable, renamed in place) and the leave types
// of the current group (right, with check boxes for deleting). The page works in memory; the
// host stores what saveGroupData and saveChirdData return.
#include <QMap>
#include <QModelIndex>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

class QAction;
class QLineEdit;
class QListView;
class QTableView;
class QToolButton;
class bvLeaveTypeListWidgetModel;
class bvLeaveTypeModel;
class BvLeaveTypeHeaderView;
class AttendanceRowDelegate;
class bvLeaveTypeDelegate;
class SSPushButton;

// The group list's rows: the holiday picture and the name, a fill under the hovered and the
// marked row, a red bar at the marked row's left edge and the edit picture at the hovered row's
// right end. A press makes the row current; a release on the edit picture opens the rename
// editor. A new name that is empty or already another group's is refused: group names are the
// keys of the types.
class bvLeaveTypeListWidgetDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit bvLeaveTypeListWidgetDelegate(QObject *parent = nullptr);
    ~bvLeaveTypeListWidgetDelegate() override;
    void setSearchItemCheck(int row);
    int searchItem() const { return m_markedRow; }
    int hoverRow() const { return m_hoverRow; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void openPersistentEditorReq(int row);
    void getCurrentIndex(const QModelIndex &index);
    void updateListWidget();
    void closeEditor();

private:
    int m_markedRow = -1;
    int m_hoverRow = -1;
    SSPushButton *m_editBtn = nullptr;  // carries the edit picture's look; never shown
};

class Attendance_LeaveSetupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit Attendance_LeaveSetupWidget(QWidget *parent = nullptr);
    ~Attendance_LeaveSetupWidget() override;

    void setLeaveTypeData(const QStringList &groups, const QMap<QString, QStringList> &types);
    QStringList saveGroupData();
    QMap<QString, QStringList> saveChirdData();

    bvLeaveTypeListWidgetModel *groupModel() const { return m_groupModel; }
    bvLeaveTypeModel *typeModel() const { return m_typeModel; }
    QListView *groupView() const { return m_GroupView; }
    QModelIndex currentGroup() const { return m_curGroupIndex; }

public slots:
    void GroupViewInit();
    void SearchGroupClicked();
    void setTypeData(const QModelIndex &current);
    void addGroup();
    void deleteGroup();
    void addType();
    void deleteTypes();
    void renameGroup(int row);

private:
    void saveStep();
    void closeTypeEditors();

    QString m_editGroupName;
    QStringList m_groupNames;
    QModelIndex m_curGroupIndex;
    QMap<QString, QStringList> m_chirdMap;

    QToolButton *m_BtnGroupAdd = nullptr;
    QToolButton *m_BtnGroupDel = nullptr;
    QToolButton *m_BtnChirdAdd = nullptr;
    QToolButton *m_BtnChirdDel = nullptr;
    QLineEdit *m_LinEditSearch = nullptr;
    QAction *m_searchAction = nullptr;
    QListView *m_GroupView = nullptr;
    QTableView *m_ChirdView = nullptr;
    bvLeaveTypeListWidgetModel *m_groupModel = nullptr;
    bvLeaveTypeListWidgetDelegate *m_groupDelegate = nullptr;
    bvLeaveTypeModel *m_typeModel = nullptr;
    bvLeaveTypeDelegate *m_typeDelegate = nullptr;
    BvLeaveTypeHeaderView *m_header = nullptr;
};
