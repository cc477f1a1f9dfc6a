#pragma once
// Page 4, file management: the device tree with a name filter and a show/hide button, the
// picture and recording tabs, and the delete and save-as buttons. The page links the tabs to the
// worker: it completes and starts searches, hands copies and deletions over, and gives the
// answers back to the tab that is current.
#include "localrecord/FileSearch.h"

#include <QFrame>

class BvTreeView;
class FileManagementWork;
class QAction;
class QPushButton;
class QTabWidget;
class SSToolButton;
class Widget_FileSearch;
class Widget_FileSearch_Picture;
class Widget_FileSearch_Video;
class bvBaseLineEdit;
class bvTreeModelProxy;

class Widget_FileManagement : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_FileManagement(QWidget *parent = nullptr);

    FileManagementWork *worker() const { return m_worker; }
    Widget_FileSearch_Picture *picturePanel() const { return m_picture; }
    Widget_FileSearch_Video *videoPanel() const { return m_video; }
    QTabWidget *tabs() const { return m_tabs; }
    BvTreeView *treeView() const { return m_tree; }
    QWidget *treeFrame() const { return m_treeFrame; }
    QPushButton *showButton() const { return m_btnShow; }
    bvBaseLineEdit *filterEdit() const { return m_filter; }
    QAction *filterAction() const { return m_filterAction; }
    QPoint waitingDialogPos() const;

public slots:
    void SearchFilter();
    void showOrHideWidget();
    void deleteFiles();
    void savaAs();
    void doSearchFiles(BvFileSearch request);
    void searchFinishedRespone(const QStringList &files);
    void removeFileFinishedRespone();
    void searchDelItemRespone(bool deleted);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Widget_FileSearch *currentPanel() const;

    QWidget *m_treeFrame = nullptr;
    bvBaseLineEdit *m_filter = nullptr;
    QAction *m_filterAction = nullptr;
    QPushButton *m_btnShow = nullptr;
    QTabWidget *m_tabs = nullptr;
    SSToolButton *m_btnDelete = nullptr;
    SSToolButton *m_btnSaveAs = nullptr;
    BvTreeView *m_tree = nullptr;
    bvTreeModelProxy *m_proxy = nullptr;
    FileManagementWork *m_worker = nullptr;
    Widget_FileSearch_Picture *m_picture = nullptr;
    Widget_FileSearch_Video *m_video = nullptr;
};
