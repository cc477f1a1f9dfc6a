#pragma once
// The client's own frame for a top-level window that is not a Dialog_Base: the dialog title bar
// (title, maximise/restore, close) across its top, so that the window can be moved and closed
// from itself also where no window manager draws a frame; and its first place, centred over
// the window it was opened from.
#include <QObject>
#include <QPointer>
#include <QRect>

class Dialog_TitleBar;
class QWidget;

class WindowChrome : public QObject
{
    Q_OBJECT
public:
    // Makes `window` frameless with the title bar over its content (its contents margins make
    // room for the bar; a fixed height grows by the bar). The chrome is a child of the window.
    static WindowChrome *install(QWidget *window);
    // The chrome of `window`, or null.
    static WindowChrome *of(const QWidget *window);
    // Moves the top-level `window` so that it is centred over the top-level window of `over`,
    // kept inside the available area of the screen that holds `over`. Without `over`: centred
    // on the primary screen.
    static void placeOver(QWidget *window, const QWidget *over);

    Dialog_TitleBar *titleBar() const { return m_bar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowChrome(QWidget *window);
    void layBar();

    QPointer<QWidget> m_window;
    Dialog_TitleBar *m_bar = nullptr;
    // The place before a maximise; null while the window is not maximised.
    QRect m_restore;
};
