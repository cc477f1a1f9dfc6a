#pragma once
// A top-level window that holds pages: a title bar with one tab per page over a stack of pages.
// The main window is one; every other is a detached window made when a tab is dragged out.
// It also owns moving, the size presets, maximise and restore, the lock screen and the limit
// of four live-view pages with their window numbers.
#include "shell/window/BvTabDrag.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QRect>
#include <QVector>

class QMimeData;
class QStackedWidget;
class QVBoxLayout;
class TitleBar;
class Widget_Account_Lock;

class BvWindBase : public QFrame
{
    Q_OBJECT
public:
    BvWindBase(QWidget *parent, bool detached);
    ~BvWindBase() override;

    static QWidget *s_mainwindow;          // the main window, null before it exists
    static QList<QWidget *> m_pPages;      // every page opened through the page table
    static QVector<QPair<QString, bool>> s_preWnds;  // live-view names "1".."4" and in-use
    static QWidget *Alarmdialog;           // the urgent-alarm popup of the main window
    static BvWindBase *mainBase();

    void addTab(QWidget *page, const QString &text);
    void addTab(QWidget *page, const QString &icon, const QString &hoverIcon, const QString &text);
    void insertTab(int index, QWidget *page, const QString &icon, const QString &hoverIcon, const QString &text,
                   bool checkLimit);
    void removeDragTab(int index, bool release);
    void closePage(QWidget *page);
    void removeAllSubTab();
    // Bounded: a page that refuses to close cannot keep the loop running.
    void removeAllTab();
    QWidget *getCurrentWidget() const;
    void getAllWidgets(QList<QWidget *> &out) const;
    QString getWidgetText(QWidget *page) const;
    void SetWindowTitle(const QString &a, const QString &b);
    void SetTitlePixmap(const QString &path);
    void setSubWindowFlag();
    bool isBeyondPreViewNum() const;
    static QString getWndIndexName();
    static void clearWndIndexName(QString name);
    static void openOrCloseSound(QWidget *page, bool hide);
    static void openOrClosePreview(QWidget *page, bool hide);
    void ShieldSig(bool block);
    virtual void showWndMaximize() {}

    TitleBar *titleBar() const { return m_titleBar; }
    QStackedWidget *pageStack() const { return m_pages; }
    Widget_Account_Lock *lockWidget() const { return m_lock; }
    QStackedWidget *topStack() const { return m_topStack; }
    QList<BvWindBase *> &windows() { return m_windows; }
    bool isDetached() const { return m_detached; }
    bool isMaxed() const { return m_maximized; }
    QRect normalRect() const { return m_normalRect; }
    void setNormalRect(const QRect &r) { m_normalRect = r; }
    QFrame *innerFrame() const { return m_innerFrame; }
    BvTabDragData &dragRecord() { return m_drag; }

public slots:
    virtual void selPage(QWidget *page, int index) {}
    virtual bool isCtrBarShow(int, int, int) { return false; }
    virtual void InitWindows();
    virtual void CreateWidget();
    virtual void CreateConnection();
    virtual void CreateLayout();
    virtual void SetStyle();
    virtual void translateLanguage(bool) {}
    void setWidget(int index);
    void removeTab(int index);
    void removeTab(int index, bool release);
    void tabClosed(QWidget *page);
    void dragWidget(int index);
    void dragInWindow(int index, const QMimeData *data);
    void MoveWindow(QPoint delta);
    virtual void DoubleClickedTitle() {}
    void closeWindBase();
    void minWindBase();
    void showMinResponse();
    void showMaxResponse();
    void maxWindowRespone();
    virtual void CheckCuruserRights() {}
    void LockResponseBase();
    void UnlockResponseBase();
    void show1024768Response();
    void show1280800Response();
    void show19201280Response();

signals:
    void moveWindowRequest(QPoint);
    void widgetRemoved(QWidget *page);
    void closeWindowRequest();
    void maxWindowRequest();
    void moveAlarmBar();
    void mApplock();
    void mAppUnlock();
    void windowBaseMove();
    void MAXWindowHotKeyReq();

protected:
    void closeEvent(QCloseEvent *event) override;
    QWidget *pageOfTab(int index) const;
    // Takes the tab's page out of the window; dragged says the tab leaves by a drag.
    void takePageOut(int index, bool release, bool dragged);
    void leaveWindowList();
    void applyPreset(const QSize &preset, int action);
    QRect availableArea() const;
    void deleteAllPages();
    static bool isPlacedInAnyWindow(QWidget *page);

    BvTabDragData m_drag;
    bool m_detached = false;
    QStackedWidget *m_topStack = nullptr;
    TitleBar *m_titleBar = nullptr;
    Widget_Account_Lock *m_lock = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<BvWindBase *> m_windows;
    QRect m_normalRect;
    QVBoxLayout *m_outerLayout = nullptr;
    QFrame *m_innerFrame = nullptr;
    bool m_maximized = false;
};
