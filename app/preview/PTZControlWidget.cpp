#include "preview/PTZControlWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "preview/PTZPushButton.h"
#include "settings/EditionFlags.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>

namespace {

struct PtzLensButton
{
    QPushButton *PTZControlWidget::Form::*member;
    int code;
    const char *name;
};

const PtzLensButton kPtzLensButtons[] = {
    {&PTZControlWidget::Form::PTZZoomIn, 10, "Ptz_Cmd_ZoomAdd"},
    {&PTZControlWidget::Form::PTZZoomOut, 11, "Ptz_Cmd_ZoomMinus"},
    {&PTZControlWidget::Form::PTZFocusNear, 12, "Ptz_Cmd_FocusMinus"},
    {&PTZControlWidget::Form::PTZFocusFar, 13, "Ptz_Cmd_FocusAdd"},
    {&PTZControlWidget::Form::PTZIRISOpen, 14, "Ptz_Cmd_IrisAdd"},
    {&PTZControlWidget::Form::PTZIRISClose, 15, "Ptz_Cmd_IrisMinus"},
};

QString ptzPng(const char *name)
{
    return ResFun::GetPngResUrlByName(QString::fromLatin1(name), true);
}

QPushButton *ptzButton(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedHeight(24);
    return b;
}

BvXPComboBox *ptzCombo(const char *name, QWidget *parent)
{
    auto *c = new BvXPComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumHeight(35);
    return c;
}

QLabel *ptzLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

SSPushButton *ptzImageButton(const char *name, QWidget *parent)
{
    auto *b = new SSPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(24, 24);
    return b;
}

void ptzRow(QVBoxLayout *column, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    column->addLayout(row);
}

// A member counts as present when it is a non-empty object.
bool ptzPresent(const QJsonObject &data, const char *key)
{
    const QJsonValue v = data.value(QLatin1String(key));
    return v.isObject() && !v.toObject().isEmpty();
}

}  // namespace

std::function<bool(QWidget *)> &PTZControlWidget::confirmClear()
{
    static std::function<bool(QWidget *)> confirm = [](QWidget *parent) {
        auto *box = new Widget_ConfirmBox(LoadStringFromID(23), nullptr);
        Dialog_Base frame(box, LoadStringFromID(58), parent);
        frame.setModal(true);
        return frame.exec() == Widget_ConfirmBox::Yes;
    };
    return confirm;
}

PTZControlWidget::PTZControlWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    Init();
    InintText();
    CreatConnect();
}

void PTZControlWidget::buildForm()
{
    setMinimumWidth(240);
    auto *column = new QVBoxLayout(this);
    Form &u = m_ui;

    auto *discRow = new QHBoxLayout;
    u.PtzDisc = new PTZPushButton(this);
    u.PtzDisc->setObjectName(QStringLiteral("PtzDisc"));
    u.PtzDisc->setFixedSize(144, 144);
    discRow->addStretch(1);
    discRow->addWidget(u.PtzDisc);
    discRow->addStretch(1);
    column->addLayout(discRow);

    auto *speedRow = new QHBoxLayout;
    u.sliderminusButton = new QToolButton(this);
    u.sliderminusButton->setObjectName(QStringLiteral("sliderminusButton"));
    u.sliderminusButton->setFixedHeight(24);
    u.ptzhorizontalSlider = new QSlider(Qt::Horizontal, this);
    u.ptzhorizontalSlider->setObjectName(QStringLiteral("ptzhorizontalSlider"));
    u.ptzhorizontalSlider->setMinimumWidth(118);
    u.sliderplusButton = new QToolButton(this);
    u.sliderplusButton->setObjectName(QStringLiteral("sliderplusButton"));
    u.sliderplusButton->setFixedHeight(24);
    speedRow->addWidget(u.sliderminusButton);
    speedRow->addWidget(u.ptzhorizontalSlider);
    speedRow->addWidget(u.sliderplusButton);
    column->addLayout(speedRow);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    u.PTZZoomOut = ptzButton("PTZZoomOut", this);
    u.PicZoomIn = ptzButton("PicZoomIn", this);
    u.PTZZoomIn = ptzButton("PTZZoomIn", this);
    u.PTZFocusNear = ptzButton("PTZFocusNear", this);
    u.PicFocus = ptzButton("PicFocus", this);
    u.PTZFocusFar = ptzButton("PTZFocusFar", this);
    u.PTZIRISClose = ptzButton("PTZIRISClose", this);
    u.PicIRIS = ptzButton("PicIRIS", this);
    u.PTZIRISOpen = ptzButton("PTZIRISOpen", this);
    QPushButton *rows[3][3] = {{u.PTZZoomOut, u.PicZoomIn, u.PTZZoomIn},
                               {u.PTZFocusNear, u.PicFocus, u.PTZFocusFar},
                               {u.PTZIRISClose, u.PicIRIS, u.PTZIRISOpen}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            grid->addWidget(rows[r][c], r, c);
        rows[r][1]->setStyleSheet(QStringLiteral("background-color: transparent;\nborder: none;"));
    }
    u.btn_AutoFocus = ptzButton("btn_AutoFocus", this);
    u.btn_restore = ptzButton("btn_restore", this);
    u.btn_Refresh = ptzButton("btn_Refresh", this);
    for (QPushButton *b : {u.btn_AutoFocus, u.btn_restore, u.btn_Refresh})
        b->setFixedHeight(25);
    grid->addWidget(u.btn_AutoFocus, 3, 0, 1, 2);
    grid->addWidget(u.btn_restore, 4, 0, 1, 2);
    grid->addWidget(u.btn_Refresh, 5, 0, 1, 2);
    u.label_4 = ptzLabel("label_4", this);
    u.m_comboBoxAFMode = ptzCombo("m_comboBoxAFMode", this);
    u.label_5 = ptzLabel("label_5", this);
    u.m_comboBoxPowerMode = ptzCombo("m_comboBoxPowerMode", this);
    u.label_6 = ptzLabel("label_6", this);
    u.m_comboBoxTDNAF = ptzCombo("m_comboBoxTDNAF", this);
    grid->addWidget(u.label_4, 6, 0);
    grid->addWidget(u.m_comboBoxAFMode, 6, 1, 1, 2);
    grid->addWidget(u.label_5, 7, 0);
    grid->addWidget(u.m_comboBoxPowerMode, 7, 1, 1, 2);
    grid->addWidget(u.label_6, 8, 0);
    grid->addWidget(u.m_comboBoxTDNAF, 8, 1, 1, 2);
    column->addLayout(grid);

    u.PTZwidget = new QWidget(this);
    u.PTZwidget->setObjectName(QStringLiteral("ptzWidget"));
    u.PTZwidget->setMinimumWidth(240);
    auto *group = new QVBoxLayout(u.PTZwidget);
    u.m_labUtcProtocol = ptzLabel("m_labUtcProtocol", u.PTZwidget);
    u.m_ComUtcProtocol = ptzCombo("m_ComUtcProtocol", u.PTZwidget);
    ptzRow(group, {u.m_labUtcProtocol, u.m_ComUtcProtocol});
    u.label = ptzLabel("label", u.PTZwidget);
    u.m_preset_set = ptzImageButton("m_preset_set", u.PTZwidget);
    u.m_preset_delete = ptzImageButton("m_preset_delete", u.PTZwidget);
    u.m_preset_call = ptzImageButton("m_preset_call", u.PTZwidget);
    ptzRow(group, {u.label, u.m_preset_set, u.m_preset_delete, u.m_preset_call});
    u.label_7 = ptzLabel("label_7", u.PTZwidget);
    u.PTZ_Intervals = new QSpinBox(u.PTZwidget);
    u.PTZ_Intervals->setObjectName(QStringLiteral("PTZ_Intervals"));
    u.PTZ_Intervals->setMinimumSize(50, 25);
    u.label_8 = ptzLabel("label_8", u.PTZwidget);
    ptzRow(group, {u.label_7, u.PTZ_Intervals, u.label_8});
    u.label_2 = ptzLabel("label_2", u.PTZwidget);
    u.m_patrol_play = ptzImageButton("m_patrol_play", u.PTZwidget);
    u.m_patrol_stop = ptzImageButton("m_patrol_stop", u.PTZwidget);
    ptzRow(group, {u.label_2, u.m_patrol_play, u.m_patrol_stop});
    u.presettable = new QTableWidget(u.PTZwidget);
    u.presettable->setMinimumWidth(200);
    group->addWidget(u.presettable, 1);
    column->addWidget(u.PTZwidget, 1);
    column->addStretch(0);
}

bool PTZControlWidget::dovix() const
{
    return DeviceObjectServices::settings().editionFlag(EditionFlag::kDovix);
}

void PTZControlWidget::Init()
{
    Form &u = m_ui;
    if (!dovix()) {
        for (QWidget *w : std::initializer_list<QWidget *>{u.label_4, u.label_5, u.label_6, u.btn_restore,
                                                           u.m_comboBoxAFMode, u.m_comboBoxPowerMode,
                                                           u.m_comboBoxTDNAF})
            w->hide();
    }
    m_presetRows.clear();
    DeviceSettingsPort &s = DeviceObjectServices::settings();
    QColor background(245, 247, 248);
    if (s.editionFlag(EditionFlag::kFirstGrey))
        background = QColor(119, 119, 119);
    else if (s.editionFlag(EditionFlag::kSecondGrey))
        background = QColor(185, 185, 185);
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    setPalette(p);
    setAutoFillBackground(true);

    u.label->setText(LoadStringFromID(877));
    u.label_7->setText(LoadStringFromID(878));
    u.label_8->setText(LoadStringFromID(881));
    u.label_2->setText(LoadStringFromID(879));
    u.label_2->setObjectName(QStringLiteral("ptzWidget_label"));
    u.m_labUtcProtocol->setText(LoadStringFromID(1659));
    const std::pair<QPushButton *, int> lensTexts[] = {{u.btn_restore, 221}, {u.btn_AutoFocus, 1785},
                                                       {u.btn_Refresh, 1342}};
    for (const auto &t : lensTexts) {
        t.first->setText(LoadStringFromID(t.second));
        t.first->setToolTip(LoadStringFromID(t.second));
    }
    u.label_4->setText(QStringLiteral("AF Mode"));
    u.label_5->setText(QStringLiteral("Power Mode"));
    u.label_6->setText(QStringLiteral("TDN AF"));
    const std::pair<QWidget *, int> tips[] = {
        {u.m_preset_set, 241}, {u.m_preset_delete, 39}, {u.m_preset_call, 27}, {u.m_patrol_play, 261},
        {u.m_patrol_stop, 270}, {u.PTZZoomIn, 882},     {u.PTZZoomOut, 883},   {u.PTZFocusFar, 89},
        {u.PTZFocusNear, 90},  {u.PTZIRISClose, 16},    {u.PTZIRISOpen, 15}};
    for (const auto &t : tips)
        t.first->setToolTip(LoadStringFromID(t.second));

    u.PtzDisc->setBorderImage(ptzPng("preview/PTZ_disc"), 144);
    u.sliderminusButton->setIcon(QIcon(ptzPng("preview/Speed-")));
    u.sliderplusButton->setIcon(QIcon(ptzPng("preview/Speed+")));
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{u.sliderminusButton, u.sliderplusButton})
        b->setIconSize(QSize(24, 24));
    const std::pair<QPushButton *, const char *> icons[] = {
        {u.PTZZoomOut, "preview/-Btn"}, {u.PTZFocusNear, "preview/-Btn"}, {u.PTZIRISClose, "preview/-Btn"},
        {u.PTZZoomIn, "preview/+Btn"},  {u.PTZFocusFar, "preview/+Btn"},  {u.PTZIRISOpen, "preview/+Btn"},
        {u.PicZoomIn, "preview/Zoom"},  {u.PicFocus, "preview/Focus"},    {u.PicIRIS, "preview/Iris"}};
    for (const auto &i : icons) {
        i.first->setIcon(QIcon(ptzPng(i.second)));
        i.first->setIconSize(QSize(24, 24));
    }
    const std::tuple<SSPushButton *, const char *, int> strips[] = {
        {u.m_preset_set, "preview/Add", 20},
        {u.m_preset_delete, "Equipmentmanagement/delete", 20},
        {u.m_preset_call, "preview/action_forward", 48},
        {u.m_patrol_play, "preview/CruisePlay", 48},
        {u.m_patrol_stop, "preview/stop", 48}};
    for (const auto &s2 : strips)
        std::get<0>(s2)->setBorderImage(ptzPng(std::get<1>(s2)), 3, std::get<2>(s2), 6, 0);
    for (QPushButton *b : {u.PTZZoomOut, u.PTZZoomIn, u.PTZFocusNear, u.PTZFocusFar, u.PTZIRISClose, u.PTZIRISOpen,
                           u.btn_AutoFocus, u.btn_restore, u.btn_Refresh})
        b->setObjectName(QStringLiteral("tablebtn"));
    u.sliderminusButton->setObjectName(QStringLiteral("toolSlider"));
    u.sliderplusButton->setObjectName(QStringLiteral("toolSlider"));

    u.ptzhorizontalSlider->setRange(0, 100);
    u.ptzhorizontalSlider->setValue(50);
    u.ptzhorizontalSlider->installEventFilter(this);
    u.PTZ_Intervals->setRange(1, 255);
    u.PTZ_Intervals->setValue(3);

    const std::pair<BvXPComboBox *, QStringList> lists[] = {
        {u.m_comboBoxAFMode, {QStringLiteral("OFF"), QStringLiteral("MANUAL"), QStringLiteral("AUTO"), QStringLiteral("SEMI")}},
        {u.m_comboBoxPowerMode, {QStringLiteral("OFF"), QStringLiteral("SAVE POSI"), QStringLiteral("WIDE")}},
        {u.m_comboBoxTDNAF, {QStringLiteral("OFF"), QStringLiteral("ON")}}};
    for (const auto &l : lists) {
        for (int i = 0; i < l.second.size(); ++i)
            l.first->addItem(l.second.at(i), i);
        l.first->setCurrentIndex(l.second.size() - 1);
    }
    u.m_ComUtcProtocol->addItem(LoadStringFromID(1784), 0);
    u.m_ComUtcProtocol->hide();
    u.m_labUtcProtocol->hide();
    u.m_patrol_play->setEnabled(true);
    u.m_patrol_stop->setEnabled(false);
}

void PTZControlWidget::InintText()
{
    QTableWidget *t = m_ui.presettable;
    t->setObjectName(QStringLiteral("swiftWidget"));
    t->setColumnCount(3);
    t->setRowCount(kPresetRows);
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setFocusPolicy(Qt::NoFocus);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setColumnWidth(0, 30);
    t->setColumnWidth(1, 40);
    t->setColumnWidth(2, 115);
    t->setHorizontalHeaderLabels({LoadStringFromID(157), LoadStringFromID(1344), LoadStringFromID(268)});
    t->horizontalHeader()->setFont(QFont(QStringLiteral("Helvetica")));
    for (int r = 0; r < kPresetRows; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(c == 0 ? QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0')) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            t->setItem(r, c, item);
        }
    }
    t->setCurrentCell(0, 0);
    t->selectRow(0);
}

void PTZControlWidget::CreatConnect()
{
    Form &u = m_ui;
    connect(u.sliderminusButton, &QToolButton::clicked, this,
            [this] { m_ui.ptzhorizontalSlider->setValue(m_ui.ptzhorizontalSlider->value() - 1); });
    connect(u.sliderplusButton, &QToolButton::clicked, this,
            [this] { m_ui.ptzhorizontalSlider->setValue(m_ui.ptzhorizontalSlider->value() + 1); });
    connect(u.PtzDisc, &PTZPushButton::posPtzCurise, this, [this](int code, bool start, const QString &name) {
        if (m_utcMode) {
            if (start)
                emit setPtzUtcProtocol(code, m_ui.m_ComUtcProtocol->currentText());
            return;
        }
        const int speed = requestSpeed();
        if (speed >= 0)
            emit ptzNormalCtrl(code, start, speed, name);
    });
    const std::pair<QPushButton *, const char *> lens[] = {{u.btn_restore, "Ptz_Btn_Default"},
                                                           {u.btn_AutoFocus, "Ptz_Btn_AutoFocus"},
                                                           {u.btn_Refresh, "Ptz_Btn_Refresh"}};
    for (const auto &l : lens) {
        const QString name = QString::fromLatin1(l.second);
        connect(l.first, &QPushButton::clicked, this,
                [this, name] { emit ptzNormalCtrl(0, true, m_ui.ptzhorizontalSlider->value(), name); });
    }
    connect(u.m_preset_set, &QPushButton::clicked, this, &PTZControlWidget::presetSite);
    connect(u.m_preset_call, &QPushButton::clicked, this, &PTZControlWidget::presetCall);
    connect(u.m_preset_delete, &QPushButton::clicked, this, &PTZControlWidget::presetClear);
    connect(u.m_patrol_play, &QPushButton::clicked, this, &PTZControlWidget::CurisePlay);
    connect(u.m_patrol_stop, &QPushButton::clicked, this, &PTZControlWidget::CuriseStop);
    for (BvXPComboBox *c : {u.m_comboBoxAFMode, u.m_comboBoxPowerMode, u.m_comboBoxTDNAF})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PTZControlWidget::comboBoxSlot);
    connect(u.m_ComUtcProtocol, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PTZControlWidget::curProtocolChange);
    for (const PtzLensButton &b : kPtzLensButtons)
        (u.*b.member)->installEventFilter(this);
}

int PTZControlWidget::requestSpeed() const
{
    const int v = m_ui.ptzhorizontalSlider->value();
    return v >= 0 && v <= 100 ? v : -1;
}

int PTZControlWidget::rowDwell(int row) const
{
    const QTableWidgetItem *item = m_ui.presettable->item(row, 1);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

bool PTZControlWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_ctrlEnabled)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    const bool start = type == QEvent::MouseButtonPress;
    QSlider *slider = m_ui.ptzhorizontalSlider;
    if (watched == slider && !start && slider->width() > 0) {
        const int x = qRound(static_cast<QMouseEvent *>(event)->localPos().x());
        const int value = int(double(x) / slider->width() * (slider->maximum() - slider->minimum()) + slider->minimum());
        if (value != slider->value())
            slider->setValue(value);
    }
    const int speed = requestSpeed();
    if (speed < 0)
        return false;
    for (const PtzLensButton &b : kPtzLensButtons) {
        if (watched == m_ui.*b.member) {
            emit ptzNormalCtrl(b.code, start, speed, QString::fromLatin1(b.name));
            break;
        }
    }
    return false;
}

void PTZControlWidget::presetSite()
{
    const int speed = requestSpeed();
    const int row = m_ui.presettable->currentRow();
    if (speed < 0 || row < 0 || row == 32 || row == 33 || (row >= 91 && row <= 98))
        return;
    emit ptzPresetCtrlReq(row, 16, m_ui.PTZ_Intervals->value(), speed);
}

void PTZControlWidget::presetCall()
{
    const int speed = requestSpeed();
    const int row = m_ui.presettable->currentRow();
    if (speed < 0 || row < 0)
        return;
    emit ptzPresetCtrlReq(row, 18, rowDwell(row), speed);
}

void PTZControlWidget::presetClear()
{
    const int speed = requestSpeed();
    const int row = m_ui.presettable->currentRow();
    if (speed < 0 || row < 0)
        return;
    const QTableWidgetItem *set = m_ui.presettable->item(row, 2);
    if (!set || set->text().isEmpty())
        return;
    if (!confirmClear() || !confirmClear()(this))
        return;
    emit ptzPresetCtrlReq(row, 17, rowDwell(row), speed);
}

void PTZControlWidget::presetEditSuccess(int row)
{
    QTableWidgetItem *time = m_ui.presettable->item(row, 1);
    QTableWidgetItem *set = m_ui.presettable->item(row, 2);
    if (!time || !set || !time->text().isEmpty())
        return;
    const int interval = m_ui.PTZ_Intervals->value();
    time->setText(QStringLiteral("%1s").arg(interval));
    time->setData(Qt::UserRole, interval);
    set->setText(LoadStringFromID(202));
    if (std::find(m_presetRows.begin(), m_presetRows.end(), row) == m_presetRows.end())
        m_presetRows.push_back(row);
    std::sort(m_presetRows.begin(), m_presetRows.end());
}

void PTZControlWidget::presetDeleteSuccess(int row)
{
    QTableWidgetItem *time = m_ui.presettable->item(row, 1);
    QTableWidgetItem *set = m_ui.presettable->item(row, 2);
    if (!time || !set || set->text().isEmpty())
        return;
    time->setText(QString());
    set->setText(QString());
    const auto it = std::find(m_presetRows.begin(), m_presetRows.end(), row);
    if (it != m_presetRows.end())
        m_presetRows.erase(it);
}

void PTZControlWidget::SetAllCruise(QMap<int, int> presets)
{
    for (int r = 0; r < m_ui.presettable->rowCount(); ++r) {
        QTableWidgetItem *time = m_ui.presettable->item(r, 1);
        QTableWidgetItem *set = m_ui.presettable->item(r, 2);
        if (!time || !set)
            continue;
        const auto it = presets.constFind(r + 1);
        time->setText(it != presets.constEnd() ? QStringLiteral("%1s").arg(it.value()) : QString());
        set->setText(it != presets.constEnd() ? LoadStringFromID(202) : QString());
    }
}

void PTZControlWidget::clearAllCruise()
{
    const int speed = requestSpeed();
    if (speed < 0)
        return;
    const std::vector<int> rows = m_presetRows;
    for (int row : rows)
        emit ptzPresetCtrlReq(row, 17, rowDwell(row), speed);
}

void PTZControlWidget::CurisePlay()
{
    const int speed = requestSpeed();
    if (speed >= 0)
        emit ptzCruiseCtrl(rowDwell(0), true, speed);
}

void PTZControlWidget::CuriseStop()
{
    const int speed = requestSpeed();
    if (speed < 0)
        return;
    // The table keeps a current row from construction on; without one the first row stands in.
    const int row = std::max(0, m_ui.presettable->currentRow());
    emit ptzCruiseCtrl(rowDwell(row), false, speed);
}

void PTZControlWidget::startCruise(bool running)
{
    m_ui.m_patrol_play->setEnabled(!running);
    m_ui.m_patrol_stop->setEnabled(running);
}

void PTZControlWidget::setIpcMinInterval(bool isIpc)
{
    QSpinBox *s = m_ui.PTZ_Intervals;
    const int lo = isIpc ? 5 : 1;
    const int hi = isIpc ? 240 : 255;
    const int old = s->value();
    s->setRange(lo, hi);
    if (old < lo || old > hi)
        s->setValue(5);
    m_ui.label_8->setText(isIpc ? QStringLiteral("(5~240)S") : QStringLiteral("(1~255)S"));
}

void PTZControlWidget::applyLensMode(int af)
{
    setDisable(af == 0);
    if (af == 1)
        m_ui.m_comboBoxTDNAF->setEnabled(false);
}

void PTZControlWidget::setCHPTZ(QJsonObject obj)
{
    Form &u = m_ui;
    QWidget *const lensWidgets[] = {u.label_4, u.label_5, u.label_6, u.m_comboBoxAFMode, u.m_comboBoxPowerMode,
                                    u.m_comboBoxTDNAF};
    if (obj.isEmpty()) {
        for (QWidget *w : lensWidgets)
            w->hide();
        setDisable(false);
        return;
    }
    for (QWidget *w : lensWidgets)
        w->show();
    m_afModeKeys = obj.contains(QLatin1String("AFMode"));
    const int af = obj.value(QLatin1String(m_afModeKeys ? "AFMode" : "FocusMode")).toInt();
    const int power = obj.value(QLatin1String("PowerMode")).toInt();
    const int tdn = obj.value(QLatin1String(m_afModeKeys ? "TDNAFSwitch" : "TDNAF")).toInt();
    const std::pair<BvXPComboBox *, int> values[] = {{u.m_comboBoxAFMode, af}, {u.m_comboBoxPowerMode, power},
                                                     {u.m_comboBoxTDNAF, tdn}};
    for (const auto &v : values) {
        const bool blocked = v.first->blockSignals(true);
        v.first->setCurrentIndex(v.second);
        v.first->blockSignals(blocked);
    }
    applyLensMode(af);
}

void PTZControlWidget::comboBoxSlot(int)
{
    const int af = m_ui.m_comboBoxAFMode->currentIndex();
    const int power = m_ui.m_comboBoxPowerMode->currentIndex();
    const int tdn = m_ui.m_comboBoxTDNAF->currentIndex();
    applyLensMode(af);
    if (m_afModeKeys) {
        const QJsonObject o{{"AFMode", af}, {"PowerMode", power}, {"TDNAFSwitch", tdn}};
        emit setPTZconSig(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
    } else {
        emit setPTZJsonData(af, power, tdn);
    }
}

void PTZControlWidget::setAFDisable(bool disabled)
{
    m_ui.m_comboBoxAFMode->setEnabled(!disabled);
}

void PTZControlWidget::setDisable(bool disabled)
{
    m_ctrlEnabled = !disabled;
    const Form &u = m_ui;
    QWidget *const widgets[] = {u.PtzDisc,      u.label,         u.label_7,          u.label_8,
                                u.label_4,      u.label_5,       u.label_6,          u.sliderminusButton,
                                u.sliderplusButton, u.ptzhorizontalSlider, u.PTZwidget, u.PTZZoomOut,
                                u.PTZZoomIn,    u.PTZFocusNear,  u.PTZFocusFar,      u.PTZIRISClose,
                                u.PTZIRISOpen,  u.btn_AutoFocus, u.btn_restore,      u.btn_Refresh,
                                u.m_comboBoxPowerMode, u.m_comboBoxTDNAF};
    for (QWidget *w : widgets)
        w->setEnabled(!disabled);
}

void PTZControlWidget::hideTabWiget()
{
    m_ui.PTZwidget->hide();
}

void PTZControlWidget::setModeHide(bool shown)
{
    const Form &u = m_ui;
    QWidget *const widgets[] = {u.PtzDisc,      u.PTZwidget,    u.ptzhorizontalSlider, u.sliderminusButton,
                                u.sliderplusButton, u.btn_restore, u.btn_AutoFocus,  u.btn_Refresh,
                                u.PTZZoomOut,   u.PicZoomIn,    u.PTZZoomIn,         u.PTZFocusNear,
                                u.PicFocus,     u.PTZFocusFar,  u.PTZIRISClose,      u.PicIRIS,
                                u.PTZIRISOpen};
    for (QWidget *w : widgets)
        w->setVisible(shown);
    if (dovix()) {
        for (QWidget *w : std::initializer_list<QWidget *>{u.label_4, u.label_5, u.label_6, u.m_comboBoxAFMode,
                                                           u.m_comboBoxPowerMode, u.m_comboBoxTDNAF})
            w->setVisible(shown);
    }
}

void PTZControlWidget::setUtcHide(bool shown)
{
    m_ui.m_ComUtcProtocol->setVisible(shown);
    m_ui.m_labUtcProtocol->setVisible(shown);
}

void PTZControlWidget::analyPTZData(QJsonObject data)
{
    setModeHide(false);
    setDisable(false);
    Form &u = m_ui;
    if (ptzPresent(data, "ptz_direction_control"))
        u.PtzDisc->show();
    if (ptzPresent(data, "btn_default"))
        u.btn_restore->show();
    if (ptzPresent(data, "btn_autofocus"))
        u.btn_AutoFocus->show();
    if (ptzPresent(data, "btn_refresh"))
        u.btn_Refresh->show();
    const std::pair<const char *, std::array<QWidget *, 3>> rows[] = {
        {"zoom_minus_add", {u.PTZZoomOut, u.PicZoomIn, u.PTZZoomIn}},
        {"focus_minus_add", {u.PTZFocusNear, u.PicFocus, u.PTZFocusFar}},
        {"iris_minus_add", {u.PTZIRISClose, u.PicIRIS, u.PTZIRISOpen}}};
    for (const auto &r : rows) {
        if (ptzPresent(data, r.first)) {
            for (QWidget *w : r.second)
                w->show();
        }
    }
    if (ptzPresent(data, "speed")) {
        const QJsonObject speed = data.value(QLatin1String("speed")).toObject();
        u.sliderminusButton->show();
        u.sliderplusButton->show();
        u.ptzhorizontalSlider->show();
        u.ptzhorizontalSlider->setRange(speed.value(QLatin1String("min")).toInt(),
                                        speed.value(QLatin1String("max")).toInt());
    }
    if (ptzPresent(data, "preset_point"))
        u.PTZwidget->show();
    if (ptzPresent(data, "utc_protocol")) {
        setUtcHide(true);
        const QJsonArray items = data.value(QLatin1String("utc_protocol")).toObject().value(QLatin1String("items")).toArray();
        u.m_ComUtcProtocol->clear();
        u.m_ComUtcProtocol->addItem(QStringLiteral("Null"), 0);
        int n = 1;
        for (const QJsonValue &v : items) {
            if (v.isString())
                u.m_ComUtcProtocol->addItem(v.toString(), n++);
        }
    }
}

void PTZControlWidget::curProtocolChange(int index)
{
    m_utcMode = index > 0;
    m_ui.PtzDisc->setBorderImage(ptzPng(m_utcMode ? "preview/Ptz_discUtc" : "preview/PTZ_disc"), 144);
}
