#pragma once
// A one-row bar of tool buttons, 30 pixels high, laid over the bottom of a video window. At
// every show it puts as many of its owner's buttons as fit its width into the row and the rest
// into a pop-up overflow menu behind a small menu button, then asks its owner to refresh the
// buttons' states (updateBtnStatus). Used by the live wall's floating bar and the playback bars.
#include <QFrame>
#include <QList>

class QHBoxLayout;
class QToolButton;
class SSToolButton;
class Widget_Video_Controlbar_Menu;

class Widget_Video_Controlbar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kHeight = 30;
    static constexpr int kSideMargin = 5;
    static constexpr int kSpacing = 4;
    static constexpr int kButtonWidth = 24;

    // The buttons are re-parented into the bar (and from there into the menu): the bar owns them.
    Widget_Video_Controlbar(QWidget *parent, QList<SSToolButton *> &buttons, bool unused);

    void setMenuHide();
    bool isShowMenu() const;
    // The overflow menu's geometry in screen coordinates (it is a pop-up window).
    QRect menuRect() const;
    // Applied as the stay-on-top window hint at the next resize.
    void setStayOnTop(bool onTop) { m_bStayOnTop = onTop; }
    bool stayOnTop() const { return m_bStayOnTop; }

    QToolButton *menuButton() const { return m_pMenuBtn; }
    Widget_Video_Controlbar_Menu *menu() const { return m_pMenu; }
    const QList<SSToolButton *> &buttons() const { return m_buttons; }
    // The buttons that went to the menu at the last show.
    const QList<SSToolButton *> &overflow() const { return m_overflow; }

public slots:
    void showMenu();

signals:
    void controlBarWasHiden();
    void updateBtnStatus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void distribute();
    void applyStayOnTop();

    QList<SSToolButton *> m_buttons;
    QList<SSToolButton *> m_overflow;
    bool m_bStayOnTop = false;
    QHBoxLayout *m_pLayout = nullptr;
    QToolButton *m_pMenuBtn = nullptr;
    Widget_Video_Controlbar_Menu *m_pMenu = nullptr;
};
