/*
 * Shows and edits the recording, folder, disk-space and alarm-sound settings, and for device login
 * the language. The controls are created first, filled from the stored settings second and
 * connected last. The sound rows all come from the table kSoundRows, whose index is the sound kind
 * that also indexes the label, box and button lists and selects the settings item. Edits stay in
 * the controls until the settings page reads them through getters such as videoPath() and
 * soundFile(); setDefault() likewise changes the controls alone. The slots keep the size list in
 * step with the record type and the disk threshold at a value that Save accepts.
 */
#include "settingspages/Widget_Config_File.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "settings/BvAppSettings.h"
#include "widgets/choosers/BvFileComboBox.h"
#include "settingspages/Widget_Config_General.h"
#include "users/BvSession.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMultimedia/QSound>

namespace {

// The direct login's device as the session knows it: its type and, from its login reply,
// whether it is wireless and its product name.
Widget_Config_File::LoginDevice sessionLoginDevice()
{
    // known is set only once a device is found, so the caller can tell a missing device from one
    // whose values happen to be defaults.
    Widget_Config_File::LoginDevice info;
    const DeviceIteminfo *d = NodeSession::get().loginDevice();
    if (!d)
        return info;
    info.known = true;
    info.devType = d->DevType;
    // Without a login reply the device type is still reported, while the wireless flag and the
    // product name keep their initial values.
    if (const BvDevParamWrap *w = d->paramWrap()) {
        info.wireless = w->isWirelessDev();
        info.productName = w->m_DeviceNameType;
    }
    return info;
}

}  // namespace

// A replaceable function: initRecordTypes() asks it for the device instead of going to the session
// itself, so another source can be put in its place before a page is built. An empty function is
// accepted there and gives a default LoginDevice.
std::function<Widget_Config_File::LoginDevice()> Widget_Config_File::loginDevice = sessionLoginDevice;

namespace {

constexpr int kFileTarvoFlag = EditionFlag::kTarvo;
// The lowest threshold accepted, in MB. The settings page refuses 499 and less, so the value
// written by the corrections below passes its check; the two limits have to change together.
constexpr int kFileMinThreshold = 500;
// Compared exactly with the login device's product name. A match swaps the alarm-input and
// video-exception rows for the person row.
const char kPersonProduct[] = "P735T4";

// Describes one sound row: its texts, the object names, the settings item behind it and the group
// it belongs to. The row's position in the table is its sound kind, so no field repeats the kind.
struct SoundRow
{
    // The object name of the label; the visible text comes from textId or literal.
    const char *label;
    int textId;           // 0: the literal label text
    const char *literal;
    const char *box;
    const char *button;
    // A pointer to member, so the constant table needs no settings object. soundItem() applies it
    // to the current instance.
    BvAppSettingItem<QString> BvAppSettings::*item;
    // The string id for the title of the row's file dialog.
    int titleId;
    bool detection;       // a row of the detection group
};

// Rows in page order (Widget_Config_File::SoundKind).
const SoundRow kSoundRows[] = {
    {"m_pLabAlarm", 893, "", "configsoundAlarm", "hornButton_Alarm", &BvAppSettings::soundAlarmInput, 162, false},
    {"m_pLabVideo", 894, "", "configsoundvideo", "hornButton_Video", &BvAppSettings::soundVideoException, 170, false},
    {"m_pLabMotion", 895, "", "configsoundMotion", "hornButton_Motion", &BvAppSettings::soundMotionDetection, 167, false},
    {"m_pLabperson", 1435, "", "configsoundPerson", "hornButton_person", &BvAppSettings::soundPersonDetection, 1460, false},
    {"m_pLabPir", 190, "", "configsoundPir", "horeButton_Pir", &BvAppSettings::soundPirException, 170, false},
    {"m_pLabOffLine", 1872, "", "configsoundOffLine", "hornButton_OffLine", &BvAppSettings::soundOfflineException, 170, false},
    {"m_pLabADAlarm", 0, "AD  Alarm", "configsoundADAlarm", "hornButton_ADAlarm", &BvAppSettings::soundAdException, 170, false},
    {"m_pLabPIDAlarm", 186, "", "configsoundPIDAlarm", "hornButton_PIDAlarm", &BvAppSettings::soundPidException, 170, true},
    {"m_pLabLCDAlarm", 120, "", "configsoundLCDAlarm", "hornButton_LCDAlarm", &BvAppSettings::soundLcdException, 170, true},
    {"m_pLabSODAlarm", 250, "", "configsoundSODAlarm", "hornButton_SODAlarm", &BvAppSettings::soundSodException, 170, true},
    {"m_pLabPDAlarm", 179, "", "configsoundPDAlarm", "hornButton_PDAlarm", &BvAppSettings::soundPdException, 170, true},
    {"m_pLabFDAlarm", 83, "", "configsoundFDAlarm", "hornButton_FDAlarm", &BvAppSettings::soundFdException, 170, true},
    {"m_pLabCCAlarm", 688, "", "configsoundCCAlarm", "hornButton_CCAlarm", &BvAppSettings::soundCcException, 170, true},
    {"m_pLabSoundAlarm", 0, "Sound  Alarm", "configsoundSDAlarm", "hornButton_SoundAlarm", &BvAppSettings::soundSdException, 170, true},
    {"m_pLabCDAlarm", 0, "CD  Alarm", "configsoundCDAlarm", "hornButton_CDAlarm", &BvAppSettings::soundCdException, 170, true},
    {"m_pLabQDAlarm", 0, "QD  Alarm", "configsoundQDAlarm", "hornButton_QDAlarm", &BvAppSettings::soundQdException, 170, true},
    {"m_pLabLPDAlarm", 0, "LPD  Alarm", "configsoundLPDAlarm", "hornButton_LPDAlarm", &BvAppSettings::soundLpdException, 170, true},
    {"m_pLabRSDAlarm", 0, "RSD  Alarm", "configsoundRSDAlarm", "hornButton_RSDAlarm", &BvAppSettings::soundRsdException, 170, true},
    {"m_pLabPVDAlarm", 0, "PVD  Alarm", "configsoundPVDAlarm", "hornButton_PVDAlarm", &BvAppSettings::soundPvdException, 170, true},
};
// This checks the number of rows, not their order. Two swapped rows would still compile, but each
// kind would then show and store the other's sound file.
static_assert(sizeof(kSoundRows) / sizeof(kSoundRows[0]) == Widget_Config_File::SoundKindCount,
              "one row per sound kind");

// Returns the value attached to the selected entry, not its position. With nothing selected the
// result is 0, which is also the value of the first entry in the record type, size and snapshot
// lists.
int itemValue(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

// findData() gives -1 for a value the list does not hold, and index -1 clears the selection. Size
// value 1 in a list that has only "1G" (value 0) leaves nothing selected, and itemValue() then
// reads 0.
void selectByValue(QComboBox *box, int value)
{
    box->setCurrentIndex(box->findData(value));
}

// Leaves exactly one entry, the given path, even when that path is empty; playSound() relies on
// entry 0. Once the signals are connected, changing a folder box this way also runs
// doComboBoxTextChanged().
void setSinglePath(QComboBox *box, const QString &path)
{
    box->clear();
    box->addItem(path);
    box->setCurrentIndex(0);
    box->setToolTip(path);
}

}  // namespace

Widget_Config_File::Widget_Config_File(QWidget *parent) : QWidget(parent)
{
    setupUi();
    InitWindows();
    // Connected last, so that filling the controls does not run the slots as if the user had made
    // an edit.
    CreateConnection();
}

Widget_Config_File::~Widget_Config_File() = default;

void Widget_Config_File::setupUi()
{
    setObjectName(QStringLiteral("Widget_Config_File"));
    resize(1185, 987);
    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *fileGrid = new QGridLayout(groupBox);
    auto label = [](QWidget *parent, const char *name) {
        auto *l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // The kit's boxes keep 15 px of text margin above and below: at the height the other boxes
    // of the page have, their text shows; lower, it is cut away.
    auto list = [](QWidget *parent, const char *name) {
        auto *b = new BvXPComboBox(parent);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(35);
        return b;
    };
    LanguageLab = label(groupBox, "LanguageLab");
    languagecomboBox = list(groupBox, "languagecomboBox");
    RecordTypeLabel = label(groupBox, "RecordType");
    RecordTypeCombox = list(groupBox, "RecordTypeCombox");
    CaptureTypeLabel = label(groupBox, "CaptureType");
    CaptureTypeComboBox = new QComboBox(groupBox);
    CaptureTypeComboBox->setObjectName(QStringLiteral("CaptureTypeComboBox"));
    RecordType_3 = label(groupBox, "RecordType_3");
    RecordSizeCombox = list(groupBox, "RecordSizeCombox");
    m_DiskFrame = new QFrame(groupBox);
    m_DiskFrame->setObjectName(QStringLiteral("m_DiskFrame"));
    m_DiskFrame->setFrameShape(QFrame::StyledPanel);
    fileGrid->addWidget(LanguageLab, 0, 0);
    fileGrid->addWidget(languagecomboBox, 0, 1);
    fileGrid->addWidget(RecordTypeLabel, 1, 0);
    fileGrid->addWidget(RecordTypeCombox, 1, 1);
    fileGrid->addWidget(CaptureTypeLabel, 2, 0);
    fileGrid->addWidget(CaptureTypeComboBox, 2, 1);
    fileGrid->addWidget(RecordType_3, 3, 0);
    fileGrid->addWidget(RecordSizeCombox, 3, 1);
    fileGrid->addWidget(m_DiskFrame, 4, 0, 1, 2);
    left->addWidget(groupBox);

    groupBox_filePath = new QGroupBox(this);
    groupBox_filePath->setObjectName(QStringLiteral("groupBox_filePath"));
    auto *folderGrid = new QGridLayout(groupBox_filePath);
    picturelabel = label(groupBox_filePath, "picturelabel");
    configfilepictureBox = new BvFileComboBox(groupBox_filePath);
    configfilepictureBox->setObjectName(QStringLiteral("configfilepictureBox"));
    videolabel = label(groupBox_filePath, "videolabel");
    configfilevideoBox = new BvFileComboBox(groupBox_filePath);
    configfilevideoBox->setObjectName(QStringLiteral("configfilevideoBox"));
    configfilepictureBox->setMinimumHeight(35);
    configfilevideoBox->setMinimumHeight(35);
    m_DiskFreecheckBox = new QCheckBox(groupBox_filePath);
    m_DiskFreecheckBox->setObjectName(QStringLiteral("m_DiskFreecheckBox"));
    lineEdit = new QLineEdit(groupBox_filePath);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setFixedSize(40, 25);
    // Inside this method the plain name means the local helper, so the member has to be reached
    // through this.
    this->label = label(groupBox_filePath, "label");
    folderGrid->addWidget(picturelabel, 0, 0);
    folderGrid->addWidget(configfilepictureBox, 0, 1, 1, 3);
    folderGrid->addWidget(videolabel, 1, 0);
    folderGrid->addWidget(configfilevideoBox, 1, 1, 1, 3);
    folderGrid->addWidget(m_DiskFreecheckBox, 2, 0);
    folderGrid->addWidget(lineEdit, 2, 1);
    folderGrid->addWidget(this->label, 2, 2);
    left->addWidget(groupBox_filePath);

    groupBox_alarmsound = new QGroupBox(this);
    groupBox_alarmsound->setObjectName(QStringLiteral("groupBox_alarmsound"));
    left->addWidget(groupBox_alarmsound);
    left->addStretch();

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    right->addStretch();
    right->addWidget(groupBox_2);
    // Comes last because the rows need both sound group boxes as parents.
    setupSoundRows();
}

// Creates the label, file box and test button for each sound kind. The twelve rows marked as
// detection share a scroll area in the right column, and the other seven stand directly in the
// alarm group.
void Widget_Config_File::setupSoundRows()
{
    auto *alarmGrid = new QGridLayout(groupBox_alarmsound);
    auto *scroll = new QScrollArea(groupBox_2);
    scroll->setMinimumWidth(500);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    // The leading dot limits the rule to plain QWidget objects, so the labels, boxes and buttons
    // inside do not take over the background colour.
    content->setStyleSheet(QStringLiteral(".QWidget{background-color:#d6e2ec;}"));
    auto *detectionGrid = new QGridLayout(content);
    scroll->setWidget(content);
    (new QVBoxLayout(groupBox_2))->addWidget(scroll);

    for (int kind = 0; kind < SoundKindCount; ++kind) {
        const SoundRow &row = kSoundRows[kind];
        // Parent and grid are chosen by the same flag, so a row's widgets are placed in the layout
        // of the widget that owns them.
        QWidget *parent = row.detection ? content : static_cast<QWidget *>(groupBox_alarmsound);
        QGridLayout *grid = row.detection ? detectionGrid : alarmGrid;
        auto *l = new QLabel(parent);
        l->setObjectName(QLatin1String(row.label));
        auto *box = new BvFileComboBox(parent);
        box->setObjectName(QLatin1String(row.box));
        box->setFixedSize(row.detection ? 320 : 350, 35);
        // The style sheet styles every test button by this one name.
        auto *button = new QPushButton(parent);
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setFixedWidth(30);
        // Every row's button tests its file (CreateConnection), so every one has the icon size
        // of a test button.
        button->setIconSize(QSize(18, 18));
        const int line = grid->rowCount();
        grid->addWidget(l, line, 0);
        grid->addWidget(box, line, 1);
        grid->addWidget(button, line, 2);
        // The three lists grow together, one entry per pass, which makes the sound kind a valid
        // index into each of them.
        m_soundLabels << l;
        m_soundBoxes << box;
        m_soundButtons << button;
    }
}

void Widget_Config_File::InitWindows()
{
    groupBox->setTitle(LoadStringFromID(888));
    groupBox_filePath->setTitle(LoadStringFromID(889));
    groupBox_alarmsound->setTitle(LoadStringFromID(890));
    groupBox_2->setTitle(LoadStringFromID(111));
    LanguageLab->setText(LoadStringFromID(891));
    RecordTypeLabel->setText(LoadStringFromID(87));
    RecordType_3->setText(LoadStringFromID(892));
    picturelabel->setText(LoadStringFromID(897));
    videolabel->setText(LoadStringFromID(896));
    m_DiskFreecheckBox->setText(LoadStringFromID(13));
    label->setText(tr("MB"));
    for (int kind = 0; kind < SoundKindCount; ++kind) {
        const SoundRow &row = kSoundRows[kind];
        m_soundLabels[kind]->setText(row.textId ? LoadStringFromID(row.textId) : QLatin1String(row.literal));
    }

    // The snapshot list is hidden but still filled below, because CaptureType() is read from it on
    // Save.
    CaptureTypeLabel->hide();
    CaptureTypeComboBox->hide();
    // The person row starts hidden, and initRecordTypes() may show it again for one product.
    // Hiding it after that call would undo this.
    for (QWidget *w : {static_cast<QWidget *>(m_soundLabels[Person]), static_cast<QWidget *>(m_soundBoxes[Person]),
                       static_cast<QWidget *>(m_soundButtons[Person])})
        w->hide();

    initRecordTypes();

    BvAppSettings *s = BvAppSettings::instance();
    CaptureTypeComboBox->addItem(QStringLiteral("JPG"), 0);
    CaptureTypeComboBox->addItem(QStringLiteral("BMP"), 1);
    CaptureTypeComboBox->addItem(QStringLiteral("PNG"), 2);
    // PNG has value 2 and also position 2, so a missing settings object and an unknown stored
    // format both end at PNG.
    const int capture = CaptureTypeComboBox->findData(s ? s->captureType.value() : 2);
    CaptureTypeComboBox->setCurrentIndex(capture >= 0 ? capture : 2);
    // Building the page stores no snapshot format (not even PNG in account mode): the list is
    // hidden, so a write here would replace the stored format, an edition's JPG default included,
    // with one nobody chose, merely because the settings were opened.

    fillSizeList(s ? s->recordType.value() : 2);
    // The size can be selected only after the list is built for the stored record type, since type
    // 1 offers fewer sizes.
    selectByValue(RecordSizeCombox, s ? s->maxSize.value() : 0);

    initFolders();
    initSounds();
    initLanguage();
}

// Fills the record type list by edition and login, and for a device login of the Tarvo edition
// also adapts the sound rows to the device. It needs the rows to exist and the person row to be
// hidden already.
void Widget_Config_File::initRecordTypes()
{
    BvAppSettings *s = BvAppSettings::instance();
    const bool tarvo = s && s->isEdition(kFileTarvoFlag);
    if (!tarvo) {
        // The attached numbers are the stored values, not positions: "mp4" is value 2 but stands
        // at position 1 here. Code that reads or selects a type therefore goes by the data.
        RecordTypeCombox->addItem(QStringLiteral("bf"), 0);
        RecordTypeCombox->addItem(QStringLiteral("mp4"), 2);
    } else if (BvSession::loginType == 1) {
        const LoginDevice dev = loginDevice ? loginDevice() : LoginDevice();
        const bool person = dev.known && dev.productName == QLatin1String(kPersonProduct);
        // The video-exception row is hidden for device type 4 and for wireless devices. An unknown
        // device keeps it.
        if (dev.known && (dev.devType == 4 || dev.wireless)) {
            m_soundLabels[VideoException]->hide();
            m_soundBoxes[VideoException]->hide();
            m_soundButtons[VideoException]->hide();
        }
        if (person) {
            for (int kind : {AlarmInput, VideoException}) {
                m_soundLabels[kind]->hide();
                m_soundBoxes[kind]->hide();
                m_soundButtons[kind]->hide();
            }
            m_soundLabels[Person]->show();
            m_soundBoxes[Person]->show();
            m_soundButtons[Person]->show();
        }
        RecordTypeCombox->addItem(QStringLiteral("TF"), 0);
        // Wireless devices and the person product get no AVI entry. Device type 4 alone does not
        // remove it, although it hides the sound row above.
        if (!(dev.wireless || person))
            RecordTypeCombox->addItem(QStringLiteral("AVI"), 1);
        RecordTypeCombox->addItem(QStringLiteral("mp4"), 2);
    }
    // A stored type that the list does not offer, such as 1 in the list with "bf" and "mp4",
    // leaves nothing selected.
    selectByValue(RecordTypeCombox, s ? s->recordType.value() : 2);
}

void Widget_Config_File::initFolders()
{
    BvAppSettings *s = BvAppSettings::instance();
    // The login type picks the folder to show. Without settings the box gets a single empty entry.
    setSinglePath(configfilevideoBox, s ? s->getRecordPath(BvSession::loginType) : QString());
    setSinglePath(configfilepictureBox, s ? s->getCapturePath(BvSession::loginType) : QString());
    configfilevideoBox->setTitle(LoadStringFromID(232));
    configfilepictureBox->setTitle(LoadStringFromID(231));
    for (BvFileComboBox *box : {configfilevideoBox, configfilepictureBox}) {
        // The folder boxes choose directories, unlike the sound boxes, which ask for an existing
        // file.
        box->setFileMode(QFileDialog::Directory);
        box->setFileOption(QFileDialog::ShowDirsOnly);
    }
    if (s) {
        configfilevideoBox->setCurrentDir(s->video.value());
        configfilepictureBox->setCurrentDir(s->picture.value());
    }

    m_DiskFreecheckBox->setChecked(s ? s->isSetDiskFree.value() : true);
    lineEdit->setText(QString::number(s ? s->diskFree.value() : 600));
    // StateChangeRes() is not connected yet at this point, so the field's enabled state is taken
    // from the switch by hand. The switch has to be set first.
    lineEdit->setEnabled(m_DiskFreecheckBox->isChecked());
}

void Widget_Config_File::initSounds()
{
    const QIcon icon(ResFun::GetPngResUrlByName(QStringLiteral("home/controlPanel/Config_volume"), true));
    for (int kind = 0; kind < SoundKindCount; ++kind) {
        BvFileComboBox *box = m_soundBoxes[kind];
        box->setFileMode(QFileDialog::ExistingFile);
        box->setNameFilter(tr("Audio File(*.wav)"));
        box->setTitle(LoadStringFromID(kSoundRows[kind].titleId));
        QString path;
        // An empty stored path shows the item's default file instead. As Save reads the box, that
        // default is then stored like a chosen file. Without settings the path stays empty.
        if (BvAppSettingItem<QString> *item = soundItem(kind)) {
            path = item->value();
            if (path.isEmpty())
                path = item->defaultValue;
        }
        setSinglePath(box, path);
        m_soundButtons[kind]->setIcon(icon);
    }
}

void Widget_Config_File::initLanguage()
{
    // Both are hidden first and shown again for device login alone, where the general tab with its
    // own language list is not offered.
    LanguageLab->hide();
    languagecomboBox->hide();
    if (BvSession::loginType == 1) {
        m_DiskFrame->hide();
        LanguageLab->show();
        languagecomboBox->show();
    }
    BvAppSettings *s = BvAppSettings::instance();
    // The list is filled in either mode, even when it is hidden. Mask 1 and language 1 serve when
    // there is no settings object.
    Widget_Config_General::fillLanguageList(languagecomboBox, s ? s->languageMask.value() : 1u,
                                            s ? s->languageCurrent.value() : 1u);
}

void Widget_Config_File::CreateConnection()
{
    connect(configfilevideoBox, &BvFileComboBox::currentTextChanged, this,
            &Widget_Config_File::doComboBoxTextChanged);
    connect(configfilepictureBox, &BvFileComboBox::currentTextChanged, this,
            &Widget_Config_File::doComboBoxTextChanged);
    // textEdited reports typing but not setText(). With textChanged, setDiskFreeAlarmDefault()
    // would lose its tip at once, because the 500 it writes is a valid value.
    connect(lineEdit, &QLineEdit::textEdited, this, &Widget_Config_File::dotextEditedResponse);
    connect(m_DiskFreecheckBox, &QCheckBox::stateChanged, this, &Widget_Config_File::StateChangeRes);
    // In Qt 5 this signal has an int and a text version, so the wanted one has to be named.
    connect(RecordTypeCombox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_Config_File::RecordTypeChange);
    connect(languagecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { Languageboxtip(languagecomboBox->currentText()); });
    // Every row's button tests its own file, the rows without a device test action included.
    for (int kind = 0; kind < SoundKindCount; ++kind)
        connect(m_soundButtons[kind], &QPushButton::clicked, this, [this, kind] { playSound(kind); });
}

// Gives the settings item behind a sound kind, or null without settings or for a kind outside 0 to
// SoundKindCount - 1, so callers test the result. The item is part of the settings object and is
// not to be deleted.
BvAppSettingItem<QString> *Widget_Config_File::soundItem(int kind)
{
    BvAppSettings *s = BvAppSettings::instance();
    if (!s || kind < 0 || kind >= SoundKindCount)
        return nullptr;
    return &(s->*(kSoundRows[kind].item));
}

QString Widget_Config_File::soundFile(int kind) const
{
    // value() gives null for an index outside the list, so an unknown kind returns an empty path.
    const BvFileComboBox *box = m_soundBoxes.value(kind);
    return box ? box->currentText() : QString();
}

QString Widget_Config_File::videoPath() const { return configfilevideoBox->currentText(); }
QString Widget_Config_File::picturePath() const { return configfilepictureBox->currentText(); }
int Widget_Config_File::RecordType() const { return itemValue(RecordTypeCombox); }
int Widget_Config_File::RecordSize() const { return itemValue(RecordSizeCombox); }
int Widget_Config_File::CaptureType() const { return itemValue(CaptureTypeComboBox); }

int Widget_Config_File::diskFreeAlarm() const
{
    bool ok = false;
    // "600" gives 600, while an empty field, "6x" or a number too large for int gives 0. As 0 lies
    // below the minimum, unreadable text is handled like a threshold that is too low.
    const int value = lineEdit->text().toInt(&ok);
    return ok ? value : 0;
}

bool Widget_Config_File::isSetDiskFreeAlarm() const { return m_DiskFreecheckBox->isChecked(); }

unsigned int Widget_Config_File::language(QString &code) const
{
    // With nothing selected the language is 0, and the code is still looked up for that value.
    const unsigned int value = languagecomboBox->currentIndex() < 0 ? 0u : languagecomboBox->currentData().toUInt();
    code = Widget_Config_General::languageCode(value);
    return value;
}

void Widget_Config_File::fillSizeList(int recordType)
{
    // Clearing also drops the selected size, so the callers choose an entry again afterwards.
    RecordSizeCombox->clear();
    RecordSizeCombox->addItem(QStringLiteral("1G"), 0);
    // AVI files stay below 2 GiB: their index cannot address more.
    if (recordType != 1)
        RecordSizeCombox->addItem(QStringLiteral("2G"), 1);
}

// Sets the tip for hovering and shows the same text at once. An empty text clears the first and
// hides the second, so a corrected value leaves no old message behind.
void Widget_Config_File::showThresholdTip(const QString &text)
{
    lineEdit->setToolTip(text);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(lineEdit->mapToGlobal(QPoint(0, 0)), text, lineEdit);
}

// Serves both folder boxes, so it refreshes both tips without asking which one changed.
void Widget_Config_File::doComboBoxTextChanged()
{
    configfilevideoBox->setToolTip(configfilevideoBox->currentText());
    configfilepictureBox->setToolTip(configfilepictureBox->currentText());
    // A changed folder turns the disk-space switch on, including a change made by setDefault(),
    // which for that reason sets the switch after the folders.
    m_DiskFreecheckBox->setChecked(true);
}

void Widget_Config_File::dotextEditedResponse(const QString &text)
{
    lineEdit->setFocus();
    bool ok = false;
    // Typing "abc" shows text 97, "499" shows text 317 and "500" removes the tip. The typed text
    // itself is left alone here, since a number passes through low values while it is being
    // entered.
    const int value = text.toInt(&ok);
    if (!ok)
        showThresholdTip(LoadStringFromID(97));
    else if (value < kFileMinThreshold)
        showThresholdTip(LoadStringFromID(317));
    else
        showThresholdTip(QString());
}

void Widget_Config_File::StateChangeRes(int state)
{
    if (state == Qt::Unchecked) {
        lineEdit->setEnabled(false);
        // Save checks the threshold even when the switch is off, and a disabled field cannot be
        // corrected by typing. A low or unreadable value is therefore replaced by 500 while
        // switching off.
        if (diskFreeAlarm() < kFileMinThreshold)
            lineEdit->setText(QString::number(kFileMinThreshold));
    } else {
        lineEdit->setEnabled(true);
    }
}

// Called by SaveSet() when it refuses the threshold: the field gets the focus, the reason and the
// lowest accepted value, so the next Save can pass.
void Widget_Config_File::setDiskFreeAlarmDefault()
{
    lineEdit->setFocus();
    showThresholdTip(LoadStringFromID(317));
    lineEdit->setText(QString::number(kFileMinThreshold));
}

void Widget_Config_File::RecordTypeChange(int index)
{
    // The slot receives a position, while fillSizeList() expects the stored value. Choosing "mp4"
    // at position 1 passes 2 and offers both sizes. Position -1 has no data and counts as 0.
    fillSizeList(RecordTypeCombox->itemData(index).toInt());
    // The rebuilt list no longer knows the earlier choice, so every change of type goes back to
    // "1G".
    RecordSizeCombox->setCurrentIndex(0);
}

void Widget_Config_File::Languageboxtip(const QString &) { languagecomboBox->setToolTip(languagecomboBox->currentText()); }

void Widget_Config_File::setDefault()
{
    BvAppSettings *s = BvAppSettings::instance();
    setSinglePath(configfilevideoBox, s ? s->getRecordPath(BvSession::loginType) : QString());
    setSinglePath(configfilepictureBox, s ? s->getCapturePath(BvSession::loginType) : QString());
    lineEdit->setText(QString::number(s ? s->diskFree.defaultValue : 600));
    // Has to follow the folder boxes, because a path that changes there ticks the switch through
    // doComboBoxTextChanged().
    m_DiskFreecheckBox->setChecked(s ? s->isSetDiskFree.defaultValue : true);
    // setChecked() sends its signal only when the state really changes. The direct call brings the
    // field into line with the switch when it already had the default state.
    StateChangeRes(m_DiskFreecheckBox->checkState());
    // If this changes the selection, RecordTypeChange() rebuilds the size list, so the size is
    // chosen further below.
    if (RecordTypeCombox->count() > 0)
        RecordTypeCombox->setCurrentIndex(0);
    // The position is worked out from the same language mask that initLanguage() used to fill the
    // list. An empty list is left alone.
    if (languagecomboBox->count() > 0)
        languagecomboBox->setCurrentIndex(Widget_Config_General::defaultLanguagePosition(
            s ? s->languageMask.value() : 1u, s ? s->languageDefault.value() : 1u));
    // Index -1 means no selection and is used when the list has no entries.
    RecordSizeCombox->setCurrentIndex(RecordSizeCombox->count() > 0 ? 0 : -1);
    CaptureTypeComboBox->setCurrentIndex(0);
}

// Plays the file of one sound row. An unknown kind or a box without entries is ignored.
void Widget_Config_File::playSound(int kind)
{
    const BvFileComboBox *box = m_soundBoxes.value(kind);
    if (!box || box->count() == 0)
        return;
    // Entry 0 is the path that setSinglePath() put there.
    const QString file = box->itemText(0);
    // The first test creates a sound object that belongs to the page and is kept, so a later click
    // can stop it.
    if (!m_testSound) {
        m_testSound = new QSound(file, this);
        m_testSound->play();
        return;
    }
    // A QSound keeps the file it was created with, so the object cannot play another row's sound.
    // It is only stopped here, and the static play() starts the requested file without it.
    m_testSound->stop();
    QSound::play(file);
}
