/*
 * Builds the face detection form in code and carries each channel's settings between the device's
 * JSON, the stored value map and the controls. Replies are read into a range map and a value map;
 * updateFDInterface then picks a channel and fills the controls for the settings its range entry
 * names. Edits live only in the controls until saveFDChannelConfig writes them into the value map,
 * on Save or on a channel switch, and getJsonObject builds the outgoing object from stored values.
 * Device words are shown as translated texts and turned back on saving, so both directions depend
 * on the same word table.
 */
#include "aisetup/bvSetupFDWidget.h"

#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Device words of the face detection settings and the texts shown for them, in the order a shown
// text is turned back into its word.
const struct
{
    // The order matters: faceWord stops at the entry with text 1622, so a new mode word has to
    // stand before Rect. Placed after it, the word would be shown translated but saved as its
    // display text.
    const char *word;
    int text;
} kFaceWords[] = {{"RealTimeMode", 1614}, {"OptimalMode", 1615}, {"IntervalMode", 1616}, {"Unlimited", 1617},
                  {"FrontalView", 1618},  {"MultiiView", 1619},  {"Customize", 1061},    {"StaticMode", 1620},
                  {"MotionMode", 1621},   {"Rect", 1622},        {"Line", 1623},         {"FullScreen", 1624}};

// A word the table lacks comes back unchanged, so it still gets an entry in its list, and faceWord
// hands the same text back on saving.
QString faceText(const QString &word)
{
    for (const auto &w : kFaceWords)
        if (word == QLatin1String(w.word))
            return LoadStringFromID(w.text);
    return word;
}

// The settings' words (snapshot, apply and detection modes); rule words have their own.
QString faceWord(const QString &text)
{
    // Entries from Rect onwards are left out of the search: the text of 1616 gives IntervalMode,
    // while the text of 1623 reaches the end and is returned as it is. saveFDChannelConfig turns
    // those rule texts back itself.
    for (const auto &w : kFaceWords) {
        if (w.text == 1622)
            break;
        if (text == LoadStringFromID(w.text))
            return QLatin1String(w.word);
    }
    return text;
}

// QLatin1String makes this a comparison of characters; the literals' addresses play no part.
bool isOneOf(const QString &key, std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

// These three lists fix the type of each plain setting in both directions, since analysisFDData
// and getJsonObject test the same ones: snap_num stays text, picture_quality a number. A new
// setting has to join one of them, or both converters return no value for it.
const std::initializer_list<const char *> kFaceTexts = {"snap_mode", "snap_num", "apply_mode", "detection_mode"};
const std::initializer_list<const char *> kFaceNumbers = {"snap_frequency", "min_pixel", "max_pixel", "roll_range",
                                                           "pitch_range", "yaw_range", "picture_quality"};
const std::initializer_list<const char *> kFaceSwitches = {"switch", "face_enhance", "face_attribute", "iva_lines"};

// Fills a combo box with the descriptor's items, shown translated, on the last item equal to
// the value (the first when none is).
void fillList(BvXPComboBox *box, const QJsonObject &descriptor, const QString &value, bool translate = true)
{
    // The box is refilled for every channel shown, and addItem appends, so the previous channel's
    // items have to go first.
    box->clear();
    int pick = 0;
    const QJsonArray items = descriptor.value(QStringLiteral("items")).toArray();
    // The value is compared with the device word, not with the shown text. With the items
    // RealTimeMode, OptimalMode, IntervalMode and the value IntervalMode, pick ends at 2. A value
    // outside the list leaves pick at 0, and a later save then stores that first word.
    for (int i = 0; i < items.size(); ++i) {
        const QString word = items.at(i).toString();
        box->addItem(translate ? faceText(word) : word);
        if (word == value)
            pick = i;
    }
    // Setting the index in code does not emit activated, so the slots wired to a user's pick stay
    // silent here; a caller that needs their effect has to call them itself, as updateFDInterface
    // does.
    box->setCurrentIndex(items.isEmpty() ? -1 : pick);
}

}  // namespace

// The value-initialised Ui starts with null pointers. The order of the three steps is fixed:
// buildForm creates the widgets that init labels and createConnect wires.
bvSetupFDWidget::bvSetupFDWidget(QWidget *parent) : BvRulePage(parent), ui(std::make_unique<Ui>())
{
    buildForm();
    init();
    createConnect();
}

// Frees the struct of pointers, not the widgets; those go with the page, which becomes their
// parent through its layout.
bvSetupFDWidget::~bvSetupFDWidget() = default;

// The row numbers used here are repeated as literals in updateFDInterface, ChangeFDmodel,
// ChangeFDContorl and rKindChange, so a row moved here has to be moved there as well.
void bvSetupFDWidget::buildForm()
{
    Ui &f = *ui;
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(25);
    grid->setVerticalSpacing(20);
    // With spacer set, the controls share a line ending in a stretching spacer, which is
    // remembered under its row number so that showRow can collapse it. Without it only the first
    // control is placed; rows 1 to 4 go this way and have no entry in rowSpacers.
    auto row = [&](int r, QLabel *l, std::initializer_list<QWidget *> controls, bool spacer) {
        grid->addWidget(l, r, 0);
        if (!spacer) {
            grid->addWidget(*controls.begin(), r, 1, Qt::AlignLeft);
            return;
        }
        auto *line = new QHBoxLayout;
        for (QWidget *c : controls)
            line->addWidget(c);
        auto *s = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        line->addItem(s);
        f.rowSpacers.insert(r, s);
        grid->addLayout(line, r, 1);
    };
    f.m_LabFDchannel = formLabel("m_LabFDchannel");
    f.m_CombFDchannel = formCombo("m_CombFDchannel");
    row(0, f.m_LabFDchannel, {f.m_CombFDchannel}, true);
    // The table holds the addresses of the Ui pointers, so the loop below can both create the
    // widgets and store them in their fields.
    const struct
    {
        int row;
        const char *label, *control;
        QLabel **l;
        BvAlarmConfigBtn **b;
    } switches[] = {{1, "m_LabFDenable", "m_BtnFDenable", &f.m_LabFDenable, &f.m_BtnFDenable},
                    {2, "m_LabFDdynamic", "m_BtnFDdynamic", &f.m_LabFDdynamic, &f.m_BtnFDdynamic},
                    {3, "m_LabFDenhance", "m_BtnFDenhance", &f.m_LabFDenhance, &f.m_BtnFDenhance},
                    {4, "m_LabFDattribute", "m_BtnFDattribute", &f.m_LabFDattribute, &f.m_BtnFDattribute}};
    for (const auto &s : switches) {
        *s.l = formLabel(s.label);
        *s.b = formSwitch(s.control);
        row(s.row, *s.l, {*s.b}, false);
    }
    auto comboRow = [&](int r, const char *label, const char *combo, QLabel **l, BvXPComboBox **c) {
        *l = formLabel(label);
        *c = formCombo(combo);
        row(r, *l, {*c}, true);
    };
    comboRow(5, "m_LabFDsnapMode", "m_CombFDsnapMode", &f.m_LabFDsnapMode, &f.m_CombFDsnapMode);
    comboRow(6, "m_LabFDapplyMode", "m_CombFDapplyMode", &f.m_LabFDapplyMode, &f.m_CombFDapplyMode);
    comboRow(7, "m_LabFDsnapNum", "m_CombFDsnapNum", &f.m_LabFDsnapNum, &f.m_CombFDsnapNum);
    // The hint label stands to the right of its spin box; updateFDInterface later passes the two
    // together to fillRange with the setting's descriptor.
    auto spinRow = [&](int r, const char *label, const char *spin, const char *hint, QLabel **l, QSpinBox **s, QLabel **h) {
        *l = formLabel(label);
        *s = formSpin(spin);
        *h = formLabel(hint);
        row(r, *l, {*s, *h}, true);
    };
    spinRow(8, "m_LabFDsnapFrequency", "m_SpinbFDsnapFrequency", "m_LabFDsnapFrequencyRange", &f.m_LabFDsnapFrequency,
            &f.m_SpinbFDsnapFrequency, &f.m_LabFDsnapFrequencyRange);
    spinRow(9, "m_LabFDrollRange", "m_SpinbFDrollRange", "m_LabFDrollRangerange", &f.m_LabFDrollRange, &f.m_SpinbFDrollRange,
            &f.m_LabFDrollRangerange);
    spinRow(10, "m_LabFDpitchRange", "m_SpinbFDpitchRange", "m_LabFDpitchRangerange", &f.m_LabFDpitchRange,
            &f.m_SpinbFDpitchRange, &f.m_LabFDpitchRangerange);
    spinRow(11, "m_LabFDyawRange", "m_SpinbFDyawRange", "m_LabFDyawRangerange", &f.m_LabFDyawRange, &f.m_SpinbFDyawRange,
            &f.m_LabFDyawRangerange);
    spinRow(12, "m_LabFDpictureQuality", "m_SpinbFDpictureQuality", "m_LabFDpictureQualityRange", &f.m_LabFDpictureQuality,
            &f.m_SpinbFDpictureQuality, &f.m_LabFDpictureQualityRange);
    spinRow(13, "m_LabFDminPixel", "m_SpinbFDminPixel", "m_LabFDminPixelRange", &f.m_LabFDminPixel, &f.m_SpinbFDminPixel,
            &f.m_LabFDminPixelRange);
    spinRow(14, "m_LabFDmaxPixel", "m_SpinbFDmaxPixel", "m_LabFDmaxPixelRange", &f.m_LabFDmaxPixel, &f.m_SpinbFDmaxPixel,
            &f.m_LabFDmaxPixelRange);
    // A QSpinBox clips setValue to its range, so the maximum has to be raised before the value is
    // set. The starting pair 0 and 999999 also meets the rule in saveFDChannelConfig that the
    // minimum is below the maximum.
    f.m_SpinbFDminPixel->setMaximum(999999);
    f.m_SpinbFDminPixel->setValue(0);
    f.m_SpinbFDmaxPixel->setMaximum(999999);
    f.m_SpinbFDmaxPixel->setValue(999999);
    comboRow(15, "m_LabFDdetectionMode", "m_CombFDdetectionMode", &f.m_LabFDdetectionMode, &f.m_CombFDdetectionMode);
    comboRow(16, "m_LabFDruleKind", "m_CombFDruleKind", &f.m_LabFDruleKind, &f.m_CombFDruleKind);
    comboRow(17, "m_LabFDdetectionRange", "m_CombFDdetectionRange", &f.m_LabFDdetectionRange, &f.m_CombFDdetectionRange);
    comboRow(18, "m_LabFDruleType", "m_CombFDruleType", &f.m_LabFDruleType, &f.m_CombFDruleType);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(20, 15, 0, 20);
    column->addLayout(grid);
    // The hint has a line of its own below the grid, so it can be shown while the rows are hidden,
    // as on a timeout.
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(0, 10, 0, 10);
    f.m_LabFDResHint = formLabel("m_LabFDResHint");
    hintRow->addWidget(f.m_LabFDResHint);
    f.hintSpacer = new QSpacerItem(198, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hintRow->addItem(f.hintSpacer);
    column->addLayout(hintRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 10, 0, 0);
    f.m_BtnFDsave = formButton("m_BtnFDsave", QSize(60, 25));
    f.m_BtnFDrefresh = formButton("m_BtnFDrefresh", QSize(60, 25));
    f.m_BtnFDfrontalDefault = formButton("m_BtnFDfrontalDefault", QSize(60, 25));
    f.m_BtnFDmultiDefault = formButton("m_BtnFDmultiDefault", QSize(60, 25));
    for (QPushButton *b : {f.m_BtnFDsave, f.m_BtnFDrefresh, f.m_BtnFDfrontalDefault, f.m_BtnFDmultiDefault})
        buttons->addWidget(b);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();
    // Built on this, it becomes the page's own layout, the one showRow invalidates. The stretch
    // after the column keeps the form at the left edge.
    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout"));
    page->setSpacing(30);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(column);
    page->addStretch(1);
}

void bvSetupFDWidget::init()
{
    initFrame();
    const Ui &f = *ui;
    setTexts({{f.m_LabFDchannel, 1572},       {f.m_LabFDenable, 75},          {f.m_LabFDdynamic, 1594},
              {f.m_LabFDenhance, 1595},       {f.m_LabFDattribute, 1596},     {f.m_LabFDsnapMode, 1597},
              {f.m_LabFDapplyMode, 1598},     {f.m_LabFDsnapNum, 1599},       {f.m_LabFDsnapFrequency, 1600},
              {f.m_LabFDrollRange, 1606},     {f.m_LabFDpitchRange, 1607},    {f.m_LabFDyawRange, 1608},
              {f.m_LabFDpictureQuality, 1609}, {f.m_LabFDminPixel, 1601},     {f.m_LabFDmaxPixel, 1602},
              {f.m_LabFDdetectionMode, 1603}, {f.m_LabFDruleKind, 1604},      {f.m_LabFDdetectionRange, 1605},
              {f.m_LabFDruleType, 1610},      {f.m_BtnFDsave, 224},           {f.m_BtnFDrefresh, 1342},
              {f.m_BtnFDfrontalDefault, 1611}, {f.m_BtnFDmultiDefault, 1612}});
    f.m_LabFDResHint->hide();
    // Without tracking, Qt delivers move events only while a button is held, and a zone's next
    // corner could not follow the mouse between clicks.
    setMouseTracking(true);
}

void bvSetupFDWidget::createConnect()
{
    const Ui &f = *ui;
    // Uses activated, which fires on a user's choice only, so filling a box never runs a slot
    // halfway through updateFDInterface. The index is turned into the item's text because the
    // slots compare texts.
    auto onPick = [this](BvXPComboBox *box, auto slot) {
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this, box, slot](int i) { (this->*slot)(box->itemText(i)); });
    };
    // The switch button locks or frees the other settings at once; its state is stored only by the
    // next save.
    connect(f.m_BtnFDenable, &BvAlarmConfigBtn::statusChange, this, &bvSetupFDWidget::setBtnstatus);
    onPick(f.m_CombFDsnapMode, &bvSetupFDWidget::ChangeFDmodel);
    onPick(f.m_CombFDapplyMode, &bvSetupFDWidget::ChangeFDContorl);
    onPick(f.m_CombFDchannel, &bvSetupFDWidget::currentFDChannelChange);
    onPick(f.m_CombFDruleKind, &bvSetupFDWidget::rKindChange);
    // These two choices alter no row, so a repaint is enough.
    for (BvXPComboBox *box : {f.m_CombFDruleType, f.m_CombFDdetectionRange})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] { update(); });
    // Presets only the controls; the value map is untouched until a save. A spin box whose range
    // is narrower than the preset ends at its own limit.
    connect(f.m_BtnFDfrontalDefault, &QPushButton::clicked, this, [this] {
        ui->m_SpinbFDpictureQuality->setValue(100);
        ui->m_SpinbFDpitchRange->setValue(30);
        ui->m_SpinbFDrollRange->setValue(30);
        ui->m_SpinbFDyawRange->setValue(45);
    });
    // The same four settings as the frontal preset, with all three angles at 180 instead of 30, 30
    // and 45.
    connect(f.m_BtnFDmultiDefault, &QPushButton::clicked, this, [this] {
        ui->m_SpinbFDpictureQuality->setValue(100);
        for (QSpinBox *s : {ui->m_SpinbFDpitchRange, ui->m_SpinbFDrollRange, ui->m_SpinbFDyawRange})
            s->setValue(180);
    });
    // The value map is updated before savaFDRrq goes out, so a receiver that calls getJsonObject
    // gets the edits. When the save returns false, no signal is sent.
    connect(f.m_BtnFDsave, &QPushButton::clicked, this, [this] {
        const QString shown = ui->m_CombFDchannel->currentText();
        if (!shown.isEmpty() && saveFDChannelConfig(shown))
            emit savaFDRrq();
    });
    connect(f.m_BtnFDrefresh, &QPushButton::clicked, this, &bvSetupFDWidget::refreshFDReq);
}

void bvSetupFDWidget::setPixmap(const QPixmap &picture)
{
    takePicture(picture, nullptr);
}

void bvSetupFDWidget::analysisFDRange(const QJsonObject &reply)
{
    readRange(reply, nullptr, true);  // a channel the device cannot serve is not offered at all
}

// The converter gives each known key its fixed type and returns nullopt for any other key.
void bvSetupFDWidget::analysisFDData(const QJsonObject &reply)
{
    readValues(reply, [](const QString &k, const QJsonValue &v) -> std::optional<QVariant> {
        if (isOneOf(k, kFaceTexts))
            return v.toString();
        if (isOneOf(k, kFaceNumbers))
            return v.toInt();
        if (isOneOf(k, kFaceSwitches))
            return v.toBool();
        // One rule per channel is kept: the object under rule_number1 is lifted out and stored
        // directly, so the rest of the page reads rule_kind or rule_type without that extra level.
        if (k == QLatin1String("rule_info"))
            return v.toObject().value(QStringLiteral("rule_number1")).toObject();
        return std::nullopt;
    });
}

void bvSetupFDWidget::hideWidget()
{
    Ui &f = *ui;
    hideForm(nullptr, f.rowSpacers, f.hintSpacer);
}

// Collapses or restores the stretch of one grid row; the row's widgets are shown or hidden by the
// caller. A row without a spacer, such as 1 to 4, yields null from the map and is skipped.
void bvSetupFDWidget::showRow(int row, bool on)
{
    if (QSpacerItem *s = ui->rowSpacers.value(row))
        s->changeSize(0, 0, on ? QSizePolicy::Expanding : QSizePolicy::Fixed, on ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // A spacer already in a layout takes its changed size only after the layout is invalidated.
    if (layout())
        layout()->invalidate();
}

// Rebuilds the form for one channel from nothing: all is hidden first, then each setting found in
// the channel's range entry is filled and brought back. Controls are overwritten without being
// saved, so edits worth keeping have to be stored before the call.
void bvSetupFDWidget::updateFDInterface(const QString &name)
{
    Ui &f = *ui;
    hideWidget();
    // With no channel to offer, the form stays hidden but for a hint and the refresh button, so
    // the user can ask again. The drawing state is left alone and channelChange is not emitted.
    if (m_rangeMap.isEmpty()) {
        showHint(f.m_LabFDResHint, f.hintSpacer, 1147);
        f.m_BtnFDrefresh->show();
        return;
    }
    // Selection and drawing flags describe the rule of the channel shown before, so they are
    // cleared before the new one is drawn.
    m_bRectSelected = m_bRectDone = m_bLineSelected = m_bLineDone = false;
    m_rectSelectBox = m_lineSelectBox = QRect();
    // A zone being placed ends with the channel it was placed on: with the mouse tracked, its
    // next corner would otherwise follow the mouse into the shown channel's own zone.
    m_nEditMode = -1;
    m_nPointCount = 0;
    m_bDrawing = false;
    m_pixmap = placeholder();
    chooseChannel(name);
    // m_curChannel is read from here on, so the channel has to be chosen before the entries are
    // fetched. A channel without an entry gives an empty one, and the loop below then shows no
    // setting.
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    const ValueEntry value = m_valueMap.value(m_curChannel);

    f.m_LabFDchannel->show();
    showRow(0, true);
    f.m_CombFDchannel->clear();
    f.m_CombFDchannel->addItems(m_rangeMap.keys());
    // findText returns -1 for a name not in the list; qMax turns that into 0, the first channel.
    f.m_CombFDchannel->setCurrentIndex(qMax(0, f.m_CombFDchannel->findText(m_curChannel, Qt::MatchExactly)));
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombFDchannel, f.m_BtnFDsave, f.m_BtnFDrefresh})
        w->show();

    // Angles, quality and frequency carry row 0 because their visibility depends on the apply or
    // snapshot mode. The pixel limits carry their grid rows, 13 and 14, and are shown as soon as
    // they are filled.
    const struct
    {
        const char *key;
        QLabel *label;
        QSpinBox *spin;
        QLabel *hint;
        int row;  // shown by the fill itself, or 0 when a mode decides
    } limits[] = {{"snap_frequency", f.m_LabFDsnapFrequency, f.m_SpinbFDsnapFrequency, f.m_LabFDsnapFrequencyRange, 0},
                  {"roll_range", f.m_LabFDrollRange, f.m_SpinbFDrollRange, f.m_LabFDrollRangerange, 0},
                  {"pitch_range", f.m_LabFDpitchRange, f.m_SpinbFDpitchRange, f.m_LabFDpitchRangerange, 0},
                  {"yaw_range", f.m_LabFDyawRange, f.m_SpinbFDyawRange, f.m_LabFDyawRangerange, 0},
                  {"picture_quality", f.m_LabFDpictureQuality, f.m_SpinbFDpictureQuality, f.m_LabFDpictureQualityRange, 0},
                  {"min_pixel", f.m_LabFDminPixel, f.m_SpinbFDminPixel, f.m_LabFDminPixelRange, 13},
                  {"max_pixel", f.m_LabFDmaxPixel, f.m_SpinbFDmaxPixel, f.m_LabFDmaxPixelRange, 14}};
    const struct
    {
        const char *key;
        QLabel *label;
        BvAlarmConfigBtn *button;
    } toggles[] = {{"face_enhance", f.m_LabFDenhance, f.m_BtnFDenhance},
                   {"face_attribute", f.m_LabFDattribute, f.m_BtnFDattribute},
                   {"iva_lines", f.m_LabFDdynamic, f.m_BtnFDdynamic}};
    // The range entry drives the loop, not the value entry. A setting that has a range but no
    // value gets an invalid QVariant, which reads as false, 0 or an empty text.
    for (auto it = range.begin(); it != range.end(); ++it) {
        const QString &k = it.key();
        const QJsonObject &d = it.value();
        const QVariant v = value.value(k);
        if (k == QLatin1String("switch")) {
            f.m_LabFDenable->show();
            f.m_BtnFDenable->show();
            f.m_BtnFDenable->setBtnStatus(v.toBool());
            // Called directly, so the other controls are locked or freed even if setting the
            // button's status changes nothing.
            setBtnstatus(v.toBool());
        } else if (k == QLatin1String("snap_mode")) {
            fillList(f.m_CombFDsnapMode, d, v.toString());
            // The mode slot runs on the text just filled in and decides whether the snapshot
            // number and frequency rows are visible; their own keys only fill them. Filling and
            // showing are therefore independent of the order of the keys.
            ChangeFDmodel(f.m_CombFDsnapMode->currentText());
            f.m_LabFDsnapMode->show();
            f.m_CombFDsnapMode->show();
            showRow(5, true);
        } else if (k == QLatin1String("snap_num")) {
            fillList(f.m_CombFDsnapNum, d, v.toString());
        } else if (k == QLatin1String("apply_mode")) {
            fillList(f.m_CombFDapplyMode, d, v.toString());
            // Shows or hides the angle and quality rows and the two preset buttons to match the
            // filled mode.
            ChangeFDContorl(f.m_CombFDapplyMode->currentText());
            f.m_LabFDapplyMode->show();
            f.m_CombFDapplyMode->show();
            showRow(6, true);
        } else if (k == QLatin1String("detection_mode")) {
            fillList(f.m_CombFDdetectionMode, d, v.toString());
            f.m_LabFDdetectionMode->show();
            f.m_CombFDdetectionMode->show();
            showRow(15, true);
        } else if (k == QLatin1String("rule_info")) {
            const QJsonObject r = v.toJsonObject();
            // The descriptor of rule_info nests one descriptor per list, each with its own items
            // array, so fillList is given the inner object.
            fillList(f.m_CombFDruleKind, d.value(QStringLiteral("rule_kind")).toObject(), r.value(QStringLiteral("rule_kind")).toString());
            rKindChange(f.m_CombFDruleKind->currentText());
            fillList(f.m_CombFDdetectionRange, d.value(QStringLiteral("detection_range")).toObject(),
                     r.value(QStringLiteral("detection_range")).toString());
            // Rule types are listed untranslated because saveFDChannelConfig stores the shown text
            // as it is; a translated one would end up in the value map.
            fillList(f.m_CombFDruleType, d.value(QStringLiteral("rule_type")).toObject(), r.value(QStringLiteral("rule_type")).toString(),
                     false);
            f.m_LabFDruleKind->show();
            f.m_CombFDruleKind->show();
            showRow(16, true);
        } else {
            for (const auto &t : toggles)
                if (k == QLatin1String(t.key)) {
                    t.button->setBtnStatus(v.toBool());
                    t.label->show();
                    t.button->show();
                }
            for (const auto &l : limits)
                if (k == QLatin1String(l.key)) {
                    fillRange(l.spin, l.hint, d, v.toInt());
                    if (l.row) {
                        l.label->show();
                        l.spin->show();
                        l.hint->show();
                        showRow(l.row, true);
                    }
                }
        }
    }
    update();
    // Sent last, when the form already shows the channel, and with m_curChannel rather than the
    // requested name.
    emit channelChange(m_curChannel);
}

// The channel being left has to be saved first, since updateFDInterface refills the same controls.
// This only updates the value map; savaFDRrq is left to the Save button.
void bvSetupFDWidget::currentFDChannelChange(const QString &curChannel)
{
    saveFDChannelConfig(m_curChannel);
    updateFDInterface(curChannel);
}

// The channel list, the enable switch itself and the push buttons are not in these lists, so a
// channel that is switched off can still be switched on, saved or left.
void bvSetupFDWidget::setBtnstatus(bool status)
{
    const Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{
             f.m_CombFDapplyMode, f.m_CombFDdetectionMode, f.m_CombFDdetectionRange, f.m_CombFDruleKind, f.m_CombFDsnapMode,
             f.m_CombFDsnapNum, f.m_CombFDruleType, f.m_SpinbFDmaxPixel, f.m_SpinbFDminPixel, f.m_SpinbFDsnapFrequency,
             f.m_SpinbFDrollRange, f.m_SpinbFDyawRange, f.m_SpinbFDpictureQuality, f.m_SpinbFDpitchRange})
        w->setEnabled(status);
    for (BvAlarmConfigBtn *b : {f.m_BtnFDattribute, f.m_BtnFDdynamic, f.m_BtnFDenhance})
        b->setEnable(status);
}

// Number and frequency of snapshots apply to interval mode alone. The argument is a shown text, so
// it is compared with the loaded string and not with the word IntervalMode.
void bvSetupFDWidget::ChangeFDmodel(const QString &ComboxText)
{
    const Ui &f = *ui;
    const bool interval = ComboxText == LoadStringFromID(1616);
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombFDsnapNum, f.m_LabFDsnapNum, f.m_SpinbFDsnapFrequency,
                                                        f.m_LabFDsnapFrequency, f.m_LabFDsnapFrequencyRange})
        w->setVisible(interval);
    showRow(7, interval);
    showRow(8, interval);
}

// Only the Customize text opens rows 9 to 12 and the preset buttons that fill them; any other mode
// hides them, though their values stay in the controls.
void bvSetupFDWidget::ChangeFDContorl(const QString &ComboxText)
{
    const Ui &f = *ui;
    const bool custom = ComboxText == LoadStringFromID(1061);
    for (QWidget *w : std::initializer_list<QWidget *>{
             f.m_SpinbFDrollRange, f.m_LabFDrollRangerange, f.m_LabFDrollRange, f.m_SpinbFDpitchRange, f.m_LabFDpitchRangerange,
             f.m_LabFDpitchRange, f.m_SpinbFDyawRange, f.m_LabFDyawRangerange, f.m_LabFDyawRange, f.m_SpinbFDpictureQuality,
             f.m_LabFDpictureQualityRange, f.m_LabFDpictureQuality, f.m_BtnFDfrontalDefault, f.m_BtnFDmultiDefault})
        w->setVisible(custom);
    for (int r = 9; r <= 12; ++r)
        showRow(r, custom);
}

// A zone has a detection range and a line has a rule type, so exactly one of rows 17 and 18 is
// open for these two kinds. Any other text leaves both rows as they are and just repaints.
void bvSetupFDWidget::rKindChange(const QString &curKind)
{
    const Ui &f = *ui;
    const bool zone = curKind == LoadStringFromID(1622), line = curKind == LoadStringFromID(1623);
    if (zone || line) {
        f.m_LabFDdetectionRange->setVisible(zone);
        f.m_CombFDdetectionRange->setVisible(zone);
        showRow(17, zone);
        f.m_LabFDruleType->setVisible(line);
        f.m_CombFDruleType->setVisible(line);
        showRow(18, line);
    }
    update();
}

// Copies the controls into the named channel's stored values. The controls hold the channel on
// display, so name has to be that channel. Returns false, with the map unchanged, for a channel
// that is unknown or has no values, or when the pixel limits are refused.
bool bvSetupFDWidget::saveFDChannelConfig(const QString &name)
{
    auto found = m_valueMap.find(name);
    if (found == m_valueMap.end() || found->isEmpty())
        return false;
    const Ui &f = *ui;
    const int max = f.m_SpinbFDmaxPixel->value(), min = f.m_SpinbFDminPixel->value();
    // The comparison is strict: 100 and 101 pass, 100 and 100 are refused.
    if (!(min < max)) {
        qDebug() << "saveFDChannelConfig" << "max: " << max << " min: " << min;
        Msg().setMsg(LoadStringFromID(1853), 0, false);  // a refusal: the failure look
        return false;
    }
    ValueEntry copy = *found;
    const QMap<QString, BvXPComboBox *> lists{{QStringLiteral("snap_mode"), f.m_CombFDsnapMode},
                                              {QStringLiteral("snap_num"), f.m_CombFDsnapNum},
                                              {QStringLiteral("apply_mode"), f.m_CombFDapplyMode},
                                              {QStringLiteral("detection_mode"), f.m_CombFDdetectionMode}};
    const QMap<QString, BvAlarmConfigBtn *> switches{{QStringLiteral("switch"), f.m_BtnFDenable},
                                                     {QStringLiteral("iva_lines"), f.m_BtnFDdynamic},
                                                     {QStringLiteral("face_enhance"), f.m_BtnFDenhance},
                                                     {QStringLiteral("face_attribute"), f.m_BtnFDattribute}};
    const QMap<QString, QSpinBox *> numbers{{QStringLiteral("snap_frequency"), f.m_SpinbFDsnapFrequency},
                                            {QStringLiteral("min_pixel"), f.m_SpinbFDminPixel},
                                            {QStringLiteral("max_pixel"), f.m_SpinbFDmaxPixel},
                                            {QStringLiteral("roll_range"), f.m_SpinbFDrollRange},
                                            {QStringLiteral("pitch_range"), f.m_SpinbFDpitchRange},
                                            {QStringLiteral("yaw_range"), f.m_SpinbFDyawRange},
                                            {QStringLiteral("picture_quality"), f.m_SpinbFDpictureQuality}};
    // Walks the keys the channel already has, so a save replaces values but never adds a setting.
    // Each lookup gives a null pointer for a key that map lacks, and the chain then tries the next
    // map; a key in none of them keeps its value.
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        const QString &k = it.key();
        if (BvXPComboBox *box = lists.value(k))
            *it = faceWord(box->currentText());
        else if (BvAlarmConfigBtn *b = switches.value(k))
            *it = b->getBtnStatus();
        else if (QSpinBox *s = numbers.value(k))
            *it = s->value();
        else if (k == QLatin1String("rule_info")) {
            // Starts from the stored rule and replaces three members, so whatever else it holds,
            // such as its geometry, survives the save.
            QJsonObject rule = it->toJsonObject();
            const QString range = f.m_CombFDdetectionRange->currentText(), kind = f.m_CombFDruleKind->currentText();
            // faceWord does not know the rule texts, so they are turned back here; a text that
            // matches neither comparison is stored unchanged.
            rule.insert(QStringLiteral("detection_range"), range == LoadStringFromID(1624)   ? QStringLiteral("FullScreen")
                                                           : range == LoadStringFromID(1061) ? QStringLiteral("Customize")
                                                                                             : range);
            rule.insert(QStringLiteral("rule_type"), f.m_CombFDruleType->currentText());
            rule.insert(QStringLiteral("rule_kind"), kind == LoadStringFromID(1622)   ? QStringLiteral("Rect")
                                                     : kind == LoadStringFromID(1623) ? QStringLiteral("Line")
                                                                                      : kind);
            *it = rule;
        }
    }
    *found = copy;
    return true;
}

// The converter works on stored values and does not look at the controls, so saveFDChannelConfig
// has to run first for edits to be included, as the Save button's handler does.
QJsonObject bvSetupFDWidget::getJsonObject() const
{
    return writeValues([](const QString &k, const QVariant &v) -> std::optional<QJsonValue> {
        if (isOneOf(k, kFaceSwitches))
            return v.toBool();
        if (isOneOf(k, kFaceTexts))
            return v.toString();
        if (isOneOf(k, kFaceNumbers))
            return v.toInt();
        if (k == QLatin1String("rule_info"))
            return sentSingleRule(v, 4);
        return std::nullopt;
    });
}

// The form is hidden before the hint is shown, and the refresh button is brought back so that the
// request can be repeated.
void bvSetupFDWidget::refreshTimeOut()
{
    hideWidget();
    showHint(ui->m_LabFDResHint, ui->hintSpacer, 378);
    ui->m_BtnFDrefresh->show();
}
