#pragma once
// The file tab of the system settings: record and snapshot formats, capture and record
// folders, the free-disk-space alarm and the sound file of each alarm kind with a test button;
// in single-device login also the UI language. It only shows values: the dialog reads them
// back through the getters and stores them when the user saves.
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class BvXPComboBox;
class BvFileComboBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSound;
template <typename T>
class BvAppSettingItem;

class Widget_Config_File : public QWidget
{
    Q_OBJECT
public:
    // The alarm kinds with a sound file, in the order of the page's rows.
    enum SoundKind {
        AlarmInput, VideoException, Motion, Person, Pir, OffLine, AD,
        Pid, Lcd, Sod, Pd, Fd, Cc, SoundAlarm, CD, QD, LPD, RSD, PVD,
        SoundKindCount
    };

    // What the page needs of the single-device login's device (edition of flag 2 only).
    struct LoginDevice
    {
        bool known = false;
        int devType = 0;  // 4: IPC
        bool wireless = false;
        QString productName;
    };
    // The session's direct-login device (NodeSession) unless replaced; without one the device
    // counts as unknown.
    static std::function<LoginDevice()> loginDevice;

    explicit Widget_Config_File(QWidget *parent = nullptr);
    ~Widget_Config_File() override;

    QString videoPath() const;
    QString picturePath() const;
    QString reportPath() const { return QString(); }
    int RecordType() const;
    int RecordSize() const;
    int CaptureType() const;
    int diskFreeAlarm() const;
    bool isSetDiskFreeAlarm() const;
    unsigned int language(QString &code) const;

    QString AlarmIput() const { return soundFile(AlarmInput); }
    QString AlarmVideo() const { return soundFile(VideoException); }
    QString AlarmMotion() const { return soundFile(Motion); }
    QString AlarmPerson() const { return soundFile(Person); }
    QString AlarmPir() const { return soundFile(Pir); }
    QString AlarmOffLine() const { return soundFile(OffLine); }
    QString AlarmAD() const { return soundFile(AD); }
    QString AlarmPid() const { return soundFile(Pid); }
    QString AlarmLcd() const { return soundFile(Lcd); }
    QString AlarmSod() const { return soundFile(Sod); }
    QString AlarmPd() const { return soundFile(Pd); }
    QString AlarmFd() const { return soundFile(Fd); }
    QString AlarmCc() const { return soundFile(Cc); }
    QString AlarmSD() const { return soundFile(SoundAlarm); }
    QString AlarmCD() const { return soundFile(CD); }
    QString AlarmQD() const { return soundFile(QD); }
    QString AlarmLPD() const { return soundFile(LPD); }
    QString AlarmRSD() const { return soundFile(RSD); }
    QString AlarmPVD() const { return soundFile(PVD); }

    QString soundFile(int kind) const;
    // The settings item a kind's box was read from (and is stored under).
    static BvAppSettingItem<QString> *soundItem(int kind);
    BvFileComboBox *soundBox(int kind) const { return m_soundBoxes.value(kind); }
    QPushButton *soundButton(int kind) const { return m_soundButtons.value(kind); }

    // Called by the dialog instead of saving when the threshold is at most 499.
    void setDiskFreeAlarmDefault();
    // Restores the defaults on screen; nothing is stored.
    void setDefault();

public slots:
    void doComboBoxTextChanged();
    void dotextEditedResponse(const QString &text);
    void StateChangeRes(int state);
    void RecordTypeChange(int index);
    void Languageboxtip(const QString &text);
    void playSound(int kind);

private:
    void setupUi();
    void setupSoundRows();
    void InitWindows();
    void initRecordTypes();
    void initFolders();
    void initSounds();
    void initLanguage();
    void CreateConnection();
    void fillSizeList(int recordType);
    void showThresholdTip(const QString &text);

    QGroupBox *groupBox = nullptr;
    QGroupBox *groupBox_filePath = nullptr;
    QGroupBox *groupBox_alarmsound = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QLabel *LanguageLab = nullptr;
    BvXPComboBox *languagecomboBox = nullptr;
    QLabel *RecordTypeLabel = nullptr;
    BvXPComboBox *RecordTypeCombox = nullptr;
    QLabel *CaptureTypeLabel = nullptr;
    QComboBox *CaptureTypeComboBox = nullptr;
    QLabel *RecordType_3 = nullptr;
    BvXPComboBox *RecordSizeCombox = nullptr;
    QFrame *m_DiskFrame = nullptr;
    QLabel *picturelabel = nullptr;
    BvFileComboBox *configfilepictureBox = nullptr;
    QLabel *videolabel = nullptr;
    BvFileComboBox *configfilevideoBox = nullptr;
    QCheckBox *m_DiskFreecheckBox = nullptr;
    QLineEdit *lineEdit = nullptr;
    QLabel *label = nullptr;
    QList<QLabel *> m_soundLabels;
    QList<BvFileComboBox *> m_soundBoxes;
    QList<QPushButton *> m_soundButtons;
    QSound *m_testSound = nullptr;
};
