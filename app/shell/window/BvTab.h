/*
 * Declares a tab that keeps its own status and a target rectangle, and leaves order, removal and
 * dragging out to its owner. The owner listens to the press, move and remove signals, sets a new
 * target with setTargetRect and calls animationMove to slide the tab there. The permission flags
 * are plain values; of these, dragEnable is only reported, not acted on by the tab.
 */
#pragma once
// One tab of a page window's tab strip: the page's icon, optional close and add buttons, the
// live-view window number, hover and selected backgrounds, and the mouse handling the title
// bar uses to reorder tabs and drag them out.
#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QVariant>
#include <QWidget>

class BvPushButton;
class QLabel;
class QPropertyAnimation;

class BvTab : public QWidget
{
    Q_OBJECT
public:
    // What is drawn now, which differs from being selected: a selected tab under the mouse has
    // status Hover.
    enum Status { Normal = 0, Hover = 1, Selected = 2, Disabled = 3 };

    BvTab(QString icon, QString hoverIcon, QString text, QWidget *parent, bool closable, bool movable);
    ~BvTab() override;

    // Hides QWidget's function of the same name and leaves Qt's own enabled state alone. A call
    // through a QWidget pointer reaches Qt's version instead.
    void setEnabled(bool enabled);
    void setPressed(bool pressed);
    void setAddEnable(bool enable, QString name);
    void setClose(bool closable);
    void setMove(bool movable);
    QIcon getIcon() const { return m_icon; }
    QIcon getIcon_hover() const { return m_hoverIcon; }
    QString getIconStr() const { return m_iconPath; }
    QString getIcon_hoverStr() const { return m_hoverIconPath; }
    QString getText() const { return m_text; }
    QString windowName() const { return m_wndName; }
    bool moveEnable() const { return m_movable; }
    bool mousePressed() const { return m_mousePressed; }
    bool dragEnable() const { return m_dragEnable; }
    bool closable() const { return m_closable; }
    bool addEnable() const { return m_addEnable; }
    int status() const { return m_status; }
    // Needs a named QVariant, not a temporary, and keeps a copy that the tab itself does not read.
    void setData(QVariant &data) { m_data = data; }
    QVariant data() const { return m_data; }
    void animationMove();
    void changeStatus(int status);

    // Where the tab rests or is sliding to; during a drag it differs from geometry().
    QRect targetRect() const { return m_target; }
    void setTargetRect(const QRect &r) { m_target = r; }
    BvPushButton *closeButton() const { return m_closeBtn; }
    BvPushButton *addButton() const { return m_addBtn; }
    QLabel *numberLabel() const { return m_numLabel; }
    QPropertyAnimation *animation() const { return m_animation; }

public slots:
    void closeBtnClicked();
    void addPreviewWnd();

signals:
    // The event pointer is valid only during the signal, so connect directly and do not store it.
    void moveTab(BvTab *tab, QMouseEvent *event);
    void presseTab(BvTab *tab, QMouseEvent *event);
    void removeTab(BvTab *tab);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateWidget();
    void CreateConnect();
    void showIconPixmap(const QIcon &icon);

    QRect m_target;
    QString m_iconPath;
    QString m_hoverIconPath;
    QString m_wndName;
    int m_status = Selected;
    // The lasting choice, from which the status is restored after hovering.
    bool m_selected = false;
    bool m_closable = true;
    bool m_movable = true;
    bool m_mousePressed = false;
    bool m_enabled = true;
    bool m_dragEnable = true;
    bool m_addEnable = false;
    QLabel *m_numLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QIcon m_icon;
    QIcon m_hoverIcon;
    QString m_text;
    QFont m_font;
    // Where the left button went down, in the tab's own coordinates.
    QPoint m_pressPos;
    QPropertyAnimation *m_animation = nullptr;
    QVariant m_data;
    BvPushButton *m_closeBtn = nullptr;
    BvPushButton *m_addBtn = nullptr;
};
