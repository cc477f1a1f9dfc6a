#pragma once
// The busy indicator a page shows modally while it waits for a reply: a small frameless
// translucent window with an animated picture.
//
// Pages run exec() and end the wait from a handler that runs inside that nested loop.
// dismiss() is the safe way: it hides the dialog (exec() returns) and deletes it later,
// once the loop has unwound. A plain delete from such a handler is safe too.
#include <QDialog>

#include <functional>

class QLabel;
class QMovie;
class QToolButton;

class WaitingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WaitingDialog(QWidget *parent = nullptr, int mode = 1);
    ~WaitingDialog() override;

    void Start();
    void Stop();
    bool isStopped() const { return m_stopped; }
    QMovie *movie() const { return m_movie; }
    QToolButton *closeButton() const { return m_closeBtn; }

    // A line under the animation (progress of a long job); empty hides nothing.
    void setText(const QString &text);

    // Stops the animation, ends a running exec() and deletes the dialog afterwards.
    void dismiss();

    // An application-modal wait shown at once, without a nested loop; its close button calls
    // cancel. end() takes down this or any other waiting widget.
    static WaitingDialog *showModeless(std::function<void()> cancel);
    static void end(QWidget *dialog);

signals:
    void canselProcessReq();

private slots:
    void on_closeBtn_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_stopped = true;
    QMovie *m_movie = nullptr;
    QToolButton *m_closeBtn = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_label = nullptr;
};
