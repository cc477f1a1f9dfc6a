/*
 * Ties a form of plain widget pointers to per-channel maps inherited from the base page. Replies
 * come in through analysisFDRange and analysisFDData, updateFDInterface shows a channel from them,
 * and getJsonObject gives the result once savaFDRrq reports a stored save. The slots that keep
 * dependent rows in step with the chosen modes are called both by user picks and by the fill
 * itself. The drawing state belongs to the one channel on display.
 */
#pragma once
// The face detection rule page: snapshot policy, face angle and size limits, picture quality,
// face enhancement and attributes, and one rule per channel that is either a four-corner zone
// (placed corner by corner) or a directed line, drawn and edited over the live picture.
#include "aisetup/BvRulePage.h"

#include <QRect>

#include <memory>

class QHBoxLayout;

class bvSetupFDWidget : public BvRulePage
{
    Q_OBJECT
public:
    // The pointers own nothing and are set once by buildForm. A const Ui fixes the pointers, not
    // the widgets, so code holding form() can still change a control.
    struct Ui
    {
        QLabel *m_LabFDchannel, *m_LabFDenable, *m_LabFDdynamic, *m_LabFDenhance, *m_LabFDattribute, *m_LabFDsnapMode,
            *m_LabFDapplyMode, *m_LabFDsnapNum, *m_LabFDsnapFrequency, *m_LabFDrollRange, *m_LabFDpitchRange,
            *m_LabFDyawRange, *m_LabFDpictureQuality, *m_LabFDminPixel, *m_LabFDmaxPixel, *m_LabFDdetectionMode,
            *m_LabFDruleKind, *m_LabFDdetectionRange, *m_LabFDruleType;
        BvXPComboBox *m_CombFDchannel, *m_CombFDsnapMode, *m_CombFDapplyMode, *m_CombFDsnapNum, *m_CombFDdetectionMode,
            *m_CombFDruleKind, *m_CombFDdetectionRange, *m_CombFDruleType;
        BvAlarmConfigBtn *m_BtnFDenable, *m_BtnFDdynamic, *m_BtnFDenhance, *m_BtnFDattribute;
        QSpinBox *m_SpinbFDsnapFrequency, *m_SpinbFDrollRange, *m_SpinbFDpitchRange, *m_SpinbFDyawRange,
            *m_SpinbFDpictureQuality, *m_SpinbFDminPixel, *m_SpinbFDmaxPixel;
        QLabel *m_LabFDsnapFrequencyRange, *m_LabFDrollRangerange, *m_LabFDpitchRangerange, *m_LabFDyawRangerange,
            *m_LabFDpictureQualityRange, *m_LabFDminPixelRange, *m_LabFDmaxPixelRange, *m_LabFDResHint;
        QPushButton *m_BtnFDsave, *m_BtnFDrefresh, *m_BtnFDfrontalDefault, *m_BtnFDmultiDefault;
        // Keyed by grid row; rows whose control has no spacer are absent.
        QMap<int, QSpacerItem *> rowSpacers;
        QSpacerItem *hintSpacer;
    };

    explicit bvSetupFDWidget(QWidget *parent = nullptr);
    ~bvSetupFDWidget() override;

    void setPixmap(const QPixmap &picture);
    void analysisFDRange(const QJsonObject &reply);
    void analysisFDData(const QJsonObject &reply);
    void updateFDInterface(const QString &name);
    QJsonObject getJsonObject() const;
    void refreshTimeOut();
    void hideWidget();
    // True only when the values were stored; a refusal leaves the map as it was.
    bool saveFDChannelConfig(const QString &name);

    const Ui &form() const { return *ui; }
    int editMode() const { return m_nEditMode; }
    bool isRectSelected() const { return m_bRectSelected; }
    bool isLineSelected() const { return m_bLineSelected; }
    QRect rectSelectBox() const { return m_rectSelectBox; }
    QRect lineSelectBox() const { return m_lineSelectBox; }

signals:
    void refreshFDReq();
    // Emitted by the Save button after the value map has been updated.
    void savaFDRrq();
    // Follows every fill of the form that has channels to show, not just a user's pick.
    void channelChange(const QString &name);

public slots:
    void setBtnstatus(bool status);
    void ChangeFDmodel(const QString &ComboxText);
    void ChangeFDContorl(const QString &ComboxText);
    void currentFDChannelChange(const QString &curChannel);
    void rKindChange(const QString &curKind);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void init();
    void createConnect();
    void showRow(int row, bool on);
    QJsonObject shownRule() const;
    void storeRule(const QJsonObject &rule);
    void paintZone(QPainter &p);
    void paintLine(QPainter &p);

    std::unique_ptr<Ui> ui;
    // -1 means that no edit is under way.
    int m_nEditMode = -1;
    bool m_bDrawing = false;
    int m_nPointCount = 0;
    QPoint m_pressPoint;
    QPoint m_curPoint;
    QPoint m_lastPoint;
    // These flags and the box are reset whenever updateFDInterface shows a channel.
    bool m_bRectSelected = false;
    bool m_bRectDone = false;
    QRect m_rectSelectBox;
    bool m_bLineSelected = false;
    bool m_bLineDone = false;
    QRect m_lineSelectBox;
};
