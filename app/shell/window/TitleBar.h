/*
 * Keeps the tabs as one ordered list of BvTab pointers with a current index, and lets callers
 * address a tab by its position or by the QVariant attached to it. Input arrives through the
 * overridden Qt event handlers and the private tab slots; requests such as closing, resizing or
 * locking leave as signals. The window pushes its maximised state back in through showMaxBtn() and
 * showMinBtn(), which share one private setter. The wait timer and the menus are handed out as
 * plain pointers, so callers must not use them after the bar is gone.
 */
#pragma once
// The strip across the top of every page window: the tab strip with its overflow menu, window
// dragging and double-click maximise, the global buttons and menus, and a painted background.
// It only reports what the user does; the page window acts on it.
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <memory>

// Forward declarations are enough while these types appear only behind pointers. Code that
// destroys the std::unique_ptr passed to showUpdateDialog() needs the full BvDeviceUpdateWidget.
class BvDeviceUpdateWidget;
class BvPushButton;
class BvTab;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class SSToolButton;
class WaitingDialog;
class Widget_Cpu;

class TitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title, const QString &subtitle);
    void SetTitlePixmap(const QString &path);
    void loadBkPixmap(const QString &path, const QString &path2, const QString &path3);
    void setMimeType(const QString &format) { m_mimeType = format; }
    QString mimeType() const { return m_mimeType; }

    void addTab(const QString &icon, const QString &hoverIcon, const QString &text, const QVariant &data);
    void insertTab(int index, const QString &icon, const QString &hoverIcon, const QString &text,
                   const QVariant &data, bool addEnable, const QString &name);
    void removeTab(int index, bool animate);
    // Overload resolution decides what the first argument means: removeTab(2, true) takes 2 as a
    // position, while removeTab(QVariant(2), true) takes it as tab data. Wrap integer data
    // explicitly. getText() has the same pair of overloads.
    void removeTab(const QVariant &data, bool);
    void setCurrentIndex(int index);
    void setCurrentByData(const QVariant &data);
    bool moveTab(int from, int to);
    void fixFirstTab(bool fix);
    void setCloseEnable(bool enable);
    void setMoveEnable(bool enable);

    int count() const { return m_tabs.size(); }
    // Returns -1 until a tab has been made current.
    int currentIndex() const { return m_curIndex; }
    int visibleTabNum() const { return m_visibleNum; }
    int tabWidth() const { return m_tabWidth; }
    int tabSpacing() const { return m_spacing; }
    int dropIndex() const { return m_dropIndex; }
    void setData(int index, const QVariant &data);
    QVariant getData(int index) const;
    QIcon getIcon(int index) const;
    QIcon getIcon_hover(int index) const;
    QString getIconStr(int index) const;
    QString getIcon_hoverStr(int index) const;
    QString getText(int index) const;
    QString getText(const QVariant &data) const;
    QRect tabRect(int index) const;
    int tabIndexAtPoint(const QPoint &p) const;
    // Out-of-range positions give null instead of reading past the list: with three tabs, 0 to 2
    // return a tab, -1 and 3 return null. This makes tabAt(currentIndex()) valid to call on a bar
    // without a current tab, provided the result is tested.
    BvTab *tabAt(int index) const { return index >= 0 && index < m_tabs.size() ? m_tabs[index] : nullptr; }
    int indexOfData(const QVariant &data) const;
    void updateVisibleTabNum();
    bool checkCurIndexIsInMenu();
    bool isMaximized() const { return m_maximized; }
    // The maximised state, and with it which of maximise and restore shows.
    void showMaxBtn() { setMaximizedState(false); }
    // Passes true, the maximised state, whatever the name suggests about minimising.
    void showMinBtn() { setMaximizedState(true); }
    void hideUserToolMenu();
    void showCloseBtn(bool show);
    void setCloseBtnEnabled(bool enabled);
    // The list is a copy but its pointers are the bar's own actions, so changing an action changes
    // the one in use here.
    QList<QAction *> sizeActions() const { return m_sizeActions; }
    QMenu *overflowMenu() const { return m_overflowMenu; }
    QMenu *userMenu() const { return m_userMenu; }
    BvPushButton *overflowButton() const { return m_overflowBtn; }
    SSToolButton *upgradeButton() const { return m_upgradeBtn; }
    // Points at a member, so it is never null and must not be deleted by the caller.
    QTimer *waitTimer() { return &m_waitTimer; }
    WaitingDialog *waitDialog() const;
    // The strip's free width for tabs: between the title column and the right column.
    int tabAreaLeft() const;
    int tabAreaRight() const;

public slots:
    void RestoreAlarm();
    void switchUser();
    void openlock();
    void openAbout();
    void logout();
    void showHelpBtn(bool) {}
    void openHelp() {}
    void OpenPlayer();

    // Firmware notices of the single-device login's device.
    void updateDevice();
    void recvUpdateInfo(QJsonObject info);
    void recvFtpUpdateInfo(QJsonObject info);
    void startWaitForDialg(QWidget *parent);
    void stopWaitForDialg();

signals:
    void minRequest();
    void closeRequest();
    void showMinRequest();
    void showMaxRequest();
    void show1024768();
    void show1280800();
    void show19201080();
    void moveWindowRequest(QPoint delta);
    void pressWindowRequest();
    void currentChanged(int index);
    void tabCloseRequested(int index);
    void tabLeave(int index);
    void dragIn(int index, const QMimeData *data);
    void lockApp();

protected:
    // For a double click Qt delivers press, release, double-click, release, so the single-click
    // handlers also run around mouseDoubleClickEvent().
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Qt sends the later move and drop events only when the enter event was accepted.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    // A drag over the bar ends in either a leave or a drop, not both, so drag state has to be
    // cleared on both ways out.
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Runs the firmware notice modally in a dialog frame titled text 568; tests override it to
    // read the notice without blocking.
    virtual void showUpdateDialog(std::unique_ptr<BvDeviceUpdateWidget> notice);

private slots:
    // The event pointer is valid only during the call, so the signal behind this slot needs a
    // direct connection.
    void moveTabRespose(BvTab *tab, QMouseEvent *event);
    void presseTabRespose(BvTab *tab, QMouseEvent *event);
    void removeTabRespose(BvTab *tab);

private:
    void setMaximizedState(bool maximized);
    void CreateWidget();
    void CreateConnect();
    void CreateLayout();
    void SetStyle();
    void translateLanguage();
    SSToolButton *makeButton(const QString &picture);
    void resizeTabsPositon(bool animate);
    QList<QRect> tabRects() const;
    bool acceptsDrag(const QMimeData *data) const;
    void checkSizeAction(int which);
    void setUpgradePicture(bool lit);
    // The notice of an automatic check that found newer firmware: kept for the first click and
    // the button lit; true when it is to be shown at once as well (edition flag 2).
    bool keepAutoNotice(const QJsonObject &info);

    bool m_maximized = false;
    bool m_bkLoaded = false;
    QPixmap m_bkLeft, m_bkMiddle, m_bkRight;
    QPixmap m_titlePixmap;
    int m_tabWidth = 56;
    int m_spacing = 3;
    int m_visibleNum = 0;
    // -1 stands for no current tab.
    int m_curIndex = -1;
    // 0 is also a valid position, so this value alone does not tell whether a drag has taken
    // place.
    int m_dropIndex = 0;
    bool m_pressed = false;
    bool m_firstFixed = true;
    bool m_tabsMovable = true;
    bool m_tabsClosable = true;
    QString m_mimeType;
    QWidget *m_dropIndicator = nullptr;
    QPoint m_pressPos;
    QPoint m_lastTabPoint;
    // List order is tab position. The list does not own its widgets, so a deleted tab must leave
    // it first, or tabAt() would return a dangling pointer.
    QList<BvTab *> m_tabs;
    // Becomes null by itself when the dialog is destroyed, so test it before use.
    QPointer<WaitingDialog> m_waitDialog;
    QTimer m_waitTimer;

    QWidget *m_titleColumn = nullptr;
    QWidget *m_rightColumn = nullptr;
    QLabel *m_titleLab = nullptr;
    QLabel *m_subTitleLab = nullptr;
    BvPushButton *m_overflowBtn = nullptr;
    QMenu *m_overflowMenu = nullptr;
    SSToolButton *m_viewBtn = nullptr;
    SSToolButton *m_upgradeBtn = nullptr;
    SSToolButton *m_userBtn = nullptr;
    SSToolButton *m_playerBtn = nullptr;
    SSToolButton *m_minBtn = nullptr;
    SSToolButton *m_restoreBtn = nullptr;
    SSToolButton *m_maxBtn = nullptr;
    SSToolButton *m_closeBtn = nullptr;
    Widget_Cpu *m_cpu = nullptr;
    QMenu *m_userMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QAction *m_lockAct = nullptr;
    QAction *m_switchAct = nullptr;
    QAction *m_aboutAct = nullptr;
    QAction *m_helpAct = nullptr;
    QAction *m_logoutAct = nullptr;
    QList<QAction *> m_sizeActions;
};
