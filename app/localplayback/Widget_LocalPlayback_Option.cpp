/*
 * Builds a pop-up panel of search choices and turns the state of its widgets into values for a
 * search. The constructor creates the boxes from one table, fills in texts, colours and defaults,
 * and connects the signals last. From then on CheckAll pushes the state of the All box down to the
 * single boxes, and UpdateCheckBox works out All's state from them. The getters read the widgets
 * at the moment of the call, so no stored filter has to be kept up to date.
 */
#include "localplayback/Widget_LocalPlayback_Option.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "widgets/filters/SearchOptionParts.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"
#include "widgets/switches/BvSwitchControl.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

struct LocalOptionBox
{
    const char *name;
    int row;
    int text;  // 0: none
    QRgb colour;
    // Needed because 0 is a colour value too: a QColor made from it is a valid black, while a box
    // without colour must get an invalid QColor.
    bool hasColour;
};

// Indexed by Box, so the entries must keep the order of that enum; the grid row may differ from
// the index. PIR is entry 6 but sits in row 7.
const LocalOptionBox kLocalBoxes[Widget_LocalPlayback_Option::BoxCount] = {
    {"m_pChkAllWidget", 0, 14, qRgb(16, 170, 16), true},
    {"m_pChkNormalWidget", 1, 159, qRgb(0, 255, 0), true},
    {"m_pChkManualWidget", 2, 133, qRgb(0, 255, 0), true},
    {"m_pChkAlarmWidget", 3, 0, 0, false},
    {"m_pChkIOWidget", 4, 114, qRgb(0, 102, 178), true},
    {"m_pChkMotionWidget", 5, 146, qRgb(255, 255, 0), true},
    {"m_pChkPIRWidget", 7, 189, qRgb(158, 51, 255), true},
    {"m_pChkPIDWidget", 8, 186, qRgb(50, 160, 225), true},
    {"m_pChkLCDWidget", 9, 120, qRgb(50, 160, 225), true},
    {"m_pChkPDWidget", 10, 179, qRgb(50, 160, 225), true},
    {"m_pChkSODWidget", 11, 250, qRgb(50, 160, 225), true},
    {"m_pChkFDWidget", 12, 83, qRgb(50, 160, 225), true},
    {"m_pChkCCWidget", 13, 33, qRgb(50, 160, 225), true},
};

}  // namespace

Widget_LocalPlayback_Option::Widget_LocalPlayback_Option(QWidget *) : QFrame(nullptr)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_Option"));
    resize(260, 456);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    m_pMain = new QRadioButton(this);
    m_pMain->setObjectName(QStringLiteral("m_pCbMainStreamType"));
    m_pSub = new QRadioButton(this);
    m_pSub->setObjectName(QStringLiteral("m_pCbSubStreamType"));
    h->addWidget(m_pMain);
    h->addWidget(m_pSub);
    v->addLayout(h);
    m_pGroup = new QGroupBox(this);
    m_pGroup->setObjectName(QStringLiteral("m_pSearchConfigGroupBox"));
    auto *grid = new QGridLayout(m_pGroup);
    grid->setSpacing(2);
    grid->setContentsMargins(3, 5, 3, 3);
    for (int i = 0; i < BoxCount; ++i) {
        auto *b = new Widget_Playback_CheckBox(m_pGroup);
        b->setObjectName(QLatin1String(kLocalBoxes[i].name));
        b->setMinimumHeight(22);
        grid->addWidget(b, kLocalBoxes[i].row, 0);
        m_boxes[size_t(i)] = b;
    }
    v->addWidget(m_pGroup);
    auto *times = new QGridLayout;
    auto *beginLab = new QLabel(LoadStringFromID(798), this);
    m_pBegin = newSearchTimeEdit(this, "m_pEditBeginTime", QTime(0, 0, 0));
    auto *endLab = new QLabel(LoadStringFromID(799), this);
    m_pEnd = newSearchTimeEdit(this, "m_pEditEndTime", QTime(23, 59, 59));
    times->addWidget(beginLab, 0, 0);
    times->addWidget(m_pBegin, 0, 1);
    times->addWidget(endLab, 1, 0);
    times->addWidget(m_pEnd, 1, 1);
    v->addLayout(times);
    auto *h2 = new QHBoxLayout;
    m_pSyncLab = new QLabel(LoadStringFromID(842), this);
    m_pSyncLab->setObjectName(QStringLiteral("m_SynchronousLab"));
    m_pSync = new BvSwitchControl(this);
    m_pSync->setObjectName(QStringLiteral("m_pSynchronous"));
    h2->addWidget(m_pSyncLab);
    h2->addWidget(m_pSync);
    v->addLayout(h2);
    v->addStretch(1);
    setWindowFlags(Qt::Popup);

    m_pMain->setText(LoadStringFromID(839));
    m_pSub->setText(LoadStringFromID(840));
    m_pGroup->setTitle(LoadStringFromID(841));
    // The style sheet gives this name its background.
    m_pGroup->setObjectName(QStringLiteral("Widget_Playback_SearchConfig_"));
    for (int i = 0; i < BoxCount; ++i) {
        const LocalOptionBox &s = kLocalBoxes[i];
        m_boxes[size_t(i)]->OnInitDlg(s.text ? LoadStringFromID(s.text) : QString(),
                                      s.hasColour ? QColor(s.colour) : QColor(), i == All);
    }
    m_pSync->setImage(ResFun::GetPngResUrlByName(QStringLiteral("common/switch_off"), true, QStringLiteral("svg")),
                      ResFun::GetPngResUrlByName(QStringLiteral("common/switch_on"), true, QStringLiteral("svg")));
    m_pSync->setChecked(false, false);
    // Both radio buttons have the panel as parent, so Qt makes them exclusive. Without a settings
    // object the main stream is chosen.
    const BvAppSettings *settings = BvAppSettings::instance();
    (settings && settings->isEdition(EditionFlag::kTarvo) ? m_pSub : m_pMain)->setChecked(true);
    m_boxes[Alarm]->hide();
    for (Widget_Playback_CheckBox *b : m_boxes)
        b->setChecked(true);
    // PID, LCD, PD, FD and CC are left out, so checking or clearing them does not change what
    // UpdateCheckBox works out for All.
    m_allState = {m_boxes[Normal], m_boxes[IO], m_boxes[Motion], m_boxes[Manual], m_boxes[PIR], m_boxes[SOD]};
    // Hidden: getStreamType answers "main stream" whatever the edition chose.
    m_pMain->hide();
    m_pSub->hide();
    m_pSyncLab->hide();
    m_pSync->hide();

    // Connected after the defaults are set, so filling the boxes above runs neither CheckAll nor
    // UpdateCheckBox.
    connect(m_boxes[All], &Widget_Playback_CheckBox::checkAll, this, &Widget_LocalPlayback_Option::CheckAll);
    for (int i = All + 1; i < BoxCount; ++i)
        if (i != Alarm)
            connect(m_boxes[size_t(i)], &Widget_Playback_CheckBox::checked, this, &Widget_LocalPlayback_Option::UpdateCheckBox);
    connect(m_pSync, &BvSwitchControl::checkedChanged, this, &Widget_LocalPlayback_Option::changeRemotePlayBackWay);
}

// Alarm is skipped: it is hidden, is not connected to UpdateCheckBox, and keeps the check the
// constructor gave it.
void Widget_LocalPlayback_Option::CheckAll(bool on)
{
    for (int i = All + 1; i < BoxCount; ++i)
        if (i != Alarm)
            m_boxes[size_t(i)]->setChecked(on);
}

void Widget_LocalPlayback_Option::UpdateCheckBox(bool)
{
    const Qt::CheckState state = allBoxState(m_allState);
    // Unblocked, a change of All could emit checkAll, and CheckAll would overwrite the single
    // boxes the user has just set. The earlier blocking state is put back afterwards, in case a
    // caller had already blocked the box.
    const bool blocked = m_boxes[All]->blockSignals(true);
    m_boxes[All]->setCheckedStatus(state);
    m_boxes[All]->blockSignals(blocked);
}

// The codes follow the order of the table below, not of Box. With everything checked the list is
// 400, 100, 200, 1, 0, 2, 8, 5, 6, 7, 10, 11, 12; with Normal and PIR checked and All only partly,
// it is 100, 2, 8. The hidden Alarm box has no row and adds nothing.
QList<quint64> Widget_LocalPlayback_Option::getRecordType() const
{
    QList<quint64> codes;
    if (m_boxes[All]->checkState() == Qt::Checked)
        codes << 400;
    const struct { Box box; std::initializer_list<quint64> codes; } table[] = {
        {Normal, {100}}, {Manual, {200}}, {IO, {1}}, {Motion, {0}}, {PIR, {2, 8}}, {PID, {5}},
        {LCD, {6}},      {SOD, {7}},      {PD, {10}}, {FD, {11}},   {CC, {12}},
    };
    for (const auto &row : table)
        if (m_boxes[size_t(row.box)]->isChecked())
            for (quint64 c : row.codes)
                codes << c;
    return codes;
}

QString Widget_LocalPlayback_Option::getStreamType(bool allowSub) const
{
    return !m_pSub->isHidden() && allowSub && m_pSub->isChecked() ? QStringLiteral("sub stream") : QStringLiteral("main stream");
}

QString Widget_LocalPlayback_Option::getStartTime() const { return m_pBegin->time().toString(QStringLiteral("hh:mm:ss")); }

QString Widget_LocalPlayback_Option::getEndTime() const { return m_pEnd->time().toString(QStringLiteral("hh:mm:ss")); }

void Widget_LocalPlayback_Option::setRemotePlayWay(bool on) { m_pSync->setChecked(on, false); }

void Widget_LocalPlayback_Option::setRemoteEnable(bool on) { m_pSync->setEnabled(on); }

void Widget_LocalPlayback_Option::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt's own closing, and with it a delete-on-close, so the hiding has
    // to be done here.
    event->ignore();
    hide();
}
