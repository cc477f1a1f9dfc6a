/*
 * Builds the settings form of a page with numbered rules per channel and keeps its data in two
 * maps, one of allowed ranges and one of current values. analysisRange and analysisValue flatten
 * the device's replies into these maps, and updateInterface then fills the form for one channel
 * from them. Edits partly go straight into the value map (rule type, shapes) and partly stay in
 * the widgets until saveChannelConfig collects them, so that call has to come before the form is
 * refilled or getHttpObject builds the Set body. m_kind supplies what differs between pages: the
 * page word, the shape's key, its number of points and the form of the rule number.
 */
#include "aisetup/BvFourRulePage.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Page-made key that holds the chosen rule's number beside the device's own settings. It does not
// contain "rule_number", so isRuleKey leaves it out, and getHttpObject never sends it under this
// name.
const QString kCurrentRule = QStringLiteral("current RNumber");

// True for the flattened per-rule entries such as "rule_number1", but not for "rule_info" or
// kCurrentRule.
bool isRuleKey(const QString &key) { return key.contains(QLatin1String("rule_number")); }

// The scene and detection type words and their UI texts, in the boxes' order.
const struct
{
    // The word exchanged with the device; it is compared exactly, so case and spaces matter.
    const char *word;
    // Id of the UI text. saveChannelConfig finds the word again by comparing the loaded text, so
    // the four texts have to differ from each other in every language.
    int text;
} kDetectionTypes[] = {{"Off", 42}, {"Pedestrian", 1626}, {"Vehicle", 1627}, {"Pedestrian & Vehicle", 1628}};

}  // namespace

// The order matters: init sets texts and margins on widgets and layouts that buildForm creates,
// and createConnect connects those same widgets.
BvFourRulePage::BvFourRulePage(const Kind &kind, QWidget *parent) : BvRulePage(parent), m_kind(kind), ui(std::make_unique<Ui>())
{
    buildForm();
    init();
    createConnect();
}

// Defined here, where Ui is a complete type, because the unique_ptr member needs that to delete
// it.
BvFourRulePage::~BvFourRulePage() = default;

// Creates the widgets and lays them out in two columns, the settings on the left and the delete
// buttons on the right. Margins that depend on the picture are left to changeLayout.
void BvFourRulePage::buildForm()
{
    Ui &f = *ui;
    setWindowTitle(QStringLiteral("Form"));
    resize(783, 629);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(25);
    grid->setVerticalSpacing(20);
    grid->setContentsMargins(0, 0, 0, 0);
    // Adds one label and control pair. A combo shares its cell with a spacer that is remembered by
    // row number, so that the row can be collapsed and opened later; a switch stands alone in the
    // cell and leaves no entry in rowSpacers.
    auto row = [&](int r, QLabel *l, QWidget *control, bool combo) {
        grid->addWidget(l, r, 0);
        if (!combo) {
            grid->addWidget(control, r, 1);
            return;
        }
        auto *line = new QHBoxLayout;
        line->addWidget(control);
        auto *s = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        line->addItem(s);
        f.rowSpacers.insert(r, s);
        grid->addLayout(line, r, 1);
    };
    f.m_ComboxChannel = formCombo("m_ComboxChannel");
    f.m_BtnEnable = formSwitch("m_BtnEnable");
    f.m_ComboxSensitivity = formCombo("m_ComboxSensitivity");
    f.m_ComboxScene = formCombo("m_ComboxScene");
    f.m_BtnDMaking = formSwitch("m_BtnDMaking");
    f.m_ComboxDType = formCombo("m_ComboxDType");
    f.m_ComboxRNumber = formCombo("m_ComboxRNumber");
    f.m_BtnRSwitch = formSwitch("m_BtnRSwitch");
    f.m_ComboxRType = formCombo("m_ComboxRType");
    // The order of this table gives the row numbers that updateInterface passes to showRow:
    // channel is 0, enable 1, sensitivity 2 and so on up to rule type 8. Moving a line here means
    // changing those numbers too.
    const struct
    {
        const char *label;
        // Address of the Ui member, since the label does not exist yet; the loop below creates it
        // and stores it through this pointer.
        QLabel **l;
        QWidget *control;
        bool combo;
    } rows[] = {{"m_LabChannel", &f.m_LabChannel, f.m_ComboxChannel, true},
                {"m_LabEnable", &f.m_LabEnable, f.m_BtnEnable, false},
                {"m_LabSensitivity", &f.m_LabSensitivity, f.m_ComboxSensitivity, true},
                {"m_LabScene", &f.m_LabScene, f.m_ComboxScene, true},
                {"m_LabDMarking", &f.m_LabDMarking, f.m_BtnDMaking, false},
                {"m_LabDType", &f.m_LabDType, f.m_ComboxDType, true},
                {"m_LabRNumber", &f.m_LabRNumber, f.m_ComboxRNumber, true},
                {"m_LabRSwitch", &f.m_LabRSwitch, f.m_BtnRSwitch, false},
                {"m_LabRType", &f.m_LabRType, f.m_ComboxRType, true}};
    int r = 0;
    for (const auto &d : rows) {
        *d.l = formLabel(d.label);
        row(r++, *d.l, d.control, d.combo);
    }
    f.m_ComboxChannel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *controls = new QVBoxLayout;
    controls->setObjectName(QStringLiteral("verticalLayout"));
    controls->setSpacing(0);
    controls->setContentsMargins(20, 15, 0, 20);
    controls->addLayout(grid);
    auto *hintRow = new QHBoxLayout;
    hintRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    hintRow->setContentsMargins(0, 10, 0, 10);
    f.m_LabResHint = formLabel("m_LabResHint");
    f.m_LabResHint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hintRow->addWidget(f.m_LabResHint);
    // Kept in Ui because showing the hint or the form resizes it later.
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hintRow->addItem(f.hintSpacer);
    controls->addLayout(hintRow);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_5"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 10, 0, 0);
    f.m_BtnSave = formButton("m_BtnSave", QSize(60, 35));
    f.m_BtnRefresh = formButton("m_BtnRefresh", QSize(60, 35));
    for (QPushButton *b : {f.m_BtnSave, f.m_BtnRefresh}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    controls->addLayout(buttons);
    controls->addStretch(1);

    f.vLayout_deleteButton = new QVBoxLayout;
    f.vLayout_deleteButton->setObjectName(QStringLiteral("vLayout_deleteButton"));
    f.hLayout_deleteButton = new QHBoxLayout;
    f.hLayout_deleteButton->setObjectName(QStringLiteral("hLayout_deleteButton"));
    f.hLayout_deleteButton->setSpacing(20);
    f.m_BtnDelete = formButton("m_BtnDelete", QSize(80, 30));
    f.m_BtnDeleteAll = formButton("m_BtnDeleteAll", QSize(80, 30));
    for (QPushButton *b : {f.m_BtnDelete, f.m_BtnDeleteAll}) {
        b->setFixedSize(80, 30);
        f.hLayout_deleteButton->addWidget(b);
    }
    f.m_BtnDelete->setText(QStringLiteral("Delete"));
    f.m_BtnDeleteAll->setText(QStringLiteral("Delete All"));
    f.vLayout_deleteButton->addLayout(f.hLayout_deleteButton);
    f.vLayout_deleteButton->addStretch();

    // Constructed with the page as parent, this becomes the page's layout. The layouts added to it
    // pass into its ownership, and their widgets become children of the page.
    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout_2"));
    page->setSpacing(30);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(controls);
    page->addLayout(f.vLayout_deleteButton);
    page->addStretch(1);
}

// Runs once from the constructor. The numbers are UI text ids resolved by setTexts, so the English
// captions given to the delete buttons in buildForm are replaced here.
void BvFourRulePage::init()
{
    initFrame();
    changeLayout();
    const Ui &f = *ui;
    setTexts({{f.m_LabChannel, 1572}, {f.m_LabEnable, 75},   {f.m_LabSensitivity, 1625}, {f.m_LabScene, 1593},
              {f.m_LabDMarking, 1594}, {f.m_LabDType, 1554}, {f.m_LabRNumber, 1631},     {f.m_LabRSwitch, 1632},
              {f.m_LabRType, 1610},   {f.m_BtnSave, 224},    {f.m_BtnRefresh, 1342},     {f.m_BtnDelete, 54},
              {f.m_BtnDeleteAll, 1613}});
}

// Has to run again whenever m_pixmap changes size, as setPixmap and updateInterface do.
void BvFourRulePage::changeLayout()
{
    // The delete row stands under the picture: the column takes the top margin, the row the sides.
    const int side = (m_pixmap.width() - 180) / 2;
    // The 180 taken off the width is the two 80 pixel buttons plus the 20 pixel gap. For a picture
    // 480 wide each side gets (480 - 180) / 2 = 150, which centres the pair: 150 + 180 + 150 =
    // 480.
    ui->vLayout_deleteButton->setContentsMargins(0, m_pixmap.height() + 36, 0, 0);
    ui->hLayout_deleteButton->setContentsMargins(side, 0, side, 0);
}

// The combos are connected by activated, which Qt emits only for a user's choice. Filling them
// from code in updateInterface therefore does not save or switch anything by itself.
void BvFourRulePage::createConnect()
{
    const Ui &f = *ui;
    connect(f.m_BtnEnable, &BvAlarmConfigBtn::statusChange, this, &BvFourRulePage::OnEnableBtnClicked);
    connect(f.m_ComboxRNumber, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { rNumberItemChange(ui->m_ComboxRNumber->itemText(index)); });
    connect(f.m_ComboxRType, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { rTypeChange(ui->m_ComboxRType->itemText(index)); });
    connect(f.m_BtnDelete, &QPushButton::clicked, this, &BvFourRulePage::OnDeleteBtnClicked);
    connect(f.m_BtnDeleteAll, &QPushButton::clicked, this, &BvFourRulePage::OnDeleteAllBtnClicked);
    connect(f.m_ComboxChannel, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { curChannelChange(ui->m_ComboxChannel->itemText(index)); });
    connect(f.m_BtnRefresh, &QPushButton::clicked, this, &BvFourRulePage::refreshReq);
    // The widgets are written into the value map before the signal goes out, so that a receiver
    // calling getHttpObject gets what the form shows.
    connect(f.m_BtnSave, &QPushButton::clicked, this, [this] {
        saveChannelConfig(m_curChannel);
        emit saveReq();
    });
}

// The margins follow the new picture's size, so m_pixmap is replaced before changeLayout reads it.
void BvFourRulePage::setPixmap(const QPixmap &picture)
{
    m_pixmap = picture;
    changeLayout();
    updatePicture();
}

// Rebuilds the range map from the device's description of allowed settings. An empty reply keeps
// the previous ranges, while any other reply replaces them for all channels.
void BvFourRulePage::analysisRange(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    m_rangeMap.clear();
    const QJsonObject channels = rangeChannels(reply);
    for (auto ch = channels.begin(); ch != channels.end(); ++ch) {
        RangeEntry entry;
        const QJsonObject settings = ch.value().toObject().value(QStringLiteral("items")).toObject();
        for (auto s = settings.begin(); s != settings.end(); ++s) {
            const QString &k = s.key();
            const QJsonObject d = s.value().toObject();
            if (k == QLatin1String("switch") || k == QLatin1String("iva_lines") || k == QLatin1String("sensitivity")
                || k == QLatin1String("scene") || k == QLatin1String("detection_type")) {
                entry.insert(k, d);  // the choices stay under the descriptor's "items"
            } else if (k == QLatin1String("rule_info")) {
                // Rules are lifted out of "rule_info" to stand beside the plain settings, and the
                // nested "items" level is dropped: the description of rule_number1's rule_type
                // ends up at entry["rule_number1"]["rule_type"].
                const QJsonObject rules = d.value(QStringLiteral("items")).toObject();
                for (auto rule = rules.begin(); rule != rules.end(); ++rule)
                    entry.insert(rule.key(), rule.value().toObject().value(QStringLiteral("items")).toObject());
                entry.insert(kCurrentRule, QJsonObject{});  // marks a channel with rules
            }
        }
        m_rangeMap.insert(ch.key(), entry);
    }
}

// Rebuilds the value map in the same flat form as the range map, so both can be looked up by the
// same keys. Values are stored as plain types, and a JSON value of the wrong type becomes false, 0
// or an empty string.
void BvFourRulePage::analysisValue(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    m_valueMap.clear();
    const QJsonObject channels = valueChannels(reply);
    for (auto ch = channels.begin(); ch != channels.end(); ++ch) {
        const QJsonObject values = ch.value().toObject();
        // A channel that answers with a "reason" has no settings to keep. Without an entry it is
        // skipped by saveChannelConfig and does not appear in the Set body.
        if (values.contains(QStringLiteral("reason")))
            continue;
        ValueEntry entry;
        for (auto v = values.begin(); v != values.end(); ++v) {
            const QString &k = v.key();
            if (k == QLatin1String("switch") || k == QLatin1String("iva_lines"))
                entry.insert(k, v.value().toBool());
            else if (k == QLatin1String("sensitivity"))
                entry.insert(k, v.value().toInt());
            else if (k == QLatin1String("scene") || k == QLatin1String("detection_type"))
                entry.insert(k, v.value().toString());
            else if (k == QLatin1String("rule_info")) {
                const QJsonObject rules = v.value().toObject();
                for (auto rule = rules.begin(); rule != rules.end(); ++rule)
                    entry.insert(rule.key(), rule.value().toObject());
                // The chosen rule goes back to 1 after each new reply, since the device's data
                // holds no such choice.
                entry.insert(kCurrentRule, QStringLiteral("1"));
            }
        }
        m_valueMap.insert(ch.key(), entry);
    }
}

// Besides hiding the form this empties the combos, so that updateInterface can add the items
// afresh without doubling them. Choices not yet saved are lost here.
void BvFourRulePage::hideWidget()
{
    Ui &f = *ui;
    hideForm(f.m_BtnRefresh, f.rowSpacers, f.hintSpacer);
    for (BvXPComboBox *c : {f.m_ComboxChannel, f.m_ComboxSensitivity, f.m_ComboxScene, f.m_ComboxDType, f.m_ComboxRNumber,
                            f.m_ComboxRType})
        c->clear();
}

// Shows the named channel from the maps. Rows appear only for settings in the channel's range
// entry, so what the device does not describe stays hidden. Unsaved widget states are discarded;
// curChannelChange saves them first.
void BvFourRulePage::updateInterface(const QString &name)
{
    Ui &f = *ui;
    hideWidget();
    // Without any ranges there is nothing to build rows from, so only the hint is shown and no
    // channel change is announced.
    if (m_rangeMap.isEmpty()) {
        showHint(f.m_LabResHint, f.hintSpacer, 1147);
        return;
    }
    m_bSelected.fill(false);
    m_bDone.fill(false);
    m_selectBox.fill(QRect());
    // A zone being placed ends with the channel it was placed on: with the mouse tracked, its
    // next corner would otherwise follow the mouse into the shown channel's own rules.
    m_nEditMode = -1;
    m_bDrawing = false;
    m_pixmap = placeholder();
    changeLayout();
    // The channel is settled before the lookups below, which go by m_curChannel rather than by the
    // name passed in.
    chooseChannel(name);
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    // A copy, empty for a channel without values. Each setting then reads as an invalid QVariant,
    // which gives false, 0 or an empty string.
    const ValueEntry value = m_valueMap.value(m_curChannel);

    // Shows a row's widgets and lets its spacer expand again. Switch rows have no spacer, so the
    // lookup gives null for them and only the widgets are shown.
    auto showRow = [&](int row, std::initializer_list<QWidget *> widgets) {
        for (QWidget *w : widgets)
            w->show();
        if (QSpacerItem *s = f.rowSpacers.value(row))
            s->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    };
    f.m_ComboxChannel->addItems(m_rangeMap.keys());
    const int at = f.m_ComboxChannel->findText(m_curChannel, Qt::MatchExactly);
    f.m_ComboxChannel->setCurrentIndex(at >= 0 ? at : 0);
    showRow(0, {f.m_LabChannel, f.m_ComboxChannel, f.m_BtnSave, f.m_BtnDelete, f.m_BtnDeleteAll});
    f.hintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Must be empty before rNumberItemChange is called below. Otherwise that call would write the
    // switch state still on the form into this channel's rule of the old number.
    m_curRuleNumber.clear();
    for (auto it = range.begin(); it != range.end(); ++it) {
        const QString &k = it.key();
        const QVariant v = value.value(k);
        if (k == QLatin1String("switch")) {
            f.m_BtnEnable->setBtnStatus(v.toBool());
            // Called directly so that the other controls match the loaded state even if setting
            // the button emits no signal.
            OnEnableBtnClicked(v.toBool());
            showRow(1, {f.m_LabEnable, f.m_BtnEnable});
        } else if (k == QLatin1String("iva_lines")) {
            f.m_BtnDMaking->setBtnStatus(v.toBool());
            showRow(4, {f.m_LabDMarking, f.m_BtnDMaking});
        } else if (k == QLatin1String("sensitivity")) {
            for (const QJsonValue &item : it->value(QStringLiteral("items")).toArray())
                f.m_ComboxSensitivity->addItem(QString::number(item.toInt()));
            f.m_ComboxSensitivity->setCurrentText(QString::number(v.toInt()));
            showRow(2, {f.m_LabSensitivity, f.m_ComboxSensitivity});
        } else if (k == QLatin1String("scene")) {
            f.m_ComboxScene->addItems({LoadStringFromID(1635), LoadStringFromID(1634)});
            // Index 0 is the indoor text. Every other word, a missing one included, shows as
            // outdoor and is saved as "Outdoor".
            f.m_ComboxScene->setCurrentIndex(v.toString() == QLatin1String("Indoor") ? 0 : 1);
            showRow(3, {f.m_LabScene, f.m_ComboxScene});
        } else if (k == QLatin1String("detection_type")) {
            // The last entry, "Pedestrian & Vehicle", is the choice when the device's word matches
            // none in the table.
            int pick = 3;
            for (int i = 0; i < 4; ++i) {
                f.m_ComboxDType->addItem(LoadStringFromID(kDetectionTypes[i].text));
                if (v.toString() == QLatin1String(kDetectionTypes[i].word))
                    pick = i;
            }
            f.m_ComboxDType->setCurrentIndex(pick);
            showRow(5, {f.m_LabDType, f.m_ComboxDType});
        } else if (k == kCurrentRule) {
            const QString number = v.toString();
            // The rule keys fill the same combo in the branch below, so each side checks for the
            // number first and the result does not depend on which comes earlier.
            if (f.m_ComboxRNumber->findText(number, Qt::MatchExactly) < 0)
                f.m_ComboxRNumber->addItem(number);
            f.m_ComboxRNumber->setCurrentIndex(f.m_ComboxRNumber->findText(number, Qt::MatchExactly));
            showRow(6, {f.m_ComboxRNumber});
            // Setting the index from code emits no activated signal, so the rule's type and switch
            // are loaded by this explicit call.
            rNumberItemChange(number);
            showRow(6, {f.m_LabRNumber});
            showRow(7, {f.m_LabRSwitch, f.m_BtnRSwitch});
            showRow(8, {f.m_LabRType, f.m_ComboxRType});
        } else if (isRuleKey(k)) {
            // Only numbers from 1 to kRules are offered; a rule key with another number stays in
            // the maps but cannot be chosen here.
            for (int n = 1; n <= kRules; ++n)
                if (k == ruleKey(n) && f.m_ComboxRNumber->findText(QString::number(n), Qt::MatchExactly) < 0)
                    f.m_ComboxRNumber->addItem(QString::number(n));
        }
    }
    // A spacer's changeSize takes effect only once its layout is invalidated.
    if (layout())
        layout()->invalidate();
    update();
    emit channelChange(m_curChannel);
}

// Moves the form from one rule to another within the shown channel. The switch state of the rule
// being left is stored first, then type and switch of the new one are loaded. Going from "1" to
// "2" writes rule_number1 and reads rule_number2.
void BvFourRulePage::rNumberItemChange(const QString &curItem)
{
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    auto value = m_valueMap.find(m_curChannel);
    if (range.isEmpty() || value == m_valueMap.end() || value->isEmpty())
        return;
    const Ui &f = *ui;
    // Empty right after a channel is shown, when the switch on the form does not yet belong to any
    // of its rules. Only the switch needs storing, because rTypeChange has already stored the
    // type.
    if (!m_curRuleNumber.isEmpty()) {
        const QString left = QStringLiteral("rule_number") + m_curRuleNumber;
        QJsonObject rule = value->value(left).toJsonObject();
        rule.insert(QStringLiteral("rule_switch"), f.m_BtnRSwitch->getBtnStatus());
        value->insert(left, rule);
    }
    m_curRuleNumber = curItem;
    const QString key = QStringLiteral("rule_number") + curItem;
    f.m_ComboxRType->clear();
    // The allowed types come from the range entry of this very rule, so the list may differ
    // between rules.
    for (const QJsonValue &item : range.value(key).value(QStringLiteral("rule_type")).toObject().value(QStringLiteral("items")).toArray())
        f.m_ComboxRType->addItem(item.toString());
    const QJsonObject rule = value->value(key).toJsonObject();
    f.m_ComboxRType->setCurrentText(rule.value(QStringLiteral("rule_type")).toString());
    f.m_BtnRSwitch->setBtnStatus(rule.value(QStringLiteral("rule_switch")).toBool());
}

// Stores the chosen type at once, because saveChannelConfig carries over only the rule's switch
// and would miss it. The rule is read, changed and put back whole, which keeps its shape and its
// other members.
void BvFourRulePage::rTypeChange(const QString &curType)
{
    auto value = m_valueMap.find(m_curChannel);
    if (value == m_valueMap.end() || value->isEmpty())
        return;
    const QString key = QStringLiteral("rule_number") + m_curRuleNumber;
    QJsonObject rule = value->value(key).toJsonObject();
    rule.insert(QStringLiteral("rule_type"), curType);
    value->insert(key, rule);
    update();
}

// Serves both the user's click and the loading of a channel. It only enables or disables controls;
// the state itself reaches the value map through saveChannelConfig. The channel combo and the
// enable button are left alone, so the user can still switch channels or turn the setting on
// again.
void BvFourRulePage::OnEnableBtnClicked(bool state)
{
    const Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_ComboxSensitivity, f.m_ComboxScene, f.m_ComboxDType,
                                                        f.m_ComboxRNumber, f.m_ComboxRType})
        w->setEnabled(state);
    f.m_BtnDMaking->setEnable(state);
    f.m_BtnRSwitch->setEnable(state);
}

// Saving has to come first, since updateInterface clears the combos from which the old channel's
// values are read.
void BvFourRulePage::curChannelChange(const QString &curChannel)
{
    saveChannelConfig(m_curChannel);
    updateInterface(curChannel);
}

// Copies the form into the named channel's values. The widgets must still show that channel, which
// is why callers pass m_curChannel.
void BvFourRulePage::saveChannelConfig(const QString &name)
{
    // A channel the device did not serve stays out of the Set, as on the other pages.
    auto found = m_valueMap.find(name);
    if (found == m_valueMap.end() || found->isEmpty())
        return;
    const Ui &f = *ui;
    // Walks only the keys the channel already has and replaces their values in place, so a setting
    // the device did not report is never added.
    for (auto it = found->begin(); it != found->end(); ++it) {
        const QString &k = it.key();
        if (k == QLatin1String("switch"))
            *it = f.m_BtnEnable->getBtnStatus();
        else if (k == QLatin1String("iva_lines"))
            *it = f.m_BtnDMaking->getBtnStatus();
        else if (k == QLatin1String("sensitivity"))
            *it = f.m_ComboxSensitivity->currentText().toInt();
        else if (k == kCurrentRule)
            *it = f.m_ComboxRNumber->currentText();
        else if (k == QLatin1String("scene"))
            *it = f.m_ComboxScene->currentText() == LoadStringFromID(1635) ? QStringLiteral("Indoor") : QStringLiteral("Outdoor");
        else if (k == QLatin1String("detection_type")) {
            // Stays in force if the shown text matches no entry, as with an empty combo, in line
            // with the default in updateInterface.
            QString word = QLatin1String(kDetectionTypes[3].word);
            for (const auto &t : kDetectionTypes)
                if (f.m_ComboxDType->currentText() == LoadStringFromID(t.text)) {
                    word = QLatin1String(t.word);
                    break;
                }
            *it = word;
        } else if (isRuleKey(k) && !m_curRuleNumber.isEmpty() && k.right(1) == m_curRuleNumber) {
            // Only the rule on the form is touched, matched by the key's last character, so rule
            // numbers have to stay single digits. Its type and shape are already in the map.
            QJsonObject rule = it->toJsonObject();
            rule.insert(QStringLiteral("rule_switch"), f.m_BtnRSwitch->getBtnStatus());
            *it = rule;
        }
    }
}

// Builds the Set body from the value map for all channels in it, not just the shown one. Widgets
// are not read, so saveChannelConfig has to run beforehand. Each channel carries its full
// "rule_info" and, under "rule", the currently chosen rule once more.
QJsonObject BvFourRulePage::getHttpObject() const
{
    QJsonObject channels;
    for (auto ch = m_valueMap.begin(); ch != m_valueMap.end(); ++ch) {
        QJsonObject out, rules;
        for (auto it = ch->begin(); it != ch->end(); ++it) {
            const QString &k = it.key();
            if (k == QLatin1String("switch") || k == QLatin1String("iva_lines"))
                out.insert(k, it->toBool());
            else if (k == QLatin1String("sensitivity"))
                out.insert(k, it->toInt());
            else if (k == QLatin1String("scene") || k == QLatin1String("detection_type"))
                out.insert(k, it->toString());
            else if (isRuleKey(k)) {
                // Each rule passes through sentRule and gets its own key as its "rule_number", so
                // "rule_number2" is both the key and the value inside.
                QJsonObject rule = sentRule(it->toJsonObject());
                rule.insert(QStringLiteral("rule_number"), k);
                rules.insert(k, rule);
            }
        }
        // The current rule goes as it is stored, its number as the page names it.
        const QString number = ch->value(kCurrentRule).toString();
        const QString current = QStringLiteral("rule_number") + number;
        QJsonObject rule = ch->value(current).toJsonObject();
        // With rule 2 chosen this is "rule_number2" on pages whose ruleNumberIsKey is set, and "2"
        // on the others.
        rule.insert(QStringLiteral("rule_number"), m_kind.ruleNumberIsKey ? current : number);
        out.insert(QStringLiteral("rule"), rule);
        out.insert(QStringLiteral("page"), QLatin1String(m_kind.page));
        out.insert(QStringLiteral("chn_index"), ch.key());
        out.insert(QStringLiteral("rule_info"), rules);
        channels.insert(ch.key(), out);
    }
    return setEnvelope(channels);
}

// Returns a copy of rule n of the shown channel, with n counted from 1. An unknown channel or rule
// gives an empty object.
QJsonObject BvFourRulePage::rule(int n) const
{
    return m_valueMap.value(m_curChannel).value(ruleKey(n)).toJsonObject();
}

// The part of the rule that holds its coordinates; empty when the rule has none. Changes to the
// returned copy count only after storeRuleShape.
QJsonObject BvFourRulePage::ruleShape(int n) const
{
    return rule(n).value(QLatin1String(m_kind.shape)).toObject();
}

// Puts the shape back into the rule and leaves its other members as they are. The [] access
// creates an entry for a channel that has none, so callers that must not add one check first, as
// deleteRule does.
void BvFourRulePage::storeRuleShape(int n, const QJsonObject &shape)
{
    ValueEntry &entry = m_valueMap[m_curChannel];
    QJsonObject r = entry.value(ruleKey(n)).toJsonObject();
    r.insert(QLatin1String(m_kind.shape), shape);
    entry.insert(ruleKey(n), r);
}

// Clears the drawing of rule n but keeps the rule itself, with its type and switch. It does not
// repaint; the callers do that once after their loops.
void BvFourRulePage::deleteRule(int n)
{
    if (n < 1 || n > kRules)
        return;
    // A channel the device did not serve, or a rule it does not have, gets no invented entry: it
    // would go out in the Set.
    if (m_valueMap.contains(m_curChannel) && m_valueMap.value(m_curChannel).contains(ruleKey(n))) {
        QJsonObject shape = ruleShape(n);
        // Deleting means zeroing the coordinates, so the next Set sends the cleared shape rather
        // than leaving it out. A shape of 2 points gets x1, y1, x2 and y2 set to 0; other members
        // of the shape stay.
        for (int k = 1; k <= m_kind.points; ++k) {
            shape.insert(QStringLiteral("x%1").arg(k), 0);
            shape.insert(QStringLiteral("y%1").arg(k), 0);
        }
        storeRuleShape(n, shape);
    }
    // Rules count from 1, the state arrays from 0. The state is reset even when nothing was stored
    // for the rule.
    const std::size_t i = std::size_t(n - 1);
    m_bSelected[i] = false;
    m_bDone[i] = false;
    m_selectBox[i] = QRect();
}

// Deletes each rule that is both finished and ticked. Only the value map changes; the device
// learns of it with the next save.
void BvFourRulePage::OnDeleteBtnClicked()
{
    for (int n = 1; n <= kRules; ++n)
        if (m_bDone[std::size_t(n - 1)] && m_bSelected[std::size_t(n - 1)])
            deleteRule(n);
    update();
}

// Clears all rule numbers whether ticked or not, relying on deleteRule to pass over those the
// channel does not have.
void BvFourRulePage::OnDeleteAllBtnClicked()
{
    for (int n = 1; n <= kRules; ++n)
        deleteRule(n);
    update();
}

// Replaces the form with the hint of text 378. Both maps stay as they were, so a later
// updateInterface can show the last known settings again.
void BvFourRulePage::refreshTimeOut()
{
    hideWidget();
    showHint(ui->m_LabResHint, ui->hintSpacer, 378);
}
