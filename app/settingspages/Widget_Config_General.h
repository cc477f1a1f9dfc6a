#pragma once
// The general tab of the system settings: language, log keeping time, live-view stream and a
// column of start-up and live-view switches. It only shows values: the dialog reads them back
// through the getters and stores them when the user saves.
#include <QWidget>

class BvAppSettings;
class BvXPComboBox;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class Widget_Config_General : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Config_General(QWidget *parent = nullptr);

    unsigned int language(QString &code) const;
    int LogKTime() const;
    int liveDefaultStream() const;
    bool autologin() const;
    bool enableAutoOpensound() const;
    bool liveViewStatus() const;
    bool autoLiveStatus() const;
    bool autoSwitchStream() const;
    bool substream() const;
    bool SyncAllChnName() const;
    bool autostart() const;
    int GpuNumSave() const;

    void setAutologin(bool on);
    // Restores the defaults on screen; nothing is stored.
    void setDefault();

    // The UI name of a language bit (0 to 20), text 0 for any other.
    static QString InitLanguage(int bit);
    // The three-letter code of a language value; "ENU" for any value not listed.
    static QString languageCode(unsigned int value);
    // Fills a list with one item per bit set in the mask (value as user data) and makes the
    // item of current the current one (the first when none matches).
    static void fillLanguageList(BvXPComboBox *box, unsigned int mask, unsigned int current);
    // The position of the default language among the mask's items; 0 when not in the mask.
    static int defaultLanguagePosition(unsigned int mask, unsigned int defaultValue);

public slots:
    void Languageboxtip(const QString &text);
    void LogKTimeboxtip(const QString &text);

private:
    void setupUi();
    void init();
    void InitText();

    BvAppSettings *m_settings = nullptr;
    QLabel *languagelabel = nullptr;
    BvXPComboBox *languagecomboBox = nullptr;
    QLabel *viewlabel_2 = nullptr;
    BvXPComboBox *logKTimecomboBox = nullptr;
    QLabel *m_pLabDefailtStream = nullptr;
    QRadioButton *m_pRadioBtnMain = nullptr;
    QRadioButton *m_pRadioBtnSub = nullptr;
    QLabel *label_GPU = nullptr;
    QSpinBox *spinBox_GPUNumber = nullptr;
    QLabel *label_num = nullptr;
    QCheckBox *mAutoOpensound = nullptr;
    QCheckBox *logincheckBox = nullptr;
    QCheckBox *statuecheckBox = nullptr;
    QCheckBox *autoLivecheckBox = nullptr;
    QCheckBox *streamcheckBox = nullptr;
    QCheckBox *substreamCheckBox = nullptr;
    QCheckBox *SynccheckBox = nullptr;
    QCheckBox *AutostartcheckBox = nullptr;
};
