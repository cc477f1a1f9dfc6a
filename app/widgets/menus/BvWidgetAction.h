#pragma once
// A context-menu entry shown as a row of icon and text with a hover colour and a fixed size.
// The menus of the wall, the playback windows and the device trees are built from these.
#include <QFrame>
#include <QWidgetAction>

class QHBoxLayout;
class QLabel;
class QPushButton;

class BvWidgetActionWidget : public QFrame
{
    Q_OBJECT
public:
    explicit BvWidgetActionWidget(QFrame *parent = nullptr);

    void setIcon(const QIcon &icon);
    void setText(const QString &text);
    // An h x h icon button (h the height) and the label on the rest of the width.
    void setActionSize(QSize size);

    QPushButton *iconButton() const { return m_pBtnIcon; }
    QLabel *label() const { return m_pLabText; }

signals:
    void onBtnClickReq(bool);
    void triggered();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Sets the dynamic "hover" property and repolishes; false when it already had the value.
    bool setHover(bool hover);

    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *m_pBtnIcon = nullptr;
    QLabel *m_pLabText = nullptr;
};

class BvWidgetAction : public QWidgetAction
{
    Q_OBJECT
public:
    explicit BvWidgetAction(QObject *parent = nullptr);

    void setIcon(const QIcon &icon);
    void setText(const QString &text);
    void setActionSize(QSize size);
    BvWidgetActionWidget *actionWidget() const { return m_pWidget; }

private:
    BvWidgetActionWidget *m_pWidget = nullptr;
};
