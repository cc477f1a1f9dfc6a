#pragma once
// The tour-view editor: name, dwell time, layout and the channel of each window of one saved
// view. Channels and groups are dragged from the tree on the left onto the screen of frames.
// Tour mode (default) ends with result 1 and the edited view; plain mode (setisCruiset, the
// live page's preview groups) also hands the result out through sigInform.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QStringList>

class BvVideoScreenLayoutMenu;
class BvView;
class BvViewScreen;
class CruiseTaskTree;
class QFrame;
class QLabel;
class QToolButton;
class SSToolButton;
class bvBaseLineEdit;
class bvTreeItem;
class bvTreeModelProxy;

class AddCruiseTaskDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    AddCruiseTaskDialog(BvView *view, QWidget *parent = nullptr);
    ~AddCruiseTaskDialog() override;

    void setTaskNames(const QStringList &names) { m_names = names; }
    void setisCruiset();
    // The catalogue layout with the fewest windows that still holds count channels (the
    // largest when none does).
    static int layoutForCount(int count);
    // Whether the name, time, layout or the channels (in window order) differ from the view.
    bool isChanged() const;

    int currentLayout() const { return m_curLayout; }
    BvViewScreen *screen() const { return m_pViewScreen; }
    CruiseTaskTree *tree() const { return m_pTreeView; }
    bvBaseLineEdit *nameEdit() const { return m_pEditName; }
    bvBaseLineEdit *timeEdit() const { return m_pEditTime; }
    QToolButton *saveButton() const { return m_pBtnSave; }
    QToolButton *cancelButton() const { return m_pBtnCancel; }
    BvVideoScreenLayoutMenu *layoutMenu() const { return m_menu; }

signals:
    void sigInform(bvTreeItem *us, int type);

public slots:
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void OnSaveBtnClick();
    void OnCancelBtnClick();
    void Init();
    void InitParam();
    void mainStreamAll();
    void subStreamAll();

private:
    void autoLayout(int count);
    void streamForAll(quint64 stream);
    void writeView();

    CruiseTaskTree *m_pTreeView = nullptr;
    QFrame *m_pFramCtr = nullptr;
    QLabel *m_pLanName = nullptr;
    bvBaseLineEdit *m_pEditName = nullptr;
    QLabel *m_pLabTime = nullptr;
    bvBaseLineEdit *m_pEditTime = nullptr;
    SSToolButton *m_pBtnLayout = nullptr;
    BvViewScreen *m_pViewScreen = nullptr;
    QToolButton *m_pBtnCancel = nullptr;
    QToolButton *m_pBtnSave = nullptr;

    BvVideoScreenLayoutMenu *m_menu = nullptr;
    BvView *m_view = nullptr;
    bvTreeItem *m_inform = nullptr;
    QStringList m_names;
    int m_curLayout = 1;
    bvTreeModelProxy *m_proxy = nullptr;
    bool m_bCruise = true;
    int m_informType = 1;
};
