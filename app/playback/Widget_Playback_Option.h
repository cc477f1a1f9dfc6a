#pragma once
// The record search options of the remote playback page: the stream, the record types, the
// start and end time of the day and a (hidden) synchronous-playback switch. The base names what
// the page reads; the check-box panel offers two stream buttons and fifteen record-type boxes
// (ten shown) under a tri-state all box. A close only hides the panel. GUI thread only.
#include <QFrame>

#include <array>

class BvSwitchControl;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimeEdit;
class Widget_Playback_CheckBox;

class Widget_Playback_SearchConfig : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;

public slots:
    virtual void InitWindows() = 0;
    virtual void CreateConnection() = 0;
    virtual void updateStreamRadio() = 0;
    virtual void setRemotePlayWay(bool on) = 0;
    virtual void setRemoteEnable(bool on) = 0;
    virtual quint64 getRecordType(bool isIPC) const = 0;
    virtual QString getEndTime() const = 0;
    virtual QString getStartTime() const = 0;
    virtual QString getStreamType(bool supportsSubType) const = 0;

signals:
    void optionHide(bool);
    void changeRemotePlayBackWay(bool on);
    void changeSmartSearch(bool);
    void SwitchstreamType();
};

class Widget_Playback_Option : public Widget_Playback_SearchConfig
{
    Q_OBJECT
public:
    // In grid order; All is the tri-state all box.
    enum Box { All, Normal, IO, Motion, Alarm, Smart, PIR, Manual, Sensor, Pea, Avd, Osc, InAll, SD, Person, BoxCount };

    explicit Widget_Playback_Option(QWidget *parent = nullptr);

    void InitWindows() override;
    void CreateConnection() override;
    void updateStreamRadio() override;
    void setRemotePlayWay(bool on) override;
    void setRemoteEnable(bool on) override;
    quint64 getRecordType(bool isIPC) const override;
    QString getEndTime() const override;
    QString getStartTime() const override;
    QString getStreamType(bool supportsSubType) const override;

    Widget_Playback_CheckBox *box(Box b) const { return m_boxes[b]; }
    QRadioButton *mainStream() const { return m_pMain; }
    QRadioButton *subStream() const { return m_pSub; }
    QTimeEdit *beginEdit() const { return m_pBegin; }
    QTimeEdit *endEdit() const { return m_pEnd; }
    BvSwitchControl *syncSwitch() const { return m_pSync; }

public slots:
    void CheckAll(bool on);
    void UpdateCheckBox(bool);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::array<Widget_Playback_CheckBox *, BoxCount> m_boxes{};
    QList<Widget_Playback_CheckBox *> m_deciding;
    QRadioButton *m_pMain = nullptr;
    QRadioButton *m_pSub = nullptr;
    QGroupBox *m_pGroup = nullptr;
    QLabel *m_pBeginLab = nullptr;
    QLabel *m_pEndLab = nullptr;
    QTimeEdit *m_pBegin = nullptr;
    QTimeEdit *m_pEnd = nullptr;
    QLabel *m_pSyncLab = nullptr;
    BvSwitchControl *m_pSync = nullptr;
};
