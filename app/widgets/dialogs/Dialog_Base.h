#pragma once
// The frameless dialog frame: its own title bar over a content widget, sized to the
// content, moved by dragging the title bar, ended with the result the content reports.
//
// Results: the content's own values (most use 1 for OK; the confirmation box 0 for yes);
// the close button, Escape and a close by the window system all end with ClosedResult
// (-1), so that no opener that tests for its OK value acts on them.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QDialog>
#include <QRect>

class Dialog_TitleBar;
class QVBoxLayout;

class Dialog_Base : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ClosedResult = -1;

    Dialog_Base(QWidget *content, const QString &title, QWidget *parent = nullptr,
                bool counted = true, int titleStyle = 0);
    // A frame with a title bar only (no content, no layout); always counted.
    explicit Dialog_Base(QWidget *parent);
    ~Dialog_Base() override;

    QWidget *getMainWidget() const { return m_content; }
    Dialog_TitleBar *getDialogTitle() const { return m_titleBar; }
    QObject *resultObject() const { return m_result; }
    void setDialogTitle(const QString &text);
    void setTitleIcon(const QString &name);
    void hideBtnInfo();
    void setCloseEnabled(bool enabled);
    void setMaxOrMinEnable(bool enabled);
    void SetMaxWidget();
    void setWindowStaysOnTopHint(bool onTop);

    // The window flags of every frame. No BypassWindowManagerHint: on X11 that makes an
    // override-redirect window, which never gets keyboard focus.
    static Qt::WindowFlags baseFlags();

    // Frames counted alive, shown or hidden.
    static int m_wincount;
    // Whether a counted frame is on screen now: long-lived frames that stay hidden do not count.
    static bool countedFrameShown();

public slots:
    void closeDialog();
    void maxOrRestoredRespone(bool maximize);
    void closeDialog(int r);
    void MoveWindow(QPoint point);
    void doneResponse(ResultType r, QObject *out);
    void OnChangeDialogSize(int mode);
    void reject() override;

signals:
    void sendCloseReq();
    void sendSizechangeSig(int w, int h);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Frameless tool windows are not always given focus by the window manager: ask for it.
    void showEvent(QShowEvent *event) override;

private:
    void fitFrameToContent();

    QObject *m_result = nullptr;
    bool m_counted = true;
    QRect m_savedGeometry;
    QVBoxLayout *m_mainLayout = nullptr;
    QVBoxLayout *m_innerLayout = nullptr;
    QWidget *m_content = nullptr;
    Dialog_TitleBar *m_titleBar = nullptr;
};
