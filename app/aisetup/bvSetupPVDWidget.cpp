/*
 * Shows and edits the detection settings of one channel at a time, with an area drawn beside the
 * form. Replies are turned into plain values in the value map, and updatePVDInterface shows a row
 * for each setting that the channel's range offers. savePVDChannelConfig writes the controls back
 * into that map, and getJsonObject builds the outgoing object from it, so saving has to come
 * first. Selectors show translated texts while the map holds device words; shown() and word()
 * convert between the two. The detection type is either one word in a selector or a list behind
 * check boxes, and the code keeps to the form the device uses.
 */
#include "aisetup/bvSetupPVDWidget.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QCheckBox>
#include <QStringList>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Device words shown by a UI text; any other word is shown as it is.
struct Word
{
    // The setting the word belongs to. Lookups match on it first, so a word or text is translated
    // only within the settings asked for.
    const char *key;
    const char *word;
    // Number of the text in the string table. The text is loaded at each lookup, not kept here.
    int text;
};
const Word kWords[] = {{"snap_mode", "Default", 53},
                       {"snap_mode", "RealTimeMode", 1614},
                       {"snap_mode", "IntervalMode", 1616},
                       {"snap_num", "Unlimited", 1617},
                       {"detection_mode", "StaticMode", 1620},
                       {"detection_mode", "MotionMode", 1621},
                       {"detection_type", "Off", 1098},
                       {"detection_type", "Pedestrian", 1626},
                       {"detection_type", "Vehicle", 1007},
                       {"detection_type", "Pedestrian & Vehicle", 1628},
                       {"detection_range", "FullScreen", 1624},
                       {"detection_range", "Customize", 1061}};

// Turns a device word into its display text: "Unlimited" under "snap_num" gives text 1617, while
// "5" has no row and comes back as "5". Keys are compared by content, since equal literals need
// not share an address.
QString shown(const char *key, const QString &word)
{
    for (const Word &w : kWords)
        if (qstrcmp(w.key, key) == 0 && word == QLatin1String(w.word))
            return LoadStringFromID(w.text);
    return word;
}

// A shown text back to the device's word, looked up among the keys given (in this order).
QString word(std::initializer_list<const char *> keys, const QString &text)
{
    // Keys form the outer loop, so if two settings show the same text, the key named first
    // decides.
    for (const char *key : keys)
        for (const Word &w : kWords)
            if (qstrcmp(w.key, key) == 0 && text == LoadStringFromID(w.text))
                return QLatin1String(w.word);
    // A text without a row was shown unchanged by shown(), so returning it unchanged gives the
    // device its own word back, such as "5".
    return text;
}

// A list item or value as text: devices send snapshot numbers as strings or as numbers.
QString text(const QJsonValue &v)
{
    // The number 5 and the string "5" both become "5", so a list item and a value compare equal
    // even if the device mixes the two forms. Anything that is neither gives an empty text.
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

// The device's names for the check boxes. The index ties each name to its box, so the order must
// stay the same as in the boxes arrays of updatePVDInterface and savePVDChannelConfig.
const char *const kTypeNames[] = {"Pedestrian", "Motor Vehicle", "Non-motorized Vehicle"};

}  // namespace

// buildForm fills the Ui pointers, init adds the type check boxes that are not part of Ui, and
// only then are signals connected, because setBtnstatus touches both groups.
bvSetupPVDWidget::bvSetupPVDWidget(QWidget *parent) : BvAreaPage(4, parent), ui(std::make_unique<Ui>())
{
    buildForm();
    init();
    createConnect();
}

// Deleting the column does not delete the boxes in it: they are children of the page and go with
// it.
bvSetupPVDWidget::~bvSetupPVDWidget()
{
    // The check-box column is owned by the type row only while it stands there.
    if (m_pTypeChkLayout && !m_pTypeChkLayout->parent())
        delete m_pTypeChkLayout;
}

void bvSetupPVDWidget::buildForm()
{
    Ui &f = *ui;
    setWindowTitle(QStringLiteral("Form"));
    resize(828, 798);
    f.grid = new QGridLayout;
    f.grid->setObjectName(QStringLiteral("gridLayout"));
    f.grid->setHorizontalSpacing(25);
    f.grid->setVerticalSpacing(20);
    // Builds one grid row: label, controls, then a spacer. A caller may pass its own line layout
    // when it needs the pointer later, as row 5 does for ChangePVDmodel.
    auto row = [&](int r, QLabel *l, std::initializer_list<QWidget *> controls, QHBoxLayout *line = nullptr) {
        f.grid->addWidget(l, r, 0);
        if (!line)
            line = new QHBoxLayout;
        for (QWidget *c : controls)
            line->addWidget(c);
        auto *s = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        line->addItem(s);
        // Spacers are filed by row number. showRow, ChangePVDmodel and hideForm find them that
        // way, so renumbering a row means changing the numbers there too.
        f.rowSpacers.insert(r, s);
        f.grid->addLayout(line, r, 1);
        return line;
    };
    auto combo = [this](const char *name) {
        BvXPComboBox *c = formCombo(name);
        c->setMinimumSize(290, 35);
        return c;
    };
    auto rangeLabel = [this](const char *name) { return formLabel(name); };
    f.m_LabPVDchannel = formLabel("m_LabPVDchannel");
    f.m_CombPVDchannel = combo("m_CombPVDchannel");
    row(0, f.m_LabPVDchannel, {f.m_CombPVDchannel});
    f.m_LabPVDenable = formLabel("m_LabPVDenable");
    f.m_BtnPVDenable = formSwitch("m_BtnPVDenable");
    row(1, f.m_LabPVDenable, {f.m_BtnPVDenable});
    f.m_LabPVDsensitivity = formLabel("m_LabPVDsensitivity");
    f.m_SpinbPVDsensitivity = formSpin("m_SpinbPVDsensitivity");
    f.m_LabPVDsensitivityRange = rangeLabel("m_LabPVDsensitivityRange");
    row(2, f.m_LabPVDsensitivity, {f.m_SpinbPVDsensitivity, f.m_LabPVDsensitivityRange});
    f.m_LabPVDdynamic = formLabel("m_LabPVDdynamic");
    f.m_BtnPVDdynamic = formSwitch("m_BtnPVDdynamic");
    row(3, f.m_LabPVDdynamic, {f.m_BtnPVDdynamic});
    f.m_LabPVDsnapMode = formLabel("m_LabPVDsnapMode");
    f.m_CombPVDsnapMode = combo("m_CombPVDsnapMode");
    row(4, f.m_LabPVDsnapMode, {f.m_CombPVDsnapMode});
    f.m_LabPVDsnapNum = formLabel("m_LabPVDsnapNum");
    f.m_CombPVDsnapNum = combo("m_CombPVDsnapNum");
    f.m_LayoutPVDsnapNum = new QHBoxLayout;
    f.m_LayoutPVDsnapNum->setObjectName(QStringLiteral("m_LayoutPVDsnapNum"));
    row(5, f.m_LabPVDsnapNum, {f.m_CombPVDsnapNum}, f.m_LayoutPVDsnapNum);
    f.m_LabPVDsnapFrequency = formLabel("m_LabPVDsnapFrequency");
    f.m_SpinbPVDsnapFrequency = formSpin("m_SpinbPVDsnapFrequency");
    f.m_LabPVDsnapFrequencyRange = rangeLabel("m_LabPVDsnapFrequencyRange");
    row(6, f.m_LabPVDsnapFrequency, {f.m_SpinbPVDsnapFrequency, f.m_LabPVDsnapFrequencyRange});
    f.m_LabPVDminPixel = formLabel("m_LabPVDminPixel");
    f.m_SpinbPVDminPixel = formSpin("m_SpinbPVDminPixel");
    f.m_LabPVDminPixelRange = rangeLabel("m_LabPVDminPixelRange");
    row(7, f.m_LabPVDminPixel, {f.m_SpinbPVDminPixel, f.m_LabPVDminPixelRange});
    f.m_LabPVDmaxPixel = formLabel("m_LabPVDmaxPixel");
    f.m_SpinbPVDmaxPixel = formSpin("m_SpinbPVDmaxPixel");
    f.m_LabPVDmaxPixelRange = rangeLabel("m_LabPVDmaxPixelRange");
    row(8, f.m_LabPVDmaxPixel, {f.m_SpinbPVDmaxPixel, f.m_LabPVDmaxPixelRange});
    f.m_LabPVDdetectionType = formLabel("m_LabPVDdetectionType");
    f.m_CombPVDdetectionType = combo("m_CombPVDdetectionType");
    // The row's layout is kept because updatePVDInterface puts the check-box column into it for
    // channels that send a list of types.
    f.typeRow = row(9, f.m_LabPVDdetectionType, {f.m_CombPVDdetectionType});
    f.m_LabPVDdetectionMode = formLabel("m_LabPVDdetectionMode");
    f.m_CombPVDdetectionMode = combo("m_CombPVDdetectionMode");
    row(10, f.m_LabPVDdetectionMode, {f.m_CombPVDdetectionMode});
    f.m_LabPVDdetectionRange = formLabel("m_LabPVDdetectionRange");
    f.m_CombPVDdetectionRange = combo("m_CombPVDdetectionRange");
    row(11, f.m_LabPVDdetectionRange, {f.m_CombPVDdetectionRange});

    auto *controls = new QVBoxLayout;
    controls->setObjectName(QStringLiteral("verticalLayout"));
    controls->setSpacing(0);
    controls->setContentsMargins(20, 15, 0, 20);
    controls->addLayout(f.grid);
    auto *hintRow = new QHBoxLayout;
    f.m_LabPVDResHint = formLabel("m_LabPVDResHint");
    hintRow->addWidget(f.m_LabPVDResHint);
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hintRow->addItem(f.hintSpacer);
    controls->addLayout(hintRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    f.m_BtnPVDsave = formButton("m_BtnPVDsave", QSize(60, 35));
    f.m_BtnPVDrefresh = formButton("m_BtnPVDrefresh", QSize(60, 35));
    buttons->addWidget(f.m_BtnPVDsave);
    buttons->addWidget(f.m_BtnPVDrefresh);
    buttons->addStretch();
    controls->addLayout(buttons);
    controls->addStretch(1);

    auto *page = new QHBoxLayout(this);
    page->setSpacing(30);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(controls);
    page->addStretch(1);  // the picture is painted here
}

void bvSetupPVDWidget::init()
{
    initFrame();
    const Ui &f = *ui;
    setTexts({{f.m_LabPVDchannel, 1572},       {f.m_LabPVDenable, 75},          {f.m_LabPVDsensitivity, 1625},
              {f.m_LabPVDdynamic, 1594},       {f.m_LabPVDsnapMode, 1597},      {f.m_LabPVDsnapNum, 1599},
              {f.m_LabPVDsnapFrequency, 1600}, {f.m_LabPVDminPixel, 1601},      {f.m_LabPVDmaxPixel, 1602},
              {f.m_LabPVDdetectionType, 1554}, {f.m_LabPVDdetectionMode, 1603}, {f.m_LabPVDdetectionRange, 1605},
              {f.m_BtnPVDsave, 224},           {f.m_BtnPVDrefresh, 1342}});
    // Hidden from the start; it is shown only when there is no range or a refresh times out.
    f.m_LabPVDResHint->hide();
    // Moves arrive without a pressed button: the next corner follows the mouse while placing.
    setMouseTracking(true);
    // A check box takes "&" as its shortcut mark: the texts show it as it is written.
    auto box = [this](int text) { return new QCheckBox(LoadStringFromID(text).replace(QLatin1Char('&'), QStringLiteral("&&")), this); };
    m_pChkPedestrian = box(1626);
    m_pChkMotorVehicle = box(1007);
    // The box sends "Non-motorized Vehicle": it is labelled so, not as people and vehicles.
    m_pChkNonMotorVehicle = box(1414);
    // Created without a parent, so the page does not own it yet. It joins the type row only for a
    // channel whose types are a list.
    m_pTypeChkLayout = new QVBoxLayout;
    for (QCheckBox *b : {m_pChkPedestrian, m_pChkMotorVehicle, m_pChkNonMotorVehicle}) {
        b->setObjectName(QStringLiteral("HeadercheckBox"));
        // The boxes stay hidden until a channel offers their type. Saving relies on this, since it
        // takes a hidden box to mean a type that is not offered.
        b->hide();
        m_pTypeChkLayout->addWidget(b);
    }
}

void bvSetupPVDWidget::createConnect()
{
    const Ui &f = *ui;
    connect(f.m_BtnPVDenable, &BvAlarmConfigBtn::statusChange, this, &bvSetupPVDWidget::setBtnstatus);
    // activated reports only choices made by the user. Selections set while the form is filled do
    // not arrive here, which is why updatePVDInterface calls ChangePVDmodel itself.
    connect(f.m_CombPVDsnapMode, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { ChangePVDmodel(ui->m_CombPVDsnapMode->itemText(index)); });
    connect(f.m_CombPVDchannel, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { currentChannelChange(ui->m_CombPVDchannel->itemText(index)); });
    // A repaint is enough: areaShown reads the box directly, and the new choice reaches the value
    // map with the next save.
    connect(f.m_CombPVDdetectionRange, QOverload<int>::of(&QComboBox::activated), this, [this] { update(); });
    connect(f.m_BtnPVDsave, &QPushButton::clicked, this, [this] {
        const QString channel = ui->m_CombPVDchannel->currentText();
        // An empty box means that no channel is loaded, so nothing is stored and no request goes
        // out.
        if (channel.isEmpty())
            return;
        savePVDChannelConfig(channel);
        emit savePVDReq();
    });
    connect(f.m_BtnPVDrefresh, &QPushButton::clicked, this, &bvSetupPVDWidget::refreshPVDReq);
}

void bvSetupPVDWidget::setPixmap(const QPixmap &picture)
{
    m_pixmap = picture;
    updatePicture();
}

// False only for the full-screen choice. It looks at the selector and not at the stored rule, so a
// choice counts before it is saved.
bool bvSetupPVDWidget::areaShown() const
{
    return ui->m_CombPVDdetectionRange->currentText() != LoadStringFromID(1624);
}

void bvSetupPVDWidget::analysisPVDRange(const QJsonObject &reply)
{
    readRange(reply);
}

void bvSetupPVDWidget::analysisPVDData(const QJsonObject &reply)
{
    // Gives each value one fixed type, so that the form, saving and sending need not look at the
    // JSON again. Keys not named here answer nullopt.
    readValues(reply, [](const QString &k, const QJsonValue &v) -> std::optional<QVariant> {
        if (k == QLatin1String("switch") || k == QLatin1String("iva_lines"))
            return v.toBool();
        if (k == QLatin1String("snap_mode") || k == QLatin1String("snap_num") || k == QLatin1String("detection_mode"))
            return text(v);
        // toInt() gives 0 for anything that is not a whole JSON number, so a number sent as a
        // string would read as 0.
        if (k == QLatin1String("snap_frequency") || k == QLatin1String("min_pixel") || k == QLatin1String("max_pixel")
            || k == QLatin1String("sensitivity"))
            return v.toInt();
        // The stored type records which form the device uses: a QString for one word, a
        // QStringList for a list. getJsonObject looks at that type to send the same form back.
        // List items that are not strings are dropped.
        if (k == QLatin1String("detection_type")) {
            if (v.isString() && !v.toString().isEmpty())
                return v.toString();
            QStringList names;
            for (const QJsonValue &n : v.toArray())
                if (n.isString())
                    names << n.toString();
            return names;
        }
        // Only the inner rule is kept, so the area's corners and "detection_range" are found
        // directly in the stored object.
        if (k == QLatin1String("rule_info"))
            return v.toObject().value(QStringLiteral("rule_number1")).toObject();
        return std::nullopt;
    });
}

void bvSetupPVDWidget::hideWidget()
{
    Ui &f = *ui;
    hideForm(f.m_BtnPVDrefresh, f.rowSpacers, f.hintSpacer);
}

void bvSetupPVDWidget::updatePVDInterface(const QString &name)
{
    Ui &f = *ui;
    hideWidget();
    // With no range there are no rows to build. The hint is shown and channelChange is not sent.
    if (m_rangeMap.isEmpty()) {
        showHint(f.m_LabPVDResHint, f.hintSpacer, 1147);
        return;
    }
    resetSelection();
    // An area being placed ends with the channel it was placed on.
    endEdit();
    // The last picture belongs to the channel being left, so a placeholder replaces it until
    // setPixmap is called.
    m_pixmap = placeholder();
    chooseChannel(name);
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    const ValueEntry value = m_valueMap.value(m_curChannel);

    // Undoes hideWidget for one row. The spacer has to be widened as well, because showing the
    // widgets does not change it.
    auto showRow = [&](int row, std::initializer_list<QWidget *> widgets) {
        for (QWidget *w : widgets)
            w->show();
        if (QSpacerItem *s = f.rowSpacers.value(row))
            s->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    };
    // A selector's items by the display table; the last item equal to the value is current.
    auto fill = [](BvXPComboBox *c, const char *key, const QJsonArray &items, const QString &v) {
        c->clear();
        // Starts at the first item, which stays selected when the value is not in the list.
        int pick = 0;
        for (const QJsonValue &item : items) {
            // Compares device words, not display texts. count() is read before the item is added
            // and so is its index: for "IntervalMode" in third place two items are already in, and
            // pick becomes 2.
            if (text(item) == v)
                pick = c->count();
            c->addItem(shown(key, text(item)));
        }
        // An empty list has no item to select, hence -1.
        c->setCurrentIndex(c->count() ? pick : -1);
    };
    f.m_CombPVDchannel->clear();
    f.m_CombPVDchannel->addItems(m_rangeMap.keys());
    const int at = f.m_CombPVDchannel->findText(m_curChannel, Qt::MatchExactly);
    f.m_CombPVDchannel->setCurrentIndex(at >= 0 ? at : 0);
    showRow(0, {f.m_LabPVDchannel, f.m_CombPVDchannel, f.m_BtnPVDsave});
    // Rows come from the range, so a setting the channel does not offer stays hidden. A setting
    // without a value reads as off, 0 or an empty text.
    for (auto it = range.begin(); it != range.end(); ++it) {
        const QString &k = it.key();
        const QJsonObject &d = *it;
        const QVariant v = value.value(k);
        if (k == QLatin1String("switch")) {
            f.m_BtnPVDenable->setBtnStatus(v.toBool());
            setBtnstatus(v.toBool());
            showRow(1, {f.m_LabPVDenable, f.m_BtnPVDenable});
        } else if (k == QLatin1String("iva_lines")) {
            f.m_BtnPVDdynamic->setBtnStatus(v.toBool());
            showRow(3, {f.m_LabPVDdynamic, f.m_BtnPVDdynamic});
        } else if (k == QLatin1String("snap_mode")) {
            fill(f.m_CombPVDsnapMode, "snap_mode", d.value(QStringLiteral("items")).toArray(), v.toString());
            // Must follow fill, because it works from the text now selected. It also decides
            // whether rows 5 and 6 are visible.
            ChangePVDmodel(f.m_CombPVDsnapMode->currentText());
            showRow(4, {f.m_LabPVDsnapMode, f.m_CombPVDsnapMode});
        } else if (k == QLatin1String("snap_num")) {
            // Filled but not shown here: the row appears only in interval mode, which
            // ChangePVDmodel handles. The same goes for "snap_frequency" below.
            fill(f.m_CombPVDsnapNum, "snap_num", d.value(QStringLiteral("items")).toArray(), v.toString());
        } else if (k == QLatin1String("detection_mode")) {
            fill(f.m_CombPVDdetectionMode, "detection_mode", d.value(QStringLiteral("items")).toArray(), v.toString());
            showRow(10, {f.m_LabPVDdetectionMode, f.m_CombPVDdetectionMode});
        } else if (k == QLatin1String("detection_type")) {
            const QString type = d.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("string")) {
                fill(f.m_CombPVDdetectionType, "detection_type", d.value(QStringLiteral("items")).toArray(), v.toString());
                // Takes the check-box column out if an earlier channel put it there. That clears
                // its parent, so the row no longer owns it and the destructor may have to delete
                // it. If it is not in the row, nothing happens.
                f.typeRow->removeItem(m_pTypeChkLayout);
                showRow(9, {f.m_LabPVDdetectionType, f.m_CombPVDdetectionType});
            } else if (type == QLatin1String("array")) {
                QStringList allowed;
                // For a list the allowed names lie one level deeper than for a single word: the
                // outer "items" is an object that describes the elements, and its own "items"
                // holds the names.
                for (const QJsonValue &n : d.value(QStringLiteral("items")).toObject().value(QStringLiteral("items")).toArray())
                    allowed << n.toString();
                const QStringList ticked = v.toStringList();
                QCheckBox *boxes[] = {m_pChkPedestrian, m_pChkMotorVehicle, m_pChkNonMotorVehicle};
                for (int i = 0; i < 3; ++i) {
                    const QString n = QLatin1String(kTypeNames[i]);
                    // A box shows only if its type is offered, while its tick follows the value
                    // alone. A hidden box can therefore be ticked, and saving has to check both.
                    boxes[i]->setVisible(allowed.contains(n));
                    boxes[i]->setChecked(ticked.contains(n));
                }
                f.m_CombPVDdetectionType->clear();
                // Hiding the selector is more than looks: savePVDChannelConfig tells the two forms
                // apart by asking whether it is hidden.
                f.m_CombPVDdetectionType->hide();
                // The column may still be in the row from the channel before, and a layout must
                // not be added twice.
                if (f.typeRow->indexOf(m_pTypeChkLayout) < 0)
                    f.typeRow->insertLayout(0, m_pTypeChkLayout);
                showRow(9, {f.m_LabPVDdetectionType});
            }
        } else if (k == QLatin1String("rule_info")) {
            // The choices come from the range entry and the current one from the stored rule, both
            // under "detection_range" inside "rule_info".
            fill(f.m_CombPVDdetectionRange, "detection_range",
                 d.value(QStringLiteral("detection_range")).toObject().value(QStringLiteral("items")).toArray(),
                 v.toJsonObject().value(QStringLiteral("detection_range")).toString());
            showRow(11, {f.m_LabPVDdetectionRange, f.m_CombPVDdetectionRange});
        } else if (k == QLatin1String("sensitivity")) {
            fillRange(f.m_SpinbPVDsensitivity, f.m_LabPVDsensitivityRange, d, v.toInt());
            showRow(2, {f.m_LabPVDsensitivity, f.m_SpinbPVDsensitivity, f.m_LabPVDsensitivityRange});
        } else if (k == QLatin1String("min_pixel")) {
            fillRange(f.m_SpinbPVDminPixel, f.m_LabPVDminPixelRange, d, v.toInt());
            showRow(7, {f.m_LabPVDminPixel, f.m_SpinbPVDminPixel, f.m_LabPVDminPixelRange});
        } else if (k == QLatin1String("max_pixel")) {
            fillRange(f.m_SpinbPVDmaxPixel, f.m_LabPVDmaxPixelRange, d, v.toInt());
            showRow(8, {f.m_LabPVDmaxPixel, f.m_SpinbPVDmaxPixel, f.m_LabPVDmaxPixelRange});
        } else if (k == QLatin1String("snap_frequency")) {
            fillRange(f.m_SpinbPVDsnapFrequency, f.m_LabPVDsnapFrequencyRange, d, v.toInt());
        }
    }
    // Resizing spacers does not make the layout recompute, so its cached sizes are dropped
    // explicitly.
    if (layout())
        layout()->invalidate();
    update();
    // Sent at the end, so a receiver finds the form filled and m_curChannel already changed.
    emit channelChange(m_curChannel);
}

void bvSetupPVDWidget::ChangePVDmodel(const QString &ComboxText)
{
    Ui &f = *ui;
    // Compares with the display text of "IntervalMode", so callers must pass what the selector
    // shows and not the device word. The number of snapshots and their frequency are shown in this
    // mode alone.
    const bool interval = ComboxText == LoadStringFromID(1616);
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombPVDsnapNum, f.m_LabPVDsnapNum, f.m_SpinbPVDsnapFrequency,
                                                        f.m_LabPVDsnapFrequency, f.m_LabPVDsnapFrequencyRange})
        w->setVisible(interval);
    // The spacers are used without a null check, so buildForm must go on registering rows 5 and 6.
    for (int r : {5, 6})
        f.rowSpacers.value(r)->changeSize(0, 0, interval ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                                          interval ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    f.m_LayoutPVDsnapNum->invalidate();
    if (layout())
        layout()->invalidate();
}

// Locks the settings while detection is off. The channel box, the main switch, Save and Refresh
// are not in the list, so the user can still turn detection on, change channel or send.
void bvSetupPVDWidget::setBtnstatus(bool status)
{
    const Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombPVDdetectionMode, f.m_CombPVDdetectionRange, f.m_CombPVDsnapMode,
                                                        f.m_CombPVDsnapNum, f.m_CombPVDdetectionType, f.m_SpinbPVDmaxPixel,
                                                        f.m_SpinbPVDminPixel, f.m_SpinbPVDsnapFrequency, f.m_SpinbPVDsensitivity,
                                                        m_pChkPedestrian, m_pChkMotorVehicle, m_pChkNonMotorVehicle})
        w->setEnabled(status);
    f.m_BtnPVDdynamic->setEnable(status);
}

void bvSetupPVDWidget::currentChannelChange(const QString &curChannel)
{
    // Saving comes first, while m_curChannel still names the channel shown; the update then fills
    // the same controls with other values.
    savePVDChannelConfig(m_curChannel);
    updatePVDInterface(curChannel);
}

void bvSetupPVDWidget::savePVDChannelConfig(const QString &name)
{
    // Works on the stored entry in place and touches only the keys it already has, so no setting
    // is added that the device did not report.
    auto found = m_valueMap.find(name);
    if (found == m_valueMap.end())
        return;
    const Ui &f = *ui;
    // The three selectors share one lookup over these keys, tried in this order. A text found
    // under none of them, such as a plain number, is stored as it stands.
    const std::initializer_list<const char *> words = {"snap_mode", "snap_num", "detection_mode"};
    for (auto it = found->begin(); it != found->end(); ++it) {
        const QString &k = it.key();
        if (k == QLatin1String("snap_mode"))
            *it = word(words, f.m_CombPVDsnapMode->currentText());
        else if (k == QLatin1String("snap_num"))
            *it = word(words, f.m_CombPVDsnapNum->currentText());
        else if (k == QLatin1String("detection_mode"))
            *it = word(words, f.m_CombPVDdetectionMode->currentText());
        else if (k == QLatin1String("switch"))
            *it = f.m_BtnPVDenable->getBtnStatus();
        else if (k == QLatin1String("iva_lines"))
            *it = f.m_BtnPVDdynamic->getBtnStatus();
        else if (k == QLatin1String("snap_frequency"))
            *it = f.m_SpinbPVDsnapFrequency->value();
        else if (k == QLatin1String("min_pixel"))
            *it = f.m_SpinbPVDminPixel->value();
        else if (k == QLatin1String("max_pixel"))
            *it = f.m_SpinbPVDmaxPixel->value();
        else if (k == QLatin1String("sensitivity"))
            *it = f.m_SpinbPVDsensitivity->value();
        else if (k == QLatin1String("detection_type")) {
            // isHidden() reports the selector's own state. isVisible() would also be false
            // whenever the page itself is not on screen, and a single word would then be saved as
            // a list.
            if (!f.m_CombPVDdetectionType->isHidden()) {
                *it = word({"detection_type"}, f.m_CombPVDdetectionType->currentText());
            } else {
                // Only the shown boxes change the list: the types the page has no box for, or
                // that the channel does not offer, stay as they were read.
                const QCheckBox *boxes[] = {m_pChkPedestrian, m_pChkMotorVehicle, m_pChkNonMotorVehicle};
                // Finds the box for a type name, or nullptr when the page has none. The loop below
                // takes nullptr as a reason to keep the name.
                const auto shown = [&](const QString &n) {
                    for (int i = 0; i < 3; ++i)
                        if (n == QLatin1String(kTypeNames[i]))
                            return boxes[i];
                    return static_cast<const QCheckBox *>(nullptr);
                };
                QStringList names;
                // Keeps the device's order and drops a name only if its box is shown and unticked.
                // From a list of "Pedestrian" and a type T without a box, with Pedestrian unticked
                // and Motor Vehicle ticked, T stays here and "Motor Vehicle" is added below.
                for (const QString &n : it->toStringList()) {
                    const QCheckBox *box = shown(n);
                    if (!box || box->isHidden() || box->isChecked())
                        names << n;
                }
                // Newly ticked types go to the end. The contains test keeps a name that was
                // already in the list from appearing twice.
                for (int i = 0; i < 3; ++i)
                    if (!boxes[i]->isHidden() && boxes[i]->isChecked() && !names.contains(QLatin1String(kTypeNames[i])))
                        names << QLatin1String(kTypeNames[i]);
                *it = names;
            }
        } else if (k == QLatin1String("rule_info")) {
            // Only "detection_range" is replaced in the copy; the corners drawn on the picture and
            // the rule's other fields stay.
            QJsonObject rule = it->toJsonObject();
            rule.insert(QStringLiteral("detection_range"), word({"detection_range"}, f.m_CombPVDdetectionRange->currentText()));
            *it = rule;
        }
    }
}

QJsonObject bvSetupPVDWidget::getJsonObject() const
{
    // The counterpart of analysisPVDData, with the same keys and types. The controls are not read
    // here, so changes that were not saved are not sent.
    return writeValues([](const QString &k, const QVariant &v) -> std::optional<QJsonValue> {
        if (k == QLatin1String("switch") || k == QLatin1String("iva_lines"))
            return v.toBool();
        if (k == QLatin1String("snap_mode") || k == QLatin1String("snap_num") || k == QLatin1String("detection_mode"))
            return v.toString();
        if (k == QLatin1String("snap_frequency") || k == QLatin1String("min_pixel") || k == QLatin1String("max_pixel")
            || k == QLatin1String("sensitivity"))
            return v.toInt();
        // A stored string is sent as one word and anything else as an array, which gives the
        // device the form it used itself.
        if (k == QLatin1String("detection_type"))
            return v.type() == QVariant::String ? QJsonValue(v.toString())
                                                : QJsonValue(QJsonArray::fromStringList(v.toStringList()));
        if (k == QLatin1String("rule_info"))
            return sentSingleRule(v, 4);
        return std::nullopt;
    });
}

void bvSetupPVDWidget::refreshTimeOut()
{
    // Clears the form first, so the hint does not stand beside settings that could not be
    // refreshed.
    hideWidget();
    showHint(ui->m_LabPVDResHint, ui->hintSpacer, 378);
}

void bvSetupPVDWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Ui &f = *ui;
    // The picture starts 30 pixels right of the channel box, measured at each paint so that it
    // follows the layout. A box at x 150 with a width of 290 puts it at 470. The area is drawn
    // only if beginPicture succeeds.
    if (beginPicture(p, f.m_CombPVDchannel->x() + f.m_CombPVDchannel->width() + 30))
        paintArea(p);
}
