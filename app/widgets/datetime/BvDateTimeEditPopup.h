#pragma once
// The pop-up of the date-time editor: a calendar, a list of half hours, a time editor and a
// confirm button. It hides instead of closing, and remembers when it was last hidden so the
// click that closed it does not open it again.
#include <QDateTime>
#include <QElapsedTimer>
#include <QFrame>

class BvCalendar;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimeEdit;

class BvDateTimeEditPopup : public QFrame
{
    Q_OBJECT
public:
    explicit BvDateTimeEditPopup(QWidget *parent = nullptr);

    static constexpr int PopupWidth = 323;
    static constexpr int PopupHeight = 238;

    void setCurrentDateTime(const QDateTime &dateTime);
    void sethideTime();
    void setOnlyDate(bool onlyDate) { m_onlyDate = onlyDate; }
    bool isOnlyDate() const { return m_onlyDate; }
    // Milliseconds since the popup was last hidden (since construction before that).
    qint64 msSinceHide() const { return m_sinceHide.elapsed(); }
    QDateTime lastHideTime() const { return m_lastHide; }

    BvCalendar *calendar() const { return m_calendar; }
    QListWidget *timeList() const { return m_timeList; }
    QTimeEdit *timeEdit() const { return m_timeEdit; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *confirmButton() const { return m_confirm; }

    // The popup's size on a screen: screens taller than 1080 whose height is a multiple of
    // 1080 enlarge it (frame height likewise).
    static QSize scaledSize(const QSize &base, const QSize &screen);
    static int scaledFrameHeight(int frameHeight, const QSize &screen);

public slots:
    void currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void yesResponse();

signals:
    void currentDateTimeChanged(const QDateTime &dateTime);

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Init();
    void scaleForScreen();

    QDateTime m_lastHide;
    QElapsedTimer m_sinceHide;
    bool m_onlyDate = false;
    BvCalendar *m_calendar = nullptr;
    QLabel *m_title = nullptr;
    QListWidget *m_timeList = nullptr;
    QTimeEdit *m_timeEdit = nullptr;
    QFrame *m_rightFrame = nullptr;
    QPushButton *m_confirm = nullptr;
};
