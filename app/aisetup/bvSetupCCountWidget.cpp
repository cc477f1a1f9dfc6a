/*
 * Builds and runs the cross counting page of the AI setup tab: a form for one channel at a time
 * beside the picture on which its rule is drawn. Replies enter through analysisCCRange and
 * analysisCCData, which fill m_rangeMap and m_valueMap under the channels' display names;
 * updateCCInterface then shows the controls that the chosen channel's range lists. Edits stay in
 * the widgets until saveCCountChannelConfig copies them into m_valueMap, from which getJsonObject
 * builds what is sent. The page sends nothing here: it emits signals such as saveCCountReq and
 * refreshCCReq, and the host acts on them. The form must therefore be stored before the save
 * signal is emitted and before another channel is loaded.
 */
#include "aisetup/bvSetupCCountWidget.h"

#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Shared by the editors' display and by the parsing of the device's times. Saving takes the
// editor's text() as it stands, so changing this format also changes the strings written into
// start_time and end_time.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// JSON keys of the zone's corners. A row's index is also the corner's index in m_midRect, so the
// order of the rows matters.
const char *const kCorners[4][2] = {{"x1", "y1"}, {"x2", "y2"}, {"x3", "y3"}, {"x4", "y4"}};

QTimeEdit *timeEdit(QWidget *parent, const char *name)
{
    auto *t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setButtonSymbols(QAbstractSpinBox::NoButtons);
    t->setDisplayFormat(kTimeFormat);
    t->setMinimumTime(QTime(0, 0, 0));
    return t;
}

}  // namespace

// The order is fixed: buildForm creates the widgets that init labels and createConnect wires
// through ui.
bvSetupCCountWidget::bvSetupCCountWidget(QWidget *parent) : BvCountingRulePage(parent), ui(std::make_unique<Ui>())
{
    buildForm();
    init();
    createConnect();
}

bvSetupCCountWidget::~bvSetupCCountWidget() = default;

namespace {
// The channel word of the UI; "CH" itself when the text table lacks it, so that a name always
// turns back into its key.
QString channelWord()
{
    const QString word = LoadStringFromID(1573);
    return word.isEmpty() ? QStringLiteral("CH") : word;
}
}  // namespace

// Turns a device key into the name shown, replacing each "CH": with the word "Channel", "CH3"
// becomes "Channel3". The value and range maps are filled with this function, so their keys are
// names as shown, not device keys.
QString bvSetupCCountWidget::displayName(const QString &key)
{
    return QString(key).replace(QStringLiteral("CH"), channelWord());
}

// Inverse of displayName, used when the values are written out: with the word "Channel",
// "Channel3" becomes "CH3" again. Both directions have to use the same word, or the device would
// get a key it did not send.
QString bvSetupCCountWidget::channelKey(const QString &displayName)
{
    return QString(displayName).replace(channelWord(), QStringLiteral("CH"));
}

void bvSetupCCountWidget::buildForm()
{
    setObjectName(QStringLiteral("bvSetupCCountWidget"));
    Ui &f = *ui;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(25);
    grid->setVerticalSpacing(20);
    // Puts a label in column 0 and its control, or a ready layout of controls, in column 1. The
    // row number given here is the one updateCCInterface passes to showRow, so moving a row means
    // changing both places.
    auto row = [&](int r, QLabel *l, QWidget *control, bool spacer, QLayout *controlLayout = nullptr) {
        grid->addWidget(l, r, 0);
        auto *line = new QHBoxLayout;
        if (controlLayout)
            line->addLayout(controlLayout);
        else
            line->addWidget(control, 0, Qt::AlignLeft);
        // The layout owns the spacer; rowSpacers only keeps a pointer so that hideWidget can
        // collapse it and showRow expand it. Rows built without a spacer (1, 3 and 9) have no
        // entry.
        if (spacer) {
            auto *s = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
            line->addItem(s);
            f.rowSpacers.insert(r, s);
        }
        grid->addLayout(line, r, 1);
    };
    f.m_LabCCchannel = formLabel("m_LabCCchannel");
    f.m_CombCCchannel = formCombo("m_CombCCchannel");
    row(0, f.m_LabCCchannel, f.m_CombCCchannel, true);
    f.m_LabCCenable = formLabel("m_LabCCenable");
    f.m_BtnCCenable = formSwitch("m_BtnCCenable");
    row(1, f.m_LabCCenable, f.m_BtnCCenable, false);
    f.m_LabCCsensitivity = formLabel("m_LabCCsensitivity");
    f.m_CombCCsensitivity = formCombo("m_CombCCsensitivity");
    row(2, f.m_LabCCsensitivity, f.m_CombCCsensitivity, true);
    f.m_LabCCdynamic = formLabel("m_LabCCdynamic");
    f.m_BtnCCdynamic = formSwitch("m_BtnCCdynamic");
    row(3, f.m_LabCCdynamic, f.m_BtnCCdynamic, false);
    f.m_LabCCtype = formLabel("m_LabCCtype");
    f.m_CombCCtype = formCombo("m_CombCCtype");
    f.m_LayoutCCtype = new QHBoxLayout;
    f.m_LayoutCCtype->setObjectName(QStringLiteral("m_LayoutCCtype"));
    f.m_LayoutCCtype->addWidget(f.m_CombCCtype);
    // The control is null because the layout passed as the last argument already holds the combo
    // box.
    row(4, f.m_LabCCtype, nullptr, true, f.m_LayoutCCtype);
    f.m_LabCCalarmType = formLabel("m_LabCCalarmType");
    f.m_SpinbCCalarmNumber = formSpin("m_SpinbCCalarmNumber");
    f.m_LabCCalarmNumberRange = formLabel("m_LabCCalarmNumberRange");
    auto *alarm = new QHBoxLayout;
    alarm->addWidget(f.m_SpinbCCalarmNumber);
    alarm->addWidget(f.m_LabCCalarmNumberRange);
    row(5, f.m_LabCCalarmType, nullptr, true, alarm);
    f.m_LabCCstartTime = formLabel("m_LabCCstartTime");
    f.m_TimeCCstartTime = timeEdit(this, "m_TimeCCstartTime");
    row(6, f.m_LabCCstartTime, f.m_TimeCCstartTime, true);
    f.m_LabCCendTime = formLabel("m_LabCCendTime");
    f.m_TimeCCendTime = timeEdit(this, "m_TimeCCendTime");
    row(7, f.m_LabCCendTime, f.m_TimeCCendTime, true);
    f.m_LabCCruleNumber = formLabel("m_LabCCruleNumber");
    f.m_CombCCruleNumber = formCombo("m_CombCCruleNumber");
    row(8, f.m_LabCCruleNumber, f.m_CombCCruleNumber, true);
    f.m_LabCCruleSwitch = formLabel("m_LabCCruleSwitch");
    f.m_BtnCCruleSwitch = formSwitch("m_BtnCCruleSwitch");
    row(9, f.m_LabCCruleSwitch, f.m_BtnCCruleSwitch, false);
    f.m_LabCCruleType = formLabel("m_LabCCruleType");
    f.m_CombCCruleType = formCombo("m_CombCCruleType");
    row(10, f.m_LabCCruleType, f.m_CombCCruleType, true);

    auto *controls = new QVBoxLayout;
    controls->setContentsMargins(20, 15, 0, 20);
    controls->addLayout(grid);
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(0, 10, 0, 10);
    f.m_LabCCResHint = formLabel("m_LabCCResHint");
    hintRow->addWidget(f.m_LabCCResHint);
    f.hintSpacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    hintRow->addItem(f.hintSpacer);
    controls->addLayout(hintRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    f.m_BtnCCsave = formButton("m_BtnCCsave", QSize(60, 25));
    f.m_BtnCCrefresh = formButton("m_BtnCCrefresh", QSize(60, 25));
    f.m_BtnCCresetCount = formButton("m_BtnCCresetCount", QSize(60, 25));
    buttons->addWidget(f.m_BtnCCsave);
    buttons->addWidget(f.m_BtnCCrefresh);
    buttons->addWidget(f.m_BtnCCresetCount);
    controls->addLayout(buttons);
    controls->addStretch();

    auto *picture = new QVBoxLayout;
    f.layout_deleteButton = new QHBoxLayout;
    f.layout_deleteButton->setObjectName(QStringLiteral("layout_deleteButton"));
    f.layout_deleteButton->setSpacing(20);
    f.m_BtnDelete = formButton("m_BtnDelete", QSize(80, 30));
    f.m_BtnDeleteAll = formButton("m_BtnDeleteAll", QSize(80, 30));
    for (QPushButton *b : {f.m_BtnDelete, f.m_BtnDeleteAll}) {
        // pictureOriginNow counts on these fixed widths and on the spacing of 20 set above: 80 +
        // 20 + 80 = 180.
        b->setFixedSize(80, 30);
        f.layout_deleteButton->addWidget(b);
    }
    picture->addLayout(f.layout_deleteButton);
    picture->addStretch();

    auto *page = new QHBoxLayout(this);
    page->setSpacing(30);
    page->addLayout(controls);
    page->addLayout(picture);
    page->addStretch();
}

// Runs once, after buildForm. The numbers are ids in the text table, and the delete row is placed
// for the picture m_pixmap holds at this point.
void bvSetupCCountWidget::init()
{
    initFrame();
    Ui &f = *ui;
    setTexts({{f.m_LabCCchannel, 1572},    {f.m_LabCCenable, 75},      {f.m_LabCCsensitivity, 1625},
              {f.m_LabCCdynamic, 1594},    {f.m_LabCCtype, 1629},      {f.m_LabCCalarmType, 1630},
              {f.m_LabCCstartTime, 267},   {f.m_LabCCendTime, 77},     {f.m_LabCCruleNumber, 1631},
              {f.m_LabCCruleSwitch, 1632}, {f.m_LabCCruleType, 1610},  {f.m_BtnCCsave, 224},
              {f.m_BtnCCrefresh, 1342},    {f.m_BtnCCresetCount, 1633}, {f.m_BtnDelete, 54},
              {f.m_BtnDeleteAll, 1613}});
    placeDeleteRow(f.layout_deleteButton, m_pixmap);
}

void bvSetupCCountWidget::createConnect()
{
    Ui &f = *ui;
    connect(f.m_BtnCCenable, &BvAlarmConfigBtn::statusChange, this, &bvSetupCCountWidget::setBtnstatus);
    // activated fires on a user's choice only, not when code fills the box. updateCCInterface can
    // therefore clear and refill the channel box without starting another channel change, which
    // would save a half-filled form.
    connect(f.m_CombCCchannel, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { currentChannelChange(ui->m_CombCCchannel->itemText(index)); });
    connect(f.m_CombCCruleType, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { ruleTypeChange(ui->m_CombCCruleType->itemText(index)); });
    connect(f.m_BtnCCsave, &QPushButton::clicked, this, [this] {
        // Stores the form first, because the host builds the request from m_valueMap while it
        // handles the signal.
        saveCCountChannelConfig(m_curChannel);
        emit saveCCountReq();
    });
    connect(f.m_BtnCCrefresh, &QPushButton::clicked, this, &bvSetupCCountWidget::refreshCCReq);
    // This button acts only while the drawn rule is selected; the one connected below calls the
    // same deleteRect without that condition.
    connect(f.m_BtnDelete, &QPushButton::clicked, this, [this] {
        if (m_bSelected)
            deleteRect();
    });
    connect(f.m_BtnDeleteAll, &QPushButton::clicked, this, &bvSetupCCountWidget::deleteRect);
    connect(f.m_BtnCCresetCount, &QPushButton::clicked, this, &bvSetupCCountWidget::resetCount);
}

void bvSetupCCountWidget::setPixmap(const QPixmap &picture)
{
    takePicture(picture, ui->layout_deleteButton);
}

void bvSetupCCountWidget::changeLayout()
{
    placeDeleteRow(ui->layout_deleteButton, m_pixmap);
}

// Fills m_rangeMap, which decides the channels offered and the rows shown. Until it has entries,
// updateCCInterface shows nothing but a hint.
void bvSetupCCountWidget::analysisCCRange(const QJsonObject &reply)
{
    readRange(reply, &bvSetupCCountWidget::displayName);
}

void bvSetupCCountWidget::analysisCCData(const QJsonObject &reply)
{
    readValues(reply, &BvCountingRulePage::countingValue, &bvSetupCCountWidget::displayName);
}

// Hides the form and collapses its spacers, so that updateCCInterface can start from an empty page
// and bring back only what the channel supports. The refresh button is left out of the list and
// stays usable when there is no data. A control added to the form has to be added here too, or it
// stays visible for channels that lack it.
void bvSetupCCountWidget::hideWidget()
{
    Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{
             f.m_LabCCchannel, f.m_LabCCenable, f.m_LabCCsensitivity, f.m_LabCCdynamic, f.m_LabCCtype,
             f.m_LabCCalarmType, f.m_LabCCstartTime, f.m_LabCCendTime, f.m_LabCCruleNumber, f.m_LabCCruleSwitch,
             f.m_LabCCruleType, f.m_CombCCchannel, f.m_CombCCsensitivity, f.m_CombCCtype, f.m_CombCCruleNumber,
             f.m_CombCCruleType, f.m_BtnCCenable, f.m_BtnCCdynamic, f.m_BtnCCruleSwitch, f.m_SpinbCCalarmNumber,
             f.m_TimeCCstartTime, f.m_TimeCCendTime, f.m_LabCCResHint, f.m_LabCCalarmNumberRange, f.m_BtnCCsave,
             f.m_BtnCCresetCount, f.m_BtnDelete, f.m_BtnDeleteAll})
        w->hide();
    // Hiding a widget does not shrink a spacer beside it, so the spacers are set to zero size
    // separately.
    for (QSpacerItem *s : qAsConst(f.rowSpacers))
        s->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.hintSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Derives the picture's left edge from the first delete button, with the 180 wide button row
// centred over the picture. For a picture 640 wide the edge lies (640 - 180) / 2 = 230 left of the
// button. The top is 30, the height of the button row.
QPoint bvSetupCCountWidget::pictureOriginNow()
{
    return QPoint(ui->m_BtnDelete->x() - (m_pixmap.width() - 180) / 2, 30);
}

// Loads one channel into the form. The stored values are only read here, so edits still in the
// widgets are lost unless the caller has saved them, as currentChannelChange does.
void bvSetupCCountWidget::updateCCInterface(const QString &name)
{
    Ui &f = *ui;
    hideWidget();
    // Without a range there is no channel to show: the page stays hidden apart from the hint, and
    // channelChange is not emitted.
    if (m_rangeMap.isEmpty()) {
        showHint(f.m_LabCCResHint, f.hintSpacer, 1147);
        return;
    }
    // Clears the previous channel's drawing before the corners of the new one are written to
    // m_midRect below. The placeholder stands in for the old channel's picture until setPixmap
    // delivers a new one.
    resetDrawingState();
    m_pixmap = placeholder();
    placeDeleteRow(f.layout_deleteButton, m_pixmap);
    chooseChannel(name);
    // m_curChannel is settled by chooseChannel, so these lookups have to follow it. An absent
    // channel yields an empty entry: an empty range shows no rule rows, and an empty value gives
    // null variants that read as 0, false or an empty string.
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    const ValueEntry value = m_valueMap.value(m_curChannel);

    auto showRow = [&](int row) {
        if (QSpacerItem *s = f.rowSpacers.value(row))
            s->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    };
    f.m_LabCCchannel->show();
    showRow(0);
    f.m_CombCCchannel->clear();
    f.m_CombCCchannel->addItems(m_rangeMap.keys());
    f.m_CombCCchannel->setCurrentIndex(f.m_CombCCchannel->findText(m_curChannel, Qt::MatchExactly));
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombCCchannel, f.m_BtnCCsave, f.m_BtnCCresetCount,
                                                        f.m_BtnDelete, f.m_BtnDeleteAll})
        w->show();

    // The range, not the value, decides which rows appear: a key missing from it leaves its row
    // hidden, and a key with no branch below is ignored.
    for (auto it = range.begin(); it != range.end(); ++it) {
        const QString &k = it.key();
        const QJsonObject &d = it.value();
        const QVariant v = value.value(k);
        if (k == QLatin1String("alarm_num")) {
            fillRange(f.m_SpinbCCalarmNumber, f.m_LabCCalarmNumberRange, d, v.toInt());
            f.m_LabCCalarmNumberRange->show();
            f.m_SpinbCCalarmNumber->show();
            f.m_LabCCalarmType->show();
            showRow(5);
        } else if (k == QLatin1String("end_time") || k == QLatin1String("start_time")) {
            // Both times share this branch; the flag picks the editor, the label and the row.
            const bool end = k == QLatin1String("end_time");
            QTimeEdit *edit = end ? f.m_TimeCCendTime : f.m_TimeCCstartTime;
            const QTime t = QTime::fromString(v.toString(), kTimeFormat);
            // Text that does not parse as HH:mm:ss gives an invalid time, and the editor then
            // keeps the time it had.
            if (t.isValid())
                edit->setTime(t);
            edit->show();
            (end ? f.m_LabCCendTime : f.m_LabCCstartTime)->show();
            showRow(end ? 7 : 6);
        } else if (k == QLatin1String("iva_lines")) {
            f.m_LabCCdynamic->show();
            f.m_BtnCCdynamic->show();
            f.m_BtnCCdynamic->setBtnStatus(v.toBool());
        } else if (k == QLatin1String("rule_info")) {
            const QJsonObject r = v.toJsonObject();
            const QJsonObject zone = r.value(QStringLiteral("rule_rect")).toObject();
            const QJsonObject line = r.value(QStringLiteral("rule_line")).toObject();
            // The zone is taken as set only if all eight corner coordinates are non-zero.
            // Otherwise m_midRect stays as resetDrawingState left it.
            bool zoneSet = true;
            for (const auto &c : kCorners)
                zoneSet = zoneSet && zone.value(QLatin1String(c[0])).toInt() != 0 && zone.value(QLatin1String(c[1])).toInt() != 0;
            if (zoneSet) {
                const QPoint a(line.value(QStringLiteral("x1")).toInt(), line.value(QStringLiteral("y1")).toInt());
                const QPoint b(line.value(QStringLiteral("x2")).toInt(), line.value(QStringLiteral("y2")).toInt());
                // Each corner is converted together with the line's two end points and stored at
                // its own index, so m_midRect keeps the corner order of kCorners.
                for (int i = 0; i < 4; ++i)
                    RuleGeometry::toMidLineCoordinate(
                        a, b, QPoint(zone.value(QLatin1String(kCorners[i][0])).toInt(), zone.value(QLatin1String(kCorners[i][1])).toInt()),
                        m_midRect[std::size_t(i)]);
            }
            f.m_LabCCruleType->show();
            f.m_CombCCruleType->clear();
            for (const QJsonValue &item : d.value(QStringLiteral("rule_type")).toObject().value(QStringLiteral("items")).toArray())
                f.m_CombCCruleType->addItem(item.toString());
            // If the stored type is not among the offered ones, findText returns -1 and the box
            // stays on its first item. That does not alter the stored type, which changes only
            // when the user picks one.
            const int typeAt = f.m_CombCCruleType->findText(r.value(QStringLiteral("rule_type")).toString(), Qt::MatchExactly);
            if (typeAt >= 0)
                f.m_CombCCruleType->setCurrentIndex(typeAt);
            f.m_CombCCruleType->show();
            showRow(10);
            f.m_LabCCruleSwitch->show();
            f.m_BtnCCruleSwitch->show();
            f.m_BtnCCruleSwitch->setBtnStatus(r.value(QStringLiteral("rule_switch")).toBool());
            // The box offers the single number 1, and saveCCountChannelConfig does not read it
            // back.
            f.m_CombCCruleNumber->clear();
            f.m_CombCCruleNumber->addItem(QStringLiteral("1"));
            f.m_CombCCruleNumber->show();
            f.m_LabCCruleNumber->show();
            showRow(8);
        } else if (k == QLatin1String("sensitivity")) {
            f.m_CombCCsensitivity->clear();
            // A stored value that is not on offer falls back to the first item. With items 1, 2, 3
            // a stored 2 selects index 1 and a stored 9 selects index 0; an empty list selects
            // nothing (-1).
            int at = 0;
            const QJsonArray items = d.value(QStringLiteral("items")).toArray();
            for (int i = 0; i < items.size(); ++i) {
                const QString text = QString::number(items.at(i).toInt());
                f.m_CombCCsensitivity->addItem(text);
                if (text == v.toString())
                    at = i;
            }
            f.m_CombCCsensitivity->setCurrentIndex(items.isEmpty() ? -1 : at);
            f.m_CombCCsensitivity->show();
            f.m_LabCCsensitivity->show();
            showRow(2);
        } else if (k == QLatin1String("switch")) {
            f.m_LabCCenable->show();
            f.m_BtnCCenable->show();
            f.m_BtnCCenable->setBtnStatus(v.toBool());
            // Called directly so that the dependent controls match the loaded switch whether or
            // not setting the button emits statusChange.
            setBtnstatus(v.toBool());
        } else if (k == QLatin1String("type")) {
            f.m_CombCCtype->clear();
            int at = 0;
            const QJsonArray items = d.value(QStringLiteral("items")).toArray();
            for (int i = 0; i < items.size(); ++i) {
                // The box shows the translated text, while the comparison below uses the device's
                // own word. Saving turns the text back with countedWord, so the two conversions
                // have to stay a matching pair.
                f.m_CombCCtype->addItem(countedText(items.at(i).toString()));
                if (items.at(i).toString() == v.toString())
                    at = i;
            }
            f.m_CombCCtype->setCurrentIndex(items.isEmpty() ? -1 : at);
            f.m_CombCCtype->show();
            f.m_LabCCtype->show();
            showRow(4);
        }
    }
    // Qt does not notice a spacer's changeSize by itself; without invalidating the layout the rows
    // would keep their old sizes.
    if (layout())
        layout()->invalidate();
    update();
    // Emitted last, when m_curChannel and the form already describe the new channel, so a slot can
    // rely on both.
    emit channelChange(m_curChannel);
}

// Saves first: m_curChannel still names the old channel and the widgets still hold its edits, and
// updateCCInterface overwrites both.
void bvSetupCCountWidget::currentChannelChange(const QString &name)
{
    saveCCountChannelConfig(m_curChannel);
    updateCCInterface(name);
}

// Enables or greys the controls that depend on the rule's main switch. The time editors, the
// channel box and the buttons below the form are not touched, so a switched-off rule can still be
// saved.
void bvSetupCCountWidget::setBtnstatus(bool on)
{
    Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombCCruleNumber, f.m_CombCCruleType, f.m_CombCCsensitivity,
                                                        f.m_CombCCtype, f.m_SpinbCCalarmNumber})
        w->setEnabled(on);
    f.m_BtnCCdynamic->setEnable(on);
    f.m_BtnCCruleSwitch->setEnable(on);
}

// Copies the form into the channel's stored values. The name must be the channel the form shows,
// since the widgets hold only that one's data. An unknown channel or an empty entry is left alone,
// so a channel without values does not gain any.
void bvSetupCCountWidget::saveCCountChannelConfig(const QString &name)
{
    auto found = m_valueMap.find(name);
    if (found == m_valueMap.end() || found->isEmpty())
        return;
    const Ui &f = *ui;
    ValueEntry copy = *found;
    // Only keys the entry already has are rewritten and none are added; keys without a branch,
    // such as reset_count, pass through unchanged.
    for (auto it = copy.begin(); it != copy.end(); ++it) {
        const QString &k = it.key();
        if (k == QLatin1String("type"))
            *it = countedWord(f.m_CombCCtype->currentText());
        else if (k == QLatin1String("sensitivity"))
            *it = countedWord(f.m_CombCCsensitivity->currentText());
        else if (k == QLatin1String("switch"))
            *it = f.m_BtnCCenable->getBtnStatus();
        else if (k == QLatin1String("iva_lines"))
            *it = f.m_BtnCCdynamic->getBtnStatus();
        else if (k == QLatin1String("alarm_num"))
            *it = f.m_SpinbCCalarmNumber->value();
        else if (k == QLatin1String("rule_info")) {
            // Starts from the stored object and replaces only rule_switch, which keeps the line,
            // the zone and the type. The type is not taken from the box because ruleTypeChange has
            // already stored it.
            QJsonObject rule = it->toJsonObject();
            rule.insert(QStringLiteral("rule_switch"), f.m_BtnCCruleSwitch->getBtnStatus());
            *it = rule;
        } else if (k == QLatin1String("start_time"))
            *it = f.m_TimeCCstartTime->text();
        else if (k == QLatin1String("end_time"))
            *it = f.m_TimeCCendTime->text();
    }
    *found = copy;
}

// Sends the channel's whole configuration with reset_count set, so edits not yet saved go out with
// the reset.
void bvSetupCCountWidget::resetCount()
{
    const QString shown = ui->m_CombCCchannel->currentText();
    // Set before the save, which has no branch for this key and so leaves it true for the request.
    m_valueMap[shown].insert(QStringLiteral("reset_count"), true);
    saveCCountChannelConfig(m_curChannel);
    emit saveCCountReq();
    // The host builds and sends the Set while it handles the signal: the reset is asked once,
    // not again with every later save of the channel.
    auto it = m_valueMap.find(shown);
    // The entry is looked up again after the signal, so this holds even if a slot replaced or
    // removed it. The key stays in the entry as false and is not removed.
    if (it != m_valueMap.end())
        it->insert(QStringLiteral("reset_count"), false);
}

// Stores the chosen type in the channel's rule at once, without waiting for a save. QJsonObject is
// a value type, so the changed copy has to be inserted back into the entry.
void bvSetupCCountWidget::ruleTypeChange(const QString &text)
{
    ValueEntry &entry = m_valueMap[m_curChannel];
    QJsonObject rule = entry.value(QStringLiteral("rule_info")).toJsonObject();
    rule.insert(QStringLiteral("rule_type"), text);
    entry.insert(QStringLiteral("rule_info"), rule);
    update();
}

// Builds the request from m_valueMap alone; edits still in the widgets are missing unless
// saveCCountChannelConfig ran first. channelKey turns the display names back into the device's
// keys.
QJsonObject bvSetupCCountWidget::getJsonObject() const
{
    return writeValues(&BvCountingRulePage::countingSent, &bvSetupCCountWidget::channelKey);
}

// Replaces the form with a hint when a refresh brings no answer in time. The maps are kept, and
// the refresh button stays visible for another try.
void bvSetupCCountWidget::refreshTimeOut()
{
    hideWidget();
    showHint(ui->m_LabCCResHint, ui->hintSpacer, 378);
}
