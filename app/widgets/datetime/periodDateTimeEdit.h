#pragma once
// The day-and-time window of a record search: a read-only field showing
// "start date and time -- end time" whose drop-down picture opens a pop-up with a calendar
// and the two times. The playback pages reach the pop-up's calendar to mark record days.
#include <QDateTime>
#include <QLineEdit>

#include <memory>

class QAction;
class periodDateTimePopup;

class periodDateTimeEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit periodDateTimeEdit(QWidget *parent = nullptr);
    ~periodDateTimeEdit() override;

    QString getStartTime() const;
    QString getEndTime() const;
    QDate getDate() const;
    QDateTime startDateTime() const { return m_start; }
    QDateTime endDateTime() const { return m_end; }

    periodDateTimePopup *popup() const { return m_popup.get(); }
    QAction *dropDownAction() const { return m_dropDown; }
    bool isShown() const { return m_shown; }

    static constexpr int ScreenWidth = 1920;
    // Left of the pop-up beside an editor whose global left is x: right of the editor, kept
    // inside a 1920-pixel-wide screen.
    static int popupLeft(int globalX, int editorWidth, int popupWidth);

private:
    void init();
    void initTimeStr();
    void onDropDownToggled();
    void onPeriodClose(const QDateTime &start, const QDateTime &end);

    QDateTime m_start;
    QDateTime m_end;
    QAction *m_dropDown = nullptr;
    std::unique_ptr<periodDateTimePopup> m_popup;
    bool m_shown = false;
};
