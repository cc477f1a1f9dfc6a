#pragma once
// The date-time field of the search pages: a spin editor whose drop-down zone (the rightmost
// 17 pixels) opens a pop-up with a calendar and a time list. Many pages use it date-only.
#include <QDateTimeEdit>

#include <memory>

class BvDateTimeEditPopup;

class BvDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit BvDateTimeEdit(QWidget *parent = nullptr);
    ~BvDateTimeEdit() override;

    void setonlydate(bool onlyDate);
    bool isOnlyDate() const { return m_onlyDate; }
    BvDateTimeEditPopup *popup() const { return m_popup.get(); }

    // Where the pop-up opens for an editor at a global top-left corner on a screen: beside the
    // editor towards the middle of the screen, its bottom on the editor's bottom in the lower half.
    static QPoint popupPosition(const QPoint &globalTopLeft, const QSize &editor, const QSize &screen);

public slots:
    void currentDateTimeChanged(const QDateTime &dateTime);

signals:
    void dateChangeEvent(const QDateTime &dateTime);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Init();
    void openPopup();

    bool m_onlyDate = false;
    std::unique_ptr<BvDateTimeEditPopup> m_popup;
};
