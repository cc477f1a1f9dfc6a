#pragma once
// Page 8, the view-tour settings: the tour list with select-all, add and delete on the left,
// the views of the selected tour as tiles on the right.
#include <QFrame>

#include <functional>

class BvCruisePlanList;
class BvCruisePlanWidget;
class Dialog_Base;
class QCheckBox;
class QLabel;
class QScrollArea;
class QToolButton;

class CruiseSetting : public QFrame
{
    Q_OBJECT
public:
    explicit CruiseSetting(QWidget *parent = nullptr);

    // Every modal question of the tour pages runs through here; tests answer them in place.
    static std::function<int(Dialog_Base &)> &modalRunner();
    static int runModal(Dialog_Base &dlg);

    BvCruisePlanList *planList() const { return m_pCruiseSettingList; }
    BvCruisePlanWidget *taskWidget() const { return m_pWidgetTask; }
    QCheckBox *selectAllBox() const { return m_pChkAll; }
    QToolButton *addButton() const { return m_pBtnAdd; }
    QToolButton *deleteButton() const { return m_pBtnDel; }
    QLabel *titleLabel() const { return m_pLabCruiseName; }
    int checkedCount() const { return m_checked; }

private slots:
    void StateChangeRsp(int state);

private:
    void onSelectAll(bool checked);
    void onDelete();
    void onCurrentRowChanged();

    QFrame *m_pCuriseLeftFrame = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    BvCruisePlanList *m_pCruiseSettingList = nullptr;
    QToolButton *m_pBtnAdd = nullptr;
    QToolButton *m_pBtnDel = nullptr;
    QLabel *m_pLabCruiseName = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    BvCruisePlanWidget *m_pWidgetTask = nullptr;
    int m_checked = 0;
};
