#pragma once
// Search options of local playback as a pop-up panel: record types (their codes as the local
// indexes know them), main or sub stream, begin and end time of day, and the synchronous-play
// switch. Kept for completeness: the page takes its filter from the record-type panel of the UI
// kit instead. Closing hides it with its choices kept. GUI thread.
#include <QFrame>
#include <QList>

#include <array>

class BvSwitchControl;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimeEdit;
class Widget_Playback_CheckBox;

class Widget_LocalPlayback_Option : public QFrame
{
    Q_OBJECT
public:
    // In grid order (row 6 of the grid stays empty).
    enum Box { All, Normal, Manual, Alarm, IO, Motion, PIR, PID, LCD, PD, SOD, FD, CC, BoxCount };

    explicit Widget_LocalPlayback_Option(QWidget *parent = nullptr);

    // Codes of the checked boxes: All (fully checked) 400 first, then the single boxes' codes.
    QList<quint64> getRecordType() const;
    QString getStreamType(bool allowSub) const;
    QString getStartTime() const;
    QString getEndTime() const;
    void setRemotePlayWay(bool on);
    void setRemoteEnable(bool on);
    void updateStreamRadio() {}
    Widget_Playback_CheckBox *box(Box b) const { return m_boxes[size_t(b)]; }

public slots:
    void CheckAll(bool on);
    void UpdateCheckBox(bool);

signals:
    void changeRemotePlayBackWay(bool on);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::array<Widget_Playback_CheckBox *, BoxCount> m_boxes{};
    QList<Widget_Playback_CheckBox *> m_allState;  // the boxes that decide the All box
    QRadioButton *m_pMain = nullptr;
    QRadioButton *m_pSub = nullptr;
    QGroupBox *m_pGroup = nullptr;
    QTimeEdit *m_pBegin = nullptr;
    QTimeEdit *m_pEnd = nullptr;
    QLabel *m_pSyncLab = nullptr;
    BvSwitchControl *m_pSync = nullptr;
};
