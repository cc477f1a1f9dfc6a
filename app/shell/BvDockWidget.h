#pragma once
// A plain frame that stacks a title-bar widget over a content widget and reports the mouse
// entering (hide(false)) and leaving (hide(true)) it.
#include <QFrame>

class QVBoxLayout;

class BvDockWidget : public QFrame
{
    Q_OBJECT
public:
    explicit BvDockWidget(QWidget *parent = nullptr);

    void setTitleBarWidget(QWidget *w);
    void setWidget(QWidget *w);
    QWidget *titleBarWidget() const { return m_titleBar; }
    QWidget *widget() const { return m_content; }

signals:
    void hide(bool hidden);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_titleBar = nullptr;
    QWidget *m_content = nullptr;
};
