#pragma once
// The single-choice record search options of the remote playback page in single-device login:
// a stream combo box and a record-type combo box whose entries follow the login device's
// capabilities. Each record-type entry carries an index that becomes the recorder's or the IPC's
// record-type bits. A close only hides the panel. GUI thread only.
#include "playback/Widget_Playback_Option.h"

#include <QPair>
#include <QPointer>
#include <QVector>

class BvDevParamWrap;
class BvXPComboBox;
class DeviceIteminfo;

class Widget_Playback_Optionl : public Widget_Playback_SearchConfig
{
    Q_OBJECT
public:
    // What the record-type entries depend on, read once from the login device.
    struct DeviceTraits
    {
        bool edition2 = false;
        int devType = 0;
        bool wirelessModel1 = false;
        bool wirelessModel2 = false;
        bool pir = false;
        bool intelAnalysis = false;
        bool alarmInputs = false;
        bool wireless = false;
        bool person = false;
        QString model;
    };
    // (text id, record-type index) in combo order.
    using Entries = QVector<QPair<int, int>>;

    explicit Widget_Playback_Optionl(QWidget *parent = nullptr);

    static DeviceTraits traitsOf(DeviceIteminfo *device, bool edition2);
    static Entries recordEntries(const DeviceTraits &t);
    // A record-type index as a recorder's bits, and as an IPC's.
    static quint64 GetRightRecordType(unsigned index);
    static quint64 GetNewRightRecordType(unsigned index);

    void InitWindows() override;
    void CreateConnection() override;
    void updateStreamRadio() override;
    void setRemotePlayWay(bool on) override;
    void setRemoteEnable(bool on) override;
    quint64 getRecordType(bool isIPC) const override;
    QString getEndTime() const override;
    QString getStartTime() const override;
    QString getStreamType(bool supportsSubType) const override;

    BvXPComboBox *streamCombo() const { return m_pStream; }
    BvXPComboBox *recordCombo() const { return m_pRecord; }
    QTimeEdit *beginEdit() const { return m_pBegin; }
    QTimeEdit *endEdit() const { return m_pEnd; }
    BvSwitchControl *syncSwitch() const { return m_pSync; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    BvXPComboBox *m_pStream = nullptr;
    BvXPComboBox *m_pRecord = nullptr;
    QLabel *m_pStreamLab = nullptr;
    QLabel *m_pRecordLab = nullptr;
    QLabel *m_pBeginLab = nullptr;
    QLabel *m_pEndLab = nullptr;
    QTimeEdit *m_pBegin = nullptr;
    QTimeEdit *m_pEnd = nullptr;
    QLabel *m_pSyncLab = nullptr;
    BvSwitchControl *m_pSync = nullptr;
    // The login device's capability record, kept for the stream choice; null until set-up ends.
    QPointer<BvDevParamWrap> m_pWrap;
};
