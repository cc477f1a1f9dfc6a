/*
 * Assembles the settings page from three tab pages and, on Save, carries their values into the
 * application settings. SaveSet() checks the disk threshold first, then stores the account or
 * device part, the file part, the GPU choice and last the hot keys; a key conflict ends it before
 * the automatic start entry and the confirmation. The login type in BvSession decides which tabs
 * are offered and which settings items receive the language and the folders. DefaultSet() hands
 * the reset on to the pages.
 */
#include "settingspages/Widget_Config.h"

#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "settings/BvAppSettings.h"
#include "settingspages/Widget_Config_File.h"
#include "settingspages/Widget_Config_General.h"
#include "settingspages/widget_config_hotkey.h"
#include "users/BvSession.h"
#include "users/bvAccountTableModel.h"
#include "widgets/menus/bvGpuDec.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The highest threshold SaveSet() turns down: 499 is refused, 500 passes. It has to stay one below
// the minimum that the file page writes into its field, or that correction would be refused again.
constexpr int kConfigMinThreshold = 499;

// Quoting of an Exec value of a desktop entry: the path in double quotes, with the characters
// that keep a meaning inside them escaped, so any folder name starts the same program.
QString desktopExecQuoted(const QString &path)
{
    // The three passes depend on their order. The path /opt/a$b%c becomes /opt/a\$b%c, then
    // /opt/a\$b%%c, then /opt/a\\$b%%c, and is put in quotes. A backslash in a folder name ends up
    // as four.
    QString out;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    // In an Exec value a percent sign starts a field code such as %f, so a literal one is doubled.
    out.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The file's own string escaping comes on top: every backslash is written twice.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

Widget_Config::Widget_Config(QWidget *parent) : QFrame(parent)
{
    // setupUi() makes the tab widget that Init() fills and the buttons that the two later calls
    // connect and label.
    setupUi();
    Init();
    CreateConnect();
    InitText();
}

void Widget_Config::setupUi()
{
    setObjectName(QStringLiteral("Widget_Config"));
    resize(835, 560);
    auto *stack = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    stack->addWidget(m_tabs);

    auto *info = new QFrame(this);
    info->setObjectName(QStringLiteral("configframe"));
    info->setFrameShape(QFrame::StyledPanel);
    info->setMinimumHeight(60);
    auto *infoColumn = new QVBoxLayout(info);
    configlabel = new QLabel(info);
    configlabel->setObjectName(QStringLiteral("configlabel"));
    configlabel_2 = new QLabel(info);
    configlabel_2->setObjectName(QStringLiteral("configlabel_2"));
    infoColumn->addWidget(configlabel);
    infoColumn->addWidget(configlabel_2);
    stack->addWidget(info);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("configframe_2"));
    bar->setFixedHeight(45);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setSpacing(12);
    buttons->addStretch();
    configdefaultButton = new QPushButton(bar);
    configdefaultButton->setFixedSize(180, 25);
    configsaveButton = new QPushButton(bar);
    configsaveButton->setMinimumWidth(180);
    configsaveButton->setFixedHeight(25);
    buttons->addWidget(configdefaultButton);
    buttons->addWidget(configsaveButton);
    stack->addWidget(bar);
    // The style sheet styles both buttons by this one name.
    configdefaultButton->setObjectName(QStringLiteral("tablebtn"));
    configsaveButton->setObjectName(QStringLiteral("tablebtn"));
}

void Widget_Config::Init()
{
    // The pages start without a parent; setWidget() in the helper below makes each scroll area the
    // owner of its page.
    m_file = new Widget_Config_File(nullptr);
    m_general = new Widget_Config_General(nullptr);
    m_hotkey = new widget_config_hotkey(nullptr);
    // Each page scrolls inside its tab: the File tab alone needs more height than a window on a
    // 720-line screen leaves, and the Save button below the tabs must stay in view.
    const auto scrolled = [this](QWidget *page) {
        auto *area = new QScrollArea(this);
        area->setFrameShape(QFrame::NoFrame);
        // Lets the page follow the width of the tab; otherwise it would keep its own size inside
        // the area.
        area->setWidgetResizable(true);
        area->setWidget(page);
        return area;
    };
    QScrollArea *general = scrolled(m_general);
    QScrollArea *file = scrolled(m_file);
    QScrollArea *hotkey = scrolled(m_hotkey);
    // The order fixes the indexes 0 general, 1 file and 2 hot keys, which DefaultSet() and the
    // removal below rely on.
    m_tabs->addTab(general, LoadStringFromID(100));
    m_tabs->addTab(file, LoadStringFromID(86));
    m_tabs->addTab(hotkey, LoadStringFromID(1547));
    if (BvSession::loginType == 1) {
        // Single-device login offers the file tab alone; the other pages stay alive for Save.
        m_tabs->removeTab(0);
        // After the first removal the file tab is at 0 and the hot-key tab at 1, so this takes out
        // the hot-key tab.
        m_tabs->removeTab(1);
        // removeTab() does not delete a page, so the two areas are hidden explicitly.
        general->hide();
        hotkey->hide();
    }
}

void Widget_Config::CreateConnect()
{
    connect(configsaveButton, &QPushButton::clicked, this, &Widget_Config::SaveSet);
    connect(configdefaultButton, &QPushButton::clicked, this, &Widget_Config::DefaultSet);
}

void Widget_Config::InitText()
{
    configlabel->setText(LoadStringFromID(236));
    configlabel_2->setText(LoadStringFromID(0));
    configdefaultButton->setText(LoadStringFromID(53));
    configsaveButton->setText(LoadStringFromID(224));
}

void Widget_Config::SaveSet()
{
    // Tested before anything is stored, so a refused Save changes no setting. It also applies
    // while the threshold switch is off. Text that is not a number counts as 0 and is refused too;
    // the field then gets the minimum and the user has to press Save again.
    if (m_file->diskFreeAlarm() <= kConfigMinThreshold) {
        m_file->setDiskFreeAlarmDefault();
        return;
    }
    BvAppSettings *s = BvAppSettings::instance();
    if (!s)
        return;
    QString code;
    // Device login keeps its folders in items of their own, apart from the video and picture items
    // that saveAccountPart() writes, so neither mode overwrites the other's folders.
    if (BvSession::loginType == 1) {
        // language() also fills code, so it must run before the next line uses it.
        s->languageCurrent.setValue(m_file->language(code));
        s->languageCode = code;
        s->deviceVideo.setValue(m_file->videoPath());
        s->devicePicture.setValue(m_file->picturePath());
    } else {
        saveAccountPart(code);
    }
    saveFilePart();

    bool restartNote = false;
    // Only a changed number is stored, and only then does the confirmation get the extra text 989.
    if (BvSession::loginType == 0 && bvGpuDec::isSupportGpuDec()
        && m_general->GpuNumSave() != s->gpuNumber.value()) {
        s->gpuNumber.setValue(m_general->GpuNumSave());
        restartNote = true;
    }
    // Both signals come after the folders and the threshold are stored, so a receiver that reads
    // the settings finds the new values. They precede the hot keys, so a key conflict does not
    // hold them back.
    emit recordFilePathSwitchReq();
    emit triggerTimer();

    // A key conflict ends here: everything else is stored, the hot-key page said why.
    if (!m_hotkey->SaveCurHotConfig())
        return;
    QString text = LoadStringFromID(228);
    if (restartNote)
        text += LoadStringFromID(989);
    // Runs for both login types and reads the general page, which therefore has to stay alive even
    // when its tab is removed.
    SetAutostart();
    Msg().Popup(text, 0, true, false, 7000, true);
}

void Widget_Config::saveAccountPart(QString &code)
{
    // SaveSet() has already returned when there is no settings object, so the pointer is not
    // tested again here or in saveFilePart().
    BvAppSettings *s = BvAppSettings::instance();
    s->languageCurrent.setValue(m_general->language(code));
    s->languageCode = code;
    s->logKeepingTime.setValue(m_general->LogKTime());
    if (BvUser *user = BvSession::curUser()) {
        bvAccountTableModel *users = BvSession::users();
        // Start-up logs in automatically with the remember token only, so the switch is stored
        // on only when a token for the current password could be stored with it.
        user->AutoLogin = m_general->autologin() && users && users->rememberForAutoLogin(user);
        BvUserTable table;
        // The user list in memory follows only when the database took the change, so the two do
        // not drift apart.
        if (table.modifyUserAutoLogin(*user) && users)
            users->setUserAutoLogin(user);
    }
    s->autoOpenSound.setValue(m_general->enableAutoOpensound());
    s->liveViewStatus.setValue(m_general->liveViewStatus());
    s->synchronize.setValue(m_general->SyncAllChnName());
    s->autoLive.setValue(m_general->autoLiveStatus());
    s->autoSwitch.setValue(m_general->autoSwitchStream());
    s->subStream.setValue(m_general->substream());
    s->liveDefaultStream.setValue(m_general->liveDefaultStream());
    s->autoStart.setValue(m_general->autostart());
    s->video.setValue(m_file->videoPath());
    s->picture.setValue(m_file->picturePath());
}

void Widget_Config::saveFilePart()
{
    BvAppSettings *s = BvAppSettings::instance();
    s->diskFree.setValue(m_file->diskFreeAlarm());
    s->isSetDiskFree.setValue(m_file->isSetDiskFreeAlarm());
    s->recordType.setValue(m_file->RecordType());
    s->report.setValue(m_file->reportPath());
    s->maxSize.setValue(m_file->RecordSize());
    s->captureType.setValue(m_file->CaptureType());
    using F = Widget_Config_File;
    // Lists all 19 kinds by name. A new sound kind has to be added here as well, or its file would
    // never be stored.
    for (int kind : {F::AlarmInput, F::Motion, F::Person, F::VideoException, F::Pir, F::OffLine, F::Pid, F::Sod,
                     F::Lcd, F::Fd, F::Pd, F::Cc, F::CD, F::QD, F::LPD, F::RSD, F::PVD, F::AD, F::SoundAlarm}) {
        if (BvAppSettingItem<QString> *item = F::soundItem(kind))
            item->setValue(m_file->soundFile(kind));
    }
}

void Widget_Config::DefaultSet()
{
    // In device login the file tab is the only one and has index 0, so the login type has to be
    // tested before the index.
    const int tab = m_tabs->currentIndex();
    if (BvSession::loginType == 1 || tab == 1)
        m_file->setDefault();
    else if (tab == 0)
        m_general->setDefault();
    m_hotkey->setDefault();
}

QString Widget_Config::autostartFile()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/autostart/") + QCoreApplication::applicationName()
           + QStringLiteral(".desktop");
}

bool Widget_Config::writeAutostart(bool on, const QString &executable)
{
    const QString path = autostartFile();
    // An entry that does not exist already counts as removed, so switching off twice succeeds.
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);
    // QSaveFile creates no folders, so the autostart folder must exist before open().
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The text goes to a temporary file that commit() puts in place of the old one. After a failed
    // write commit() returns false and the previous entry remains.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The two-argument arg() fills both places in one pass, so a "%2" in the application name is
    // not taken for a placeholder.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(QCoreApplication::applicationName(), desktopExecQuoted(executable));
    file.write(entry.toUtf8());
    return file.commit();
}

void Widget_Config::SetAutostart()
{
    const QString executable = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    if (!writeAutostart(m_general->autostart(), executable))
        qDebug() << "automatic start entry cannot be written:" << autostartFile();
}
