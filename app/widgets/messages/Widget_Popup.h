#pragma once
// The toast window of every user message: a title bar, a success or failure picture and
// either a text or a link to a saved file that reveals it in the file manager.
#include <QDialog>
#include <QList>
#include <QRect>
#include <QStringList>

#include <functional>

class Dialog_TitleBar;
class Picture_label;
class QLabel;
class QTimer;
class QVBoxLayout;

class Widget_Popup : public QDialog
{
    Q_OBJECT
public:
    Widget_Popup(QWidget *parent = nullptr, int durationMs = 3000, bool flag = false,
                 int titleStyle = 0);

    void initPopup(int durationMs, bool flag, int titleStyle);
    void setCustomstyle(bool success, bool useFailureText);
    // The success look without its tick: for a message that may report a failure.
    void setNeutralStyle();
    bool setText(const QString &text, int kind);
    void setpromptInfo(int promptKind);
    void setTitle(const QString &text);
    Dialog_TitleBar *getTitle() const { return m_titleBar; }
    QString getUrlText() const { return m_text; }
    void OpenResponse();

    QSize sizeHint() const override { return QSize(200, 150); }

    int promptKind() const { return m_promptKind; }
    int duration() const { return m_duration; }
    QTimer *timer() const { return m_timer; }
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    Picture_label *pictureLabel() const { return m_pictureLabel; }

    // Top-left corner that puts a popup of this size in the bottom-right corner of an area.
    static QPoint bottomRightPosition(const QRect &available, const QSize &popup);
    // The same for the primary screen's available area, lifted above the screen area that
    // `keepClear` names (empty: nothing to keep clear).
    void moveToBottomRight();
    // Lifts a toast placed at `pos` above `clear` when it would lie over it.
    static QPoint clearOf(const QPoint &pos, const QSize &popup, const QRect &clear);
    // The screen area toasts must not cover (the urgent alarm bar while it shows).
    static std::function<QRect()> &keepClear();
    // Moves a toast placed at `pos` off the mouse pointer (to its left, else above it), so the
    // control just pressed stays reachable: a toast under the pointer would stay open while the
    // pointer rests on it and take the clicks meant for that control.
    static QPoint clearOfPointer(const QPoint &pos, const QSize &popup, const QPoint &pointer, const QRect &screen);

    // Lifts a toast placed at `pos` above the buttons it would cover (a page's Save in the
    // bottom-right corner), button row by button row, as far as the screen's top; where no
    // place above is free it stays at `pos`.
    static QPoint clearOfButtons(const QPoint &pos, const QSize &popup, const QList<QRect> &buttons,
                                 const QRect &screen);
    // The screen rectangles of the enabled push buttons that the visible windows show, this
    // popup's own excepted.
    QList<QRect> visibleButtonRects() const;

    // File suffixes (lower case, no dot) accepted for a kind of file link: the lists of
    // FileSearch, which lies above the kit and cannot be reached from here.
    static QStringList suffixesForKind(int kind);

public slots:
    void closeResponse();
    void openFile();
    void openFolder(QString url);

signals:
    void HideWidget();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void buildTitleBar(int style);
    QString linkColour(int kind) const;

    int m_promptKind = 0;
    int m_duration = 0;
    bool m_flag = false;
    QString m_text;
    QTimer *m_timer = nullptr;
    QLabel *m_textLabel = nullptr;
    Picture_label *m_pictureLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QVBoxLayout *m_layout = nullptr;
    Dialog_TitleBar *m_titleBar = nullptr;
};
