/*
 * Runs the zoom and focus panel: mouse actions become NewptzNormalCtrl signals, and the device's
 * state is mirrored back into the controls. eventFilter handles the step buttons and sliders,
 * while restore, autofocus and refresh use their clicked signals. With m_bHttpConnect set, sent
 * commands can start a timer that emits getPTZstat with the kind in m_strStatType; analyPTZData
 * and httpError stop it and unlock the controls. The mode selectors go through comboBoxSlot, which
 * sends nothing until setLoginRsp has supplied a device record.
 */
#include "preview/previewPTZ.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "settings/EditionFlags.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Ties a step button to its list, slider and command. Pointers to members of Form let one constant
// table serve each panel instance; stepButton applies them to its own m_ui.
struct LensStepButton
{
    QPushButton *previewPTZ::Form::*button;
    BvXPComboBox *previewPTZ::Form::*list;
    QSlider *previewPTZ::Form::*slider;
    int direction;
    int type;
    const char *cmd;
};

// The direction is the sign of the slider movement. Type and cmd travel together in
// NewptzNormalCtrl, so both must be right for a new row.
const LensStepButton kLensStepButtons[] = {
    {&previewPTZ::Form::m_pBtnZoStepAdd, &previewPTZ::Form::m_CBxZoStepNum, &previewPTZ::Form::m_HSZoStep, 1, 10,
     "Ptz_Cmd_ZoomAdd"},
    {&previewPTZ::Form::m_pBtnZoStepRe, &previewPTZ::Form::m_CBxZoStepNum, &previewPTZ::Form::m_HSZoStep, -1, 11,
     "Ptz_Cmd_ZoomMinus"},
    {&previewPTZ::Form::m_pBtnFoStepRe, &previewPTZ::Form::m_CBxFoStepNum, &previewPTZ::Form::m_HSFoStep, -1, 12,
     "Ptz_Cmd_FocusMinus"},
    {&previewPTZ::Form::m_pBtnFoStepAdd, &previewPTZ::Form::m_CBxFoStepNum, &previewPTZ::Form::m_HSFoStep, 1, 13,
     "Ptz_Cmd_FocusAdd"},
};

QPushButton *lensButton(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(24);
    return b;
}

BvXPComboBox *lensList(const char *name, QWidget *parent, const QStringList &items)
{
    auto *c = new BvXPComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumHeight(35);
    // The item data is the position in the list, not the number shown.
    for (int i = 0; i < items.size(); ++i)
        c->addItem(items.at(i), i);
    return c;
}

}  // namespace

// Returns a reference so that the test can be replaced. buildForm asks it once for each selector
// row and setmodeHide asks again, so a replacement must be in place before the panel is built to
// affect its first look.
std::function<bool()> &previewPTZ::modeSelectorsEdition()
{
    static std::function<bool()> edition = [] {
        return DeviceObjectServices::settings().editionFlag(EditionFlag::kDovix);
    };
    return edition;
}

previewPTZ::previewPTZ(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_pStatTimer = new QTimer(this);
    // Sets only the interval. The timer runs once a command, a slider release or StartPost starts
    // it.
    m_pStatTimer->setInterval(kPollMs);
    connect(m_pStatTimer, &QTimer::timeout, this, &previewPTZ::getPtzStat);
}

void previewPTZ::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    setMinimumWidth(240);
    Form &u = m_ui;
    auto *grid = new QGridLayout(this);
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    u.m_LabPTZSetting = label("m_LabPTZSetting", LoadStringFromID(689));
    u.m_LabZOOM = label("m_LabZOOM", LoadStringFromID(318));
    u.m_LabZoStep = label("m_LabZoStep", LoadStringFromID(1857));
    u.m_LabFoStep = label("m_LabFoStep", LoadStringFromID(1857));
    u.m_LabFOCUS = label("m_LabFOCUS", LoadStringFromID(1856));
    // The entries have the indexes 0 to 2, and stepButton works with the index.
    const QStringList steps{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("20")};
    u.m_CBxZoStepNum = lensList("m_CBxZoStepNum", this, steps);
    u.m_CBxFoStepNum = lensList("m_CBxFoStepNum", this, steps);
    for (BvXPComboBox *c : {u.m_CBxZoStepNum, u.m_CBxFoStepNum})
        c->setMinimumSize(80, 35);
    u.m_pBtnZoStepRe = lensButton("m_pBtnZoStepRe", this);
    u.m_pBtnZoStepAdd = lensButton("m_pBtnZoStepAdd", this);
    u.m_pBtnFoStepRe = lensButton("m_pBtnFoStepRe", this);
    u.m_pBtnFoStepAdd = lensButton("m_pBtnFoStepAdd", this);
    for (QPushButton *b : {u.m_pBtnZoStepRe, u.m_pBtnFoStepRe}) {
        b->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/-Btn"), true)));
        b->setIconSize(QSize(24, 24));
    }
    for (QPushButton *b : {u.m_pBtnZoStepAdd, u.m_pBtnFoStepAdd}) {
        b->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/+Btn"), true)));
        b->setIconSize(QSize(24, 24));
    }
    u.m_HSZoStep = new QSlider(Qt::Horizontal, this);
    u.m_HSZoStep->setObjectName(QStringLiteral("m_HSZoStep"));
    u.m_HSFoStep = new QSlider(Qt::Horizontal, this);
    u.m_HSFoStep->setObjectName(QStringLiteral("m_HSFoStep"));
    for (QSlider *s : {u.m_HSZoStep, u.m_HSFoStep}) {
        // Provisional values, in use until setLoginRsp or analyPTZData supplies the device's
        // range.
        s->setRange(0, 100);
        s->setValue(50);
    }
    u.label_4 = label("label_4", QStringLiteral("AF Mode"));
    u.label_5 = label("label_5", QStringLiteral("Power Mode"));
    u.label_6 = label("label_6", QStringLiteral("TDN AF"));
    u.m_comboBoxAFMode = lensList("m_comboBoxAFMode", this,
                                  {QStringLiteral("OFF"), QStringLiteral("MANUAL"), QStringLiteral("AUTO"), QStringLiteral("SEMI")});
    // The starting choices are set before currentIndexChanged is connected further down, so
    // building the panel sends no mode to the device.
    u.m_comboBoxAFMode->setCurrentIndex(3);
    u.m_comboBoxPowerMode = lensList("m_comboBoxPowerMode", this,
                                     {QStringLiteral("OFF"), QStringLiteral("SAVE POSI"), QStringLiteral("WIDE")});
    u.m_comboBoxPowerMode->setCurrentIndex(2);
    u.m_comboBoxTDNAF = lensList("m_comboBoxTDNAF", this, {QStringLiteral("OFF"), QStringLiteral("ON")});
    u.m_comboBoxTDNAF->setCurrentIndex(1);
    u.m_pBtnAutoFocus = lensButton("m_pBtnAutoFocus", this);
    u.m_pBtnRestore = lensButton("m_pBtnRestore", this);
    u.m_pBtnRefresh = lensButton("m_pBtnRefresh", this);
    const std::pair<QPushButton *, int> texts[] = {{u.m_pBtnAutoFocus, 1785}, {u.m_pBtnRestore, 221}, {u.m_pBtnRefresh, 1342}};
    for (const auto &t : texts) {
        t.first->setMinimumSize(101, 32);
        t.first->setText(LoadStringFromID(t.second));
        t.first->setToolTip(LoadStringFromID(t.second));
    }
    // From here on these seven buttons share one object name, replacing the one given by
    // lensButton, so they cannot be told apart by findChild. Use the Form members instead.
    for (QPushButton *b : {u.m_pBtnZoStepRe, u.m_pBtnZoStepAdd, u.m_pBtnFoStepRe, u.m_pBtnFoStepAdd, u.m_pBtnAutoFocus,
                           u.m_pBtnRestore, u.m_pBtnRefresh})
        b->setObjectName(QStringLiteral("tablebtn"));

    // The grid has four columns. The row counter moves on with the last widget of a row, so a
    // widget added to an existing row must go before the one that carries row++.
    int row = 0;
    grid->addWidget(u.m_LabPTZSetting, row++, 0, 1, 4);
    grid->addWidget(u.m_LabZOOM, row, 0);
    grid->addWidget(u.m_LabZoStep, row, 1);
    grid->addWidget(u.m_CBxZoStepNum, row++, 2, 1, 2);
    grid->addWidget(u.m_pBtnZoStepRe, row, 0);
    grid->addWidget(u.m_HSZoStep, row, 1, 1, 2);
    grid->addWidget(u.m_pBtnZoStepAdd, row++, 3);
    grid->addWidget(u.m_LabFOCUS, row, 0);
    grid->addWidget(u.m_LabFoStep, row, 1);
    grid->addWidget(u.m_CBxFoStepNum, row++, 2, 1, 2);
    grid->addWidget(u.m_pBtnFoStepRe, row, 0);
    grid->addWidget(u.m_HSFoStep, row, 1, 1, 2);
    grid->addWidget(u.m_pBtnFoStepAdd, row++, 3);
    const std::pair<QLabel *, BvXPComboBox *> modes[] = {
        {u.label_4, u.m_comboBoxAFMode}, {u.label_5, u.m_comboBoxPowerMode}, {u.label_6, u.m_comboBoxTDNAF}};
    for (const auto &m : modes) {
        grid->addWidget(m.first, row, 0);
        grid->addWidget(m.second, row++, 1, 1, 3);
        // The selectors are created, filled and connected even when hidden, so the rest of the
        // class can use them without a null check.
        const bool shown = modeSelectorsEdition()();
        m.first->setVisible(shown);
        m.second->setVisible(shown);
        connect(m.second, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &previewPTZ::comboBoxSlot);
    }
    grid->addWidget(u.m_pBtnAutoFocus, row++, 0, 1, 4);
    grid->addWidget(u.m_pBtnRestore, row++, 0, 1, 4);
    grid->addWidget(u.m_pBtnRefresh, row++, 0, 1, 4);
    // The empty row after the last button takes the spare height and keeps the controls together
    // at the top.
    grid->setRowStretch(row, 1);

    connect(u.m_HSZoStep, &QSlider::valueChanged, this, &previewPTZ::on_m_HSZoStep_valueChanged);
    connect(u.m_HSFoStep, &QSlider::valueChanged, this, &previewPTZ::on_m_HSFoStep_valueChanged);
    connect(u.m_pBtnRestore, &QPushButton::clicked, this, [this] { oneShot(0, "Ptz_Btn_Default"); });
    connect(u.m_pBtnAutoFocus, &QPushButton::clicked, this, [this] { oneShot(19, "Ptz_Btn_AutoFocus"); });
    connect(u.m_pBtnRefresh, &QPushButton::clicked, this, &previewPTZ::doRefresh);
    // Only these six need the filter, because they react to press and release or to the position
    // of the pointer; the other buttons are connected through clicked.
    for (QWidget *w : std::initializer_list<QWidget *>{u.m_HSZoStep, u.m_HSFoStep, u.m_pBtnZoStepRe, u.m_pBtnZoStepAdd,
                                                       u.m_pBtnFoStepRe, u.m_pBtnFoStepAdd})
        w->installEventFilter(this);
}

void previewPTZ::on_m_HSZoStep_valueChanged(int value)
{
    m_ui.m_HSZoStep->setToolTip(QString::number(value));
}

void previewPTZ::on_m_HSFoStep_valueChanged(int value)
{
    m_ui.m_HSFoStep->setToolTip(QString::number(value));
}

// Finds the button's row in the table; a button that is not in it does nothing. press is passed on
// in the signal, so the receiver can tell the press from the release.
void previewPTZ::stepButton(QPushButton *button, bool press)
{
    for (const LensStepButton &b : kLensStepButtons) {
        if (m_ui.*b.button != button)
            continue;
        const int index = (m_ui.*b.list)->currentIndex();
        // m_nStep holds the index of the chosen entry, not the number shown: with "20" chosen it
        // is 2. An empty list (index -1) or an index above 2 keeps the last valid step.
        if (index >= 0 && index <= 2)
            m_nStep = index;
        QSlider *slider = m_ui.*b.slider;
        slider->setValue(slider->value() + b.direction * m_nStep);
        slider->setToolTip(QString::number(slider->value()));
        emit NewptzNormalCtrl(b.type, press, m_nStep, QString::fromLatin1(b.cmd));
        return;
    }
}

// Watches the mouse without consuming it: the result is false on all paths, so the widgets still
// get their normal press, drag and release handling.
bool previewPTZ::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    // The cast gives null for the buttons, and likewise for sliders in the button cast below, so
    // one filter serves both kinds. A slider locked while a command is pending is ignored.
    auto *slider = qobject_cast<QSlider *>(watched);
    if (slider && !slider->isEnabled())
        return false;
    auto *button = qobject_cast<QPushButton *>(watched);
    if (type != QEvent::MouseButtonRelease) {
        if (button)
            stepButton(button, true);
        return false;
    }
    int position = 0;
    // Turns the release point into a slider value, so a click on the groove jumps straight there.
    // With a width of 200 and a range of 0 to 100, x = 50 gives 50 / 200 * 100 + 0 = 25. The width
    // test avoids a division by zero.
    if (slider && slider->width() > 0) {
        const int x = qRound(static_cast<QMouseEvent *>(event)->localPos().x());
        position = int(double(x) / slider->width() * (slider->maximum() - slider->minimum()) + slider->minimum());
        if (position != slider->value()) {
            slider->setValue(position);
            slider->setToolTip(QString::number(slider->value()));
        }
        if (m_bHttpConnect) {
            m_strStatType = QStringLiteral("other");
            m_pStatTimer->start();
        }
    }
    // Locks the lens controls until the device reports back through analyPTZData,
    // updateButtonStatus or httpError. The second argument keeps the AF mode selector usable
    // meanwhile.
    SetButtonDiasbled(true, true);
    if (button)
        stepButton(button, false);
    else if (slider == m_ui.m_HSZoStep)
        emit NewptzNormalCtrl(21, false, position, QStringLiteral("Ptz_Zoom_Position"));
    else if (slider == m_ui.m_HSFoStep)
        emit NewptzNormalCtrl(22, false, position, QStringLiteral("Ptz_Focus_Position"));
    return false;
}

// Serves the buttons that act on a click instead of on press and release. Over HTTP it also starts
// polling and locks the controls; on other connections they stay usable.
void previewPTZ::oneShot(int type, const char *cmd)
{
    emit NewptzNormalCtrl(type, true, 50, QString::fromLatin1(cmd));
    if (m_bHttpConnect) {
        m_strStatType = QStringLiteral("other");
        m_pStatTimer->setSingleShot(false);
        m_pStatTimer->start(kPollMs);
        SetButtonDiasbled(true, true);
    }
}

void previewPTZ::doRefresh()
{
    emit NewptzNormalCtrl(20, true, 50, QStringLiteral("Ptz_Btn_Refresh"));
    // Only the kind of query changes here. The timer is not started, so the new kind is used by
    // the next poll if one is running.
    if (m_bHttpConnect)
        m_strStatType = QStringLiteral("Ptz_Btn_Refresh");
}

void previewPTZ::getPtzStat()
{
    emit getPTZstat(m_strStatType);
}

// A running timer is not restarted: its next tick comes when it was due and asks with the new
// kind.
void previewPTZ::StartPost(QString kind)
{
    m_strStatType = kind;
    if (!m_pStatTimer->isActive())
        m_pStatTimer->start();
}

// Ends the wait after a failed request. Without it the timer would go on asking and the controls
// would stay locked.
void previewPTZ::httpError()
{
    if (m_pStatTimer->isActive())
        m_pStatTimer->stop();
    SetButtonDiasbled(false, true);
}

// The steps are returned as the numbers shown, so the entry "5" gives 5, unlike the index in
// m_nStep. An empty list gives 0.
void previewPTZ::getCurZoFo(int &zoomStep, int &zoomSlider, int &focusStep, int &focusSlider) const
{
    zoomStep = m_ui.m_CBxZoStepNum->currentText().toInt();
    zoomSlider = m_ui.m_HSZoStep->value();
    focusStep = m_ui.m_CBxFoStepNum->currentText().toInt();
    focusSlider = m_ui.m_HSFoStep->value();
}

// Shows positions without emitting valueChanged. QSlider limits a value to its range, so the
// device's range has to be set first or the handle may stop at the old end.
void previewPTZ::setZoomAndFocusValue(int zoom, int focus)
{
    for (const std::pair<QSlider *, int> &s : {std::make_pair(m_ui.m_HSZoStep, zoom), std::make_pair(m_ui.m_HSFoStep, focus)}) {
        const bool blocked = s.first->blockSignals(true);
        s.first->setValue(s.second);
        s.first->blockSignals(blocked);
    }
}

// The AF mode selector has its own flag because it must sometimes stay usable while the rest is
// locked. With AF mode OFF, for example, comboBoxSlot passes true, true, which leaves a way to
// pick another mode.
void previewPTZ::SetButtonDiasbled(bool disabled, bool afEnabled)
{
    const Form &u = m_ui;
    for (QWidget *w : std::initializer_list<QWidget *>{u.m_HSZoStep, u.m_HSFoStep, u.m_pBtnZoStepRe, u.m_pBtnZoStepAdd,
                                                       u.m_pBtnFoStepRe, u.m_pBtnFoStepAdd, u.m_CBxZoStepNum,
                                                       u.m_CBxFoStepNum, u.m_pBtnAutoFocus, u.m_pBtnRestore,
                                                       u.m_pBtnRefresh})
        w->setEnabled(!disabled);
    setDisable(disabled);
    u.m_comboBoxAFMode->setEnabled(afEnabled);
}

void previewPTZ::setDisable(bool disabled)
{
    const Form &u = m_ui;
    for (QWidget *w : std::initializer_list<QWidget *>{u.label_4, u.label_5, u.label_6, u.m_comboBoxPowerMode})
        w->setEnabled(!disabled);
    // Index 1 is MANUAL, where this selector stays disabled even when the others are unlocked. The
    // AF mode list must therefore hold its new index before this method is called.
    u.m_comboBoxTDNAF->setEnabled(!disabled && u.m_comboBoxAFMode->currentIndex() != 1);
}

// True shows the buttons and false hides them, despite the name.
void previewPTZ::setmodeHide(bool visible)
{
    const Form &u = m_ui;
    for (QWidget *w : std::initializer_list<QWidget *>{u.m_pBtnRestore, u.m_pBtnRefresh, u.m_pBtnAutoFocus})
        w->setVisible(visible);
    // Where the edition does not offer the mode selectors they must not appear, so a request to
    // show the panel's buttons leaves them hidden.
    if (modeSelectorsEdition()()) {
        for (QWidget *w : std::initializer_list<QWidget *>{u.label_4, u.label_5, u.label_6, u.m_comboBoxAFMode,
                                                           u.m_comboBoxPowerMode, u.m_comboBoxTDNAF})
            w->setVisible(visible);
    }
}

void previewPTZ::setAFDisable(bool disabled)
{
    m_ui.m_comboBoxAFMode->setEnabled(!disabled);
}

void previewPTZ::setLoginRsp(BvDevParamWrap *record)
{
    // Drops the previous record first; otherwise status from the old device would still move the
    // controls. A null record just detaches the panel and leaves the ranges as they were.
    if (m_pDevParam)
        disconnect(m_pDevParam, &BvDevParamWrap::updatePTZIpcStat, this, &previewPTZ::updateButtonStatus);
    m_pDevParam = record;
    if (!record)
        return;
    connect(record, &BvDevParamWrap::updatePTZIpcStat, this, &previewPTZ::updateButtonStatus);
    const QJsonObject af = record->m_LoginRsp.value(QLatin1String("autoFocus")).toObject();
    // The "mix" keys hold the lower ends, and their spelling must stay as the login answer has it.
    // A missing key reads as 0.
    m_ui.m_HSZoStep->setRange(af.value(QLatin1String("mixZoomPosition")).toInt(),
                              af.value(QLatin1String("maxZoomPosition")).toInt());
    m_ui.m_HSFoStep->setRange(af.value(QLatin1String("mixFocusPosition")).toInt(),
                              af.value(QLatin1String("maxFocusPosition")).toInt());
}

void previewPTZ::updateButtonStatus(QJsonObject status)
{
    // A position missing from the message falls back to the slider's present value, so a partial
    // status moves only what it names. The step lists are likewise touched only when their key is
    // there.
    setZoomAndFocusValue(status.value(QLatin1String("curZoomValue")).toInt(m_ui.m_HSZoStep->value()),
                         status.value(QLatin1String("curFocusValue")).toInt(m_ui.m_HSFoStep->value()));
    if (status.contains(QLatin1String("zoomStep")))
        m_ui.m_CBxZoStepNum->setCurrentIndex(status.value(QLatin1String("zoomStep")).toInt());
    if (status.contains(QLatin1String("focusStep")))
        m_ui.m_CBxFoStepNum->setCurrentIndex(status.value(QLatin1String("focusStep")).toInt());
    const bool running = status.value(QLatin1String("autoFocusState")).toInt() == 1;
    // While autofocus runs (state 1) everything is locked, the AF mode selector included. Any
    // other state, or a message without the key, unlocks all of it.
    SetButtonDiasbled(running, !running);
}

// Shared by the three selectors, so the argument is ignored and all three indexes are sent after
// any change. The controls are locked or unlocked first, even when no device record is set.
void previewPTZ::comboBoxSlot(int)
{
    const int af = m_ui.m_comboBoxAFMode->currentIndex();
    const int power = m_ui.m_comboBoxPowerMode->currentIndex();
    const int tdn = m_ui.m_comboBoxTDNAF->currentIndex();
    SetButtonDiasbled(af == 0, true);
    if (!m_pDevParam)
        return;
    // An IPC takes the modes as JSON text, other devices as three separate numbers, so a new mode
    // has to be added to both signals.
    if (m_pDevParam->isIPCDevice()) {
        const QJsonObject o{{"AFMode", af}, {"PowerMode", power}, {"TDNAFSwitch", tdn}};
        emit setPTZconSig(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
    } else {
        emit setPTZJsonData(af, power, tdn);
    }
}

void previewPTZ::setCHPTZ(QJsonObject obj)
{
    if (!m_pDevParam)
        return;
    const bool ipc = m_pDevParam->isIPCDevice();
    // The two device kinds name the same settings differently: "AFMode" and "TDNAFSwitch" for an
    // IPC, "FocusMode" and "TDNAF" otherwise. A missing key reads as 0, which is OFF.
    const int af = obj.value(QLatin1String(ipc ? "AFMode" : "FocusMode")).toInt();
    const int power = obj.value(QLatin1String("PowerMode")).toInt();
    const int tdn = obj.value(QLatin1String(ipc ? "TDNAFSwitch" : "TDNAF")).toInt();
    const std::pair<BvXPComboBox *, int> values[] = {
        {m_ui.m_comboBoxAFMode, af}, {m_ui.m_comboBoxPowerMode, power}, {m_ui.m_comboBoxTDNAF, tdn}};
    for (const auto &v : values) {
        // Signals are blocked because comboBoxSlot would otherwise send the values just received
        // back to the device, once per changed selector.
        const bool blocked = v.first->blockSignals(true);
        v.first->setCurrentIndex(v.second);
        v.first->blockSignals(blocked);
    }
    // Must follow the loop, since setDisable reads the AF mode index set there. With AF mode OFF
    // it disables the other two selectors and leaves the lens buttons alone.
    setDisable(af == 0);
}

void previewPTZ::fillSteps(BvXPComboBox *list, const QJsonObject &step)
{
    list->clear();
    const QJsonArray items = step.value(QLatin1String("items")).toArray();
    int position = 0;
    for (const QJsonValue &v : items) {
        // Entries that are not numbers are skipped and do not use up a position: [1, "x", 20]
        // gives "1" at 0 and "20" at 1.
        if (v.isDouble())
            list->addItem(QString::number(v.toInt()), position++);
    }
    // A description without usable items leaves the list empty, and stepButton then keeps its last
    // step.
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

void previewPTZ::analyPTZData(QJsonObject data)
{
    // The presence of a boolean "isctl" ends the wait for a command, whether it is true or false:
    // the controls are unlocked and polling stops. The rest of the message is still read below.
    if (data.value(QLatin1String("isctl")).isBool()) {
        SetButtonDiasbled(false, true);
        if (m_pStatTimer->isActive())
            m_pStatTimer->stop();
    }
    const Form &u = m_ui;
    // Any of these keys marks a description of what the device offers, which sets up the controls.
    // Otherwise the message may carry current positions, where "zoom_slider" is a number instead
    // of an object with min and max.
    if (data.contains(QLatin1String("btn_autofocus")) || data.contains(QLatin1String("btn_refresh"))
        || data.contains(QLatin1String("zoom_minus_add"))) {
        // Hidden first and shown again below only when described, so nothing remains from an
        // earlier description.
        for (QWidget *w : std::initializer_list<QWidget *>{u.m_pBtnAutoFocus, u.m_pBtnRestore, u.m_pBtnRefresh})
            w->hide();
        fillSteps(u.m_CBxZoStepNum, data.value(QLatin1String("zoom_step")).toObject());
        const std::pair<QSlider *, const char *> sliders[] = {{u.m_HSZoStep, "zoom_slider"}, {u.m_HSFoStep, "focus_slider"}};
        for (const auto &s : sliders) {
            const QJsonObject range = data.value(QLatin1String(s.second)).toObject();
            // A slider without a range object is hidden and keeps its old range.
            s.first->setVisible(!range.isEmpty());
            if (!range.isEmpty())
                s.first->setRange(range.value(QLatin1String("min")).toInt(), range.value(QLatin1String("max")).toInt());
        }
        fillSteps(u.m_CBxFoStepNum, data.value(QLatin1String("focus_step")).toObject());
        const std::pair<QWidget *, const char *> buttons[] = {
            {u.m_pBtnAutoFocus, "btn_autofocus"}, {u.m_pBtnRestore, "btn_default"}, {u.m_pBtnRefresh, "btn_refresh"}};
        for (const auto &b : buttons) {
            if (!data.value(QLatin1String(b.second)).toObject().isEmpty())
                b.first->show();
        }
    } else if (data.value(QLatin1String("zoom_slider")).isDouble() && data.value(QLatin1String("focus_slider")).isDouble()) {
        // Signals stay on here, so the tooltips follow the new values. valueChanged sends no
        // command to the device, so this cannot start a loop.
        u.m_HSZoStep->setValue(data.value(QLatin1String("zoom_slider")).toInt());
        u.m_HSFoStep->setValue(data.value(QLatin1String("focus_slider")).toInt());
    }
}
