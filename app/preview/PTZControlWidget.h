#pragma once
// The PTZ panel of the live-view page: direction disc, speed slider, zoom, focus and iris
// buttons, optional lens controls, the coaxial (UTC) protocol selector and the preset table
// with the cruise buttons. It talks to no device: every action leaves it as a signal, which
// the page turns into device requests; the page calls back its public operations with what
// the device reported. GUI thread only.
#include <QJsonObject>
#include <QMap>
#include <QWidget>

#include <functional>
#include <vector>

class BvXPComboBox;
class PTZPushButton;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QToolButton;
class SSPushButton;

class PTZControlWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPresetRows = 255;

    // The panel's widgets by their form names.
    struct Form
    {
        PTZPushButton *PtzDisc = nullptr;
        QToolButton *sliderminusButton = nullptr;
        QToolButton *sliderplusButton = nullptr;
        QSlider *ptzhorizontalSlider = nullptr;
        QPushButton *PTZZoomOut = nullptr, *PicZoomIn = nullptr, *PTZZoomIn = nullptr;
        QPushButton *PTZFocusNear = nullptr, *PicFocus = nullptr, *PTZFocusFar = nullptr;
        QPushButton *PTZIRISClose = nullptr, *PicIRIS = nullptr, *PTZIRISOpen = nullptr;
        QPushButton *btn_AutoFocus = nullptr, *btn_restore = nullptr, *btn_Refresh = nullptr;
        QLabel *label_4 = nullptr, *label_5 = nullptr, *label_6 = nullptr;
        BvXPComboBox *m_comboBoxAFMode = nullptr, *m_comboBoxPowerMode = nullptr, *m_comboBoxTDNAF = nullptr;
        QWidget *PTZwidget = nullptr;
        QLabel *m_labUtcProtocol = nullptr;
        BvXPComboBox *m_ComUtcProtocol = nullptr;
        QLabel *label = nullptr, *label_7 = nullptr, *label_8 = nullptr, *label_2 = nullptr;
        SSPushButton *m_preset_set = nullptr, *m_preset_delete = nullptr, *m_preset_call = nullptr;
        SSPushButton *m_patrol_play = nullptr, *m_patrol_stop = nullptr;
        QSpinBox *PTZ_Intervals = nullptr;
        QTableWidget *presettable = nullptr;
    };

    explicit PTZControlWidget(QWidget *parent = nullptr);

    const Form &form() const { return m_ui; }

    void startCruise(bool running);
    void setDisable(bool disabled);
    void presetEditSuccess(int row);
    void presetDeleteSuccess(int row);
    void hideTabWiget();
    void setCHPTZ(QJsonObject obj);
    void setAFDisable(bool disabled);
    QTableWidget *getPresetTable() const { return m_ui.presettable; }
    void clearAllCruise();
    void SetAllCruise(QMap<int, int> presets);
    void setIpcMinInterval(bool isIpc);
    void analyPTZData(QJsonObject data);
    void setModeHide(bool shown);
    void setUtcHide(bool shown);

    // Rows whose preset was set through this panel, ascending.
    std::vector<int> m_presetRows;
    // Lets the zoom, focus and iris buttons send; the page writes it when the channel changes.
    bool m_ctrlEnabled = false;
    bool utcMode() const { return m_utcMode; }

    // The clear confirmation; a Widget_ConfirmBox unless replaced (tests).
    static std::function<bool(QWidget *parent)> &confirmClear();

signals:
    void ptzNormalCtrl(int Type, bool flag, int Speed, QString cmd);
    void ptzPresetCtrlReq(int Row, int Type, int Time, int speed);
    void ptzCruiseCtrl(int Intervals, bool flag, int Speed);
    void setPTZconSig(QString parem);
    void setPTZJsonData(int AFMode, int PowerMode, int TDNAF);
    void setPtzUtcProtocol(int type, QString utc);

public slots:
    void presetSite();
    void presetCall();
    void presetClear();
    void CurisePlay();
    void CuriseStop();
    void comboBoxSlot(int index);
    void curProtocolChange(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void Init();
    void InintText();
    void CreatConnect();
    // The slider value when it may drive a request (0 to 100), else -1.
    int requestSpeed() const;
    int rowDwell(int row) const;
    bool dovix() const;
    void applyLensMode(int af);

    Form m_ui;
    bool m_utcMode = false;
    bool m_afModeKeys = false;
};
