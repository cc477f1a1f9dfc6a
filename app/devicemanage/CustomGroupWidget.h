#pragma once
// The custom groups tab: the devices' own groups with check boxes on the left, the custom
// group tree on the right. ">>" copies the checked channels into the current custom group;
// new, rename and delete are the custom tree's own actions.
#include <QWidget>

class BvTreeView;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class bvDevTreeView;
class bvTreeModelProxy;

class CustomGroupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CustomGroupWidget(QWidget *parent = nullptr);

    QPoint getCenterPos() const;
    BvTreeView *sourceTree() const { return SourceTree; }
    bvDevTreeView *customTree() const { return CustomTree; }
    bvTreeModelProxy *sourceProxy() const { return m_devProxy; }
    bvTreeModelProxy *customProxy() const { return m_groupProxy; }
    QCheckBox *withGroups() const { return chk_group; }
    QPushButton *copyButton() const { return m_pbtnExportChn; }
    QPushButton *newButton() const { return m_pBtnaddGroup; }
    QPushButton *modifyButton() const { return m_pBtnModify; }
    QPushButton *deleteButton() const { return m_pBtnDelete; }

public slots:
    void ExportChannels();
    void SearchGroupFilter();
    void SearchDevFilter();

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();
    // The copied channels are in the tree (their alarm linkage job is posted).
    void channelsCopied(int count);

protected:
    void customEvent(QEvent *event) override;

private:
    static void setUpTree(QAbstractItemView *view);
    void filter(QLineEdit *edit, bvTreeModelProxy *proxy, QAbstractItemView *view);

    QCheckBox *chk_group = nullptr;
    QPushButton *m_pBtnaddGroup = nullptr;
    QPushButton *m_pBtnModify = nullptr;
    QPushButton *m_pBtnDelete = nullptr;
    QLineEdit *m_FilterDev = nullptr;
    QLineEdit *m_FilterGroup = nullptr;
    QAction *m_devSearch = nullptr;
    QAction *m_groupSearch = nullptr;
    BvTreeView *SourceTree = nullptr;
    QPushButton *m_pbtnExportChn = nullptr;
    bvDevTreeView *CustomTree = nullptr;
    bvTreeModelProxy *m_groupProxy = nullptr;
    bvTreeModelProxy *m_devProxy = nullptr;
};
