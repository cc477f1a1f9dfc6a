/*
 * Builds the general settings page as one vertical column: rows for language, log keeping time,
 * stream choice and GPU count, then the switches. The constructor creates the widgets, loads them
 * from the application settings and the current user, and hides what the login type or the edition
 * does not offer. From then on the widgets themselves hold the state, which the getters read
 * directly. The static language helpers treat a language as a single set bit in a 32-bit value,
 * and they share one table indexed by bit number.
 */
#include "settingspages/Widget_Config_General.h"

#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "settings/BvAppSettings.h"
#include "users/BvSession.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/menus/bvGpuDec.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Edition flags that decide which switches of this page are offered.
constexpr int kGeneralHideSyncFlag = EditionFlag::kNormal;
constexpr int kGeneralHideResumeFlag = EditionFlag::kLiveViewStatusOff;
constexpr int kGeneralAutoLiveFlag = 18;
constexpr int kGeneralAutoSwitchFlag = 45;
constexpr int kGeneralSubStreamFlag = 40;
constexpr int kGeneralAutostartFlag = 6;
constexpr int kGeneralStreamChoiceFlag = EditionFlag::kSecondGrey;

// The index in the table below is the bit number, so moving or removing an entry changes which
// language an existing value stands for. Value 4 is bit 2 and so selects the third entry, text 351
// with code "RUS".
struct LanguageName
{
    int textId;
    const char *code;
};

// One entry per language bit; bit 10 shares the name of bit 7 and reports English.
const LanguageName kLanguageNames[] = {
    {330, "ENU"}, {326, "CHS"}, {351, "RUS"}, {333, "DEU"}, {353, "UKA"}, {354, "ITA"}, {334, "ELL"},
    {339, "PLK"}, {332, "FRA"}, {341, "ESN"}, {339, "ENU"}, {355, "KOR"}, {350, "TUR"}, {356, "PTB"},
    {340, "PTG"}, {349, "HOL"}, {327, "CHT"}, {338, "JPN"}, {345, "BRG"}, {336, "HUN"}, {346, "ARA"},
};
// Comes to 21, so bits 21 to 31 of a mask have no entry and must be caught before the table is
// indexed.
constexpr int kLanguageNameCount = int(sizeof(kLanguageNames) / sizeof(kLanguageNames[0]));

// The column takes ownership of the new row, so callers only fill it and never delete it.
QHBoxLayout *generalRow(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    return row;
}

// The switch is placed at the end of the column, so the order of the calls is the order on the
// page. The parent owns the box.
QCheckBox *generalSwitch(QWidget *parent, QVBoxLayout *column, const char *name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumSize(322, 20);
    column->addWidget(box);
    return box;
}

}  // namespace

// The order matters: init() uses the widgets without checking them, and InitText() needs the
// settings pointer that init() stores.
Widget_Config_General::Widget_Config_General(QWidget *parent) : QWidget(parent)
{
    setupUi();
    init();
    InitText();
}

// Creates widgets and layout only; the texts, values and visibility follow in init() and
// InitText().
void Widget_Config_General::setupUi()
{
    setObjectName(QStringLiteral("Widget_Config_General"));
    resize(450, 379);
    auto *column = new QVBoxLayout(this);

    auto makeList = [this](const char *name) {
        auto *box = new BvXPComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setFixedSize(165, 35);
        return box;
    };
    // Word wrap lets a long translation grow in height instead of widening the row.
    auto makeLabel = [this](const char *name, int minWidth) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setMinimumSize(minWidth, 23);
        label->setWordWrap(true);
        return label;
    };

    QHBoxLayout *row = generalRow(column);
    languagelabel = makeLabel("languagelabel", 245);
    languagecomboBox = makeList("languagecomboBox");
    row->addWidget(languagelabel);
    row->addWidget(languagecomboBox);
    row->addStretch();

    row = generalRow(column);
    viewlabel_2 = makeLabel("viewlabel_2", 245);
    logKTimecomboBox = makeList("logKTimecomboBox");
    row->addWidget(viewlabel_2);
    row->addWidget(logKTimecomboBox);
    row->addStretch();

    row = generalRow(column);
    m_pLabDefailtStream = makeLabel("m_pLabDefailtStream", 155);
    // Both radio buttons have the page as parent, so Qt treats them as one exclusive group and
    // checking one unchecks the other. setDefault() relies on this, and another radio button with
    // the same parent would join the group.
    m_pRadioBtnMain = new QRadioButton(this);
    m_pRadioBtnMain->setObjectName(QStringLiteral("m_pRadioBtnMain"));
    m_pRadioBtnSub = new QRadioButton(this);
    m_pRadioBtnSub->setObjectName(QStringLiteral("m_pRadioBtnSub"));
    row->addWidget(m_pLabDefailtStream);
    row->addWidget(m_pRadioBtnMain);
    row->addWidget(m_pRadioBtnSub);
    row->addStretch();

    row = generalRow(column);
    label_GPU = makeLabel("label_GPU", 245);
    spinBox_GPUNumber = new QSpinBox(this);
    spinBox_GPUNumber->setObjectName(QStringLiteral("spinBox_GPUNumber"));
    spinBox_GPUNumber->setMinimumHeight(35);
    label_num = new QLabel(this);
    label_num->setObjectName(QStringLiteral("label_num"));
    row->addWidget(label_GPU);
    row->addWidget(spinBox_GPUNumber);
    row->addWidget(label_num);
    row->addStretch();

    mAutoOpensound = generalSwitch(this, column, "mAutoOpensound");
    logincheckBox = generalSwitch(this, column, "logincheckBox");
    statuecheckBox = generalSwitch(this, column, "statuecheckBox");
    autoLivecheckBox = generalSwitch(this, column, "autoLivecheckBox");
    streamcheckBox = generalSwitch(this, column, "streamcheckBox");
    substreamCheckBox = generalSwitch(this, column, "substreamCheckBox");
    substreamCheckBox->setMinimumSize(322, 21);
    SynccheckBox = generalSwitch(this, column, "SynccheckBox");
    AutostartcheckBox = generalSwitch(this, column, "AutostartcheckBox");
    // Takes up the spare height, so the rows stay together at the top.
    column->addStretch();
}

void Widget_Config_General::init()
{
    // The pointer is tested before use throughout the page; without settings the widgets get fixed
    // fallbacks.
    m_settings = BvAppSettings::instance();
    BvAppSettings *s = m_settings;
    const bool singleDevice = BvSession::loginType == 1;

    languagelabel->setText(LoadStringFromID(891));
    viewlabel_2->setText(LoadStringFromID(898));
    m_pLabDefailtStream->setText(LoadStringFromID(899));
    m_pRadioBtnMain->setText(LoadStringFromID(839));
    m_pRadioBtnSub->setText(LoadStringFromID(840));
    mAutoOpensound->setText(LoadStringFromID(900));
    logincheckBox->setText(LoadStringFromID(901));
    statuecheckBox->setText(LoadStringFromID(902));
    autoLivecheckBox->setText(LoadStringFromID(903));
    streamcheckBox->setText(LoadStringFromID(904));
    substreamCheckBox->setText(LoadStringFromID(905));
    SynccheckBox->setText(LoadStringFromID(1275));
    AutostartcheckBox->setText(LoadStringFromID(1590));

    if (singleDevice) {
        viewlabel_2->hide();
        logKTimecomboBox->hide();
        logincheckBox->hide();
        statuecheckBox->hide();
    }
    // The fallback mask 1 gives a list with the single entry of bit 0.
    fillLanguageList(languagecomboBox, s ? s->languageMask.value() : 1u, s ? s->languageCurrent.value() : 1u);

    // The stored value is the position in this list, 0 to 2, so changing the order of these texts
    // changes the meaning of saved settings.
    for (int id : {161, 101, 160})
        logKTimecomboBox->addItem(LoadStringFromID(id));
    logKTimecomboBox->setCurrentIndex(s ? s->logKeepingTime.value() : 0);

    if (s)
        mAutoOpensound->setChecked(s->autoOpenSound.value());
    // Hidden, yet still loaded above, so enableAutoOpensound() returns the stored value until
    // setDefault() clears it.
    mAutoOpensound->hide();
    // This switch comes from the user record, not the application settings, and stays unchecked
    // when nobody is logged in.
    if (BvUser *user = BvSession::curUser())
        logincheckBox->setChecked(user->AutoLogin);
    if (s)
        statuecheckBox->setChecked(s->liveViewStatus.value());

    // Answers false when there are no settings, which hides the four switches and the stream
    // choice that depend on a flag. It also means that a true answer guarantees a valid s.
    const auto edition = [s](int flag) { return s && s->isEdition(flag); };
    if (edition(kGeneralHideSyncFlag))
        SynccheckBox->hide();
    else if (s)
        SynccheckBox->setChecked(s->synchronize.value());
    // Hiding does not clear the box, so liveViewStatus() still returns the value loaded above.
    if (edition(kGeneralHideResumeFlag))
        statuecheckBox->hide();
    if (s) {
        autoLivecheckBox->setChecked(s->autoLive.value());
        streamcheckBox->setChecked(s->autoSwitch.value());
        substreamCheckBox->setChecked(s->subStream.value());
        AutostartcheckBox->setChecked(s->autoStart.value());
    }
    autoLivecheckBox->setVisible(edition(kGeneralAutoLiveFlag));
    streamcheckBox->setVisible(edition(kGeneralAutoSwitchFlag));
    substreamCheckBox->setVisible(edition(kGeneralSubStreamFlag));
    AutostartcheckBox->setVisible(edition(kGeneralAutostartFlag));

    // The settings can be read here without a further null test, because edition() is true only
    // when they exist. A stored 1 selects the sub button and any other value the main one.
    if (edition(kGeneralStreamChoiceFlag)) {
        const bool sub = s->liveDefaultStream.value() == 1;
        m_pRadioBtnSub->setChecked(sub);
        m_pRadioBtnMain->setChecked(!sub);
    } else {
        m_pLabDefailtStream->hide();
        m_pRadioBtnMain->hide();
        m_pRadioBtnSub->hide();
    }

    // Connected after both lists are filled, so the slots run only for later changes. The index
    // signal is overloaded in Qt 5, hence the explicit choice of the int form.
    connect(languagecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { Languageboxtip(languagecomboBox->currentText()); });
    connect(logKTimecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { LogKTimeboxtip(logKTimecomboBox->currentText()); });
}

void Widget_Config_General::InitText()
{
    // The range has to be set before the value, because a spin box clamps to its current range: a
    // stored 40 is shown as 32.
    spinBox_GPUNumber->setRange(0, 32);
    label_GPU->hide();
    spinBox_GPUNumber->hide();
    label_num->hide();
    // The GPU row starts hidden and is shown only for login type 0 with decoding support; the
    // support query is not made for other login types.
    if (BvSession::loginType != 0 || !bvGpuDec::isSupportGpuDec())
        return;
    label_GPU->setText(LoadStringFromID(990));
    label_num->setText(QStringLiteral("0~32"));
    label_GPU->show();
    spinBox_GPUNumber->show();
    label_num->show();
    if (m_settings)
        spinBox_GPUNumber->setValue(m_settings->gpuNumber.value());
}

// The range check keeps the table access valid, as fillLanguageList() may pass any bit up to 31.
QString Widget_Config_General::InitLanguage(int bit)
{
    if (bit < 0 || bit >= kLanguageNameCount)
        return LoadStringFromID(0);
    return LoadStringFromID(kLanguageNames[bit].textId);
}

// The value must equal one single bit. Zero or a combination such as 3 (bits 0 and 1) matches
// nothing and falls through to the last line.
QString Widget_Config_General::languageCode(unsigned int value)
{
    for (int bit = 0; bit < kLanguageNameCount; ++bit) {
        if (value == (1u << bit))
            return QLatin1String(kLanguageNames[bit].code);
    }
    return QStringLiteral("ENU");
}

// List positions count only the set bits. With mask 19 (bits 0, 1 and 4) and current 16, the items
// get positions 0, 1 and 2, and position 2 is selected.
void Widget_Config_General::fillLanguageList(BvXPComboBox *box, unsigned int mask, unsigned int current)
{
    box->clear();
    int currentIndex = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // The unsigned literal keeps the shift well defined up to bit 31.
        const unsigned int value = 1u << bit;
        if (!(mask & value))
            continue;
        // The count is read before the item is added, so it is the position that item is about to
        // take.
        if (value == current)
            currentIndex = box->count();
        box->addItem(InitLanguage(bit), value);
    }
    if (box->count() > 0)
        box->setCurrentIndex(currentIndex);
}

// Must walk the bits just as fillLanguageList() does, or the position would point at another item.
// Mask 19 with default 16 gives 2; default 4 is not in that mask and gives 0.
int Widget_Config_General::defaultLanguagePosition(unsigned int mask, unsigned int defaultValue)
{
    int position = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const unsigned int value = 1u << bit;
        if (!(mask & value))
            continue;
        if (value == defaultValue)
            return position;
        ++position;
    }
    return 0;
}

// The value comes from the item's user data, not its position. With an empty list it is 0 and the
// code becomes "ENU".
unsigned int Widget_Config_General::language(QString &code) const
{
    const unsigned int value = languagecomboBox->currentData().toUInt();
    code = languageCode(value);
    return value;
}

int Widget_Config_General::LogKTime() const { return logKTimecomboBox->currentIndex(); }
// Returns 1 whenever the main button is not checked, including when neither is, as after loading
// an edition without the stream choice.
int Widget_Config_General::liveDefaultStream() const { return m_pRadioBtnMain->isChecked() ? 0 : 1; }
bool Widget_Config_General::autologin() const { return logincheckBox->isChecked(); }
bool Widget_Config_General::enableAutoOpensound() const { return mAutoOpensound->isChecked(); }
bool Widget_Config_General::liveViewStatus() const { return statuecheckBox->isChecked(); }
bool Widget_Config_General::autoLiveStatus() const { return autoLivecheckBox->isChecked(); }
bool Widget_Config_General::autoSwitchStream() const { return streamcheckBox->isChecked(); }
bool Widget_Config_General::substream() const { return substreamCheckBox->isChecked(); }
bool Widget_Config_General::SyncAllChnName() const { return SynccheckBox->isChecked(); }
bool Widget_Config_General::autostart() const { return AutostartcheckBox->isChecked(); }
int Widget_Config_General::GpuNumSave() const { return spinBox_GPUNumber->value(); }

// Changes only the check box; the user record is left alone.
void Widget_Config_General::setAutologin(bool on) { logincheckBox->setChecked(on); }

void Widget_Config_General::setDefault()
{
    BvAppSettings *s = m_settings;
    const unsigned int mask = s ? s->languageMask.value() : 1u;
    const unsigned int def = s ? s->languageDefault.value() : 1u;
    // The default is stored as a bit value, so it is first turned into a position in the filled
    // list.
    if (languagecomboBox->count() > 0)
        languagecomboBox->setCurrentIndex(defaultLanguagePosition(mask, def));
    logKTimecomboBox->setCurrentIndex(0);
    mAutoOpensound->setChecked(false);
    logincheckBox->setChecked(false);
    // Checked by default, except in the editions where init() hides this switch.
    statuecheckBox->setChecked(!(s && s->isEdition(kGeneralHideResumeFlag)));
    autoLivecheckBox->setChecked(false);
    streamcheckBox->setChecked(true);
    // The exclusive group unchecks the main button, so liveDefaultStream() then returns 1.
    m_pRadioBtnSub->setChecked(true);
    SynccheckBox->setChecked(false);
}

// Reads the box rather than the argument. The tooltip shows the whole name when it does not fit
// the fixed width of 165 pixels.
void Widget_Config_General::Languageboxtip(const QString &) { languagecomboBox->setToolTip(languagecomboBox->currentText()); }

void Widget_Config_General::LogKTimeboxtip(const QString &) { logKTimecomboBox->setToolTip(logKTimecomboBox->currentText()); }
