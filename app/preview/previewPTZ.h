#pragma once
// The zoom and focus panel of the live page: zoom and focus as sliders and step buttons, the
// auto-focus, restore and refresh buttons and (in one edition) the three lens-mode selectors.
// It talks to no device: commands and progress queries leave it as signals, the page hands
// the answers back. Over the HTTP API a lens movement is followed by a progress query every
// second until the device says it ended ("isctl") or a request fails. GUI thread only.
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class BvDevParamWrap;
class BvXPComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

class previewPTZ : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 1000;

    struct Form
    {
        QLabel *m_LabPTZSetting = nullptr, *m_LabZOOM = nullptr, *m_LabZoStep = nullptr, *m_LabFoStep = nullptr;
        QLabel *m_LabFOCUS = nullptr;
        BvXPComboBox *m_CBxZoStepNum = nullptr, *m_CBxFoStepNum = nullptr;
        QPushButton *m_pBtnZoStepRe = nullptr, *m_pBtnZoStepAdd = nullptr;
        QPushButton *m_pBtnFoStepRe = nullptr, *m_pBtnFoStepAdd = nullptr;
        QSlider *m_HSZoStep = nullptr, *m_HSFoStep = nullptr;
        QLabel *label_4 = nullptr, *label_5 = nullptr, *label_6 = nullptr;
        BvXPComboBox *m_comboBoxAFMode = nullptr, *m_comboBoxPowerMode = nullptr, *m_comboBoxTDNAF = nullptr;
        QPushButton *m_pBtnAutoFocus = nullptr, *m_pBtnRestore = nullptr, *m_pBtnRefresh = nullptr;
    };

    explicit previewPTZ(QWidget *parent = nullptr);

    const Form &form() const { return m_ui; }
    QTimer *pollTimer() const { return m_pStatTimer; }
    QString statType() const { return m_strStatType; }

    void setHttpConnect(bool http) { m_bHttpConnect = http; }
    void setmodeHide(bool visible);
    void setAFDisable(bool disabled);
    void setLoginRsp(BvDevParamWrap *record);
    void setCHPTZ(QJsonObject obj);
    void analyPTZData(QJsonObject data);
    void doRefresh();
    void StartPost(QString kind);
    void httpError();
    void getCurZoFo(int &zoomStep, int &zoomSlider, int &focusStep, int &focusSlider) const;
    void setZoomAndFocusValue(int zoom, int focus);
    void SetButtonDiasbled(bool disabled, bool afEnabled);
    void setDisable(bool disabled);

    // The edition flag that shows the lens-mode selectors; the settings unless replaced.
    static std::function<bool()> &modeSelectorsEdition();

signals:
    void NewptzNormalCtrl(int Type, bool flag, int Speed, QString cmd);
    void setPTZconSig(QString parem);
    void setPTZJsonData(int AFMode, int PowerMode, int TDNAF);
    void getPTZstat(QString kind);

public slots:
    void on_m_HSZoStep_valueChanged(int value);
    void on_m_HSFoStep_valueChanged(int value);
    void updateButtonStatus(QJsonObject status);
    void comboBoxSlot(int index);
    void getPtzStat();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void oneShot(int type, const char *cmd);
    void stepButton(QPushButton *button, bool press);
    static void fillSteps(BvXPComboBox *list, const QJsonObject &step);

    Form m_ui;
    int m_nStep = 0;
    QPointer<BvDevParamWrap> m_pDevParam;
    QTimer *m_pStatTimer = nullptr;
    QString m_strStatType;
    bool m_bHttpConnect = false;
};
