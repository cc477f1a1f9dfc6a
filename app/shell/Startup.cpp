#include "shell/Startup.h"
#include "shell/StartupHooks.h"
#include "shell/FacePagesSetup.h"

#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "devicemanage/SealedRecoveryMemory.h"
#include "devices/DeviceHttpClient.h"
#include "devices/bvDoublecheckPross.h"
#include "devices/bvSingleton.h"
#include "log/BvLog.h"
#include "logpage/BvRemoteLogObj.h"
#include "settings/BvAppSettings.h"
#include "settings/BvSplashScreen.h"
#include "settings/GlobalArg.h"
#include "settings/IniVariantGuard.h"
#include "sdkwrapper/SrpMemoryFile.h"
#include "shell/CSingleApp.h"
#include "shell/DeviceLibraries.h"
#include "shell/LanguageChoice.h"
#include "shell/MainWindow.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/ScaleFactor.h"
#include "shell/StallProbe.h"
#include "shell/StartupDatabases.h"
#include "database/bvRelaySecret.h"
#include "settings/BvAppSettingItem.h"
#include "settings/merge/BackupMerge.h"
#include "shell/TerminationSignals.h"
#include "sdkwrapper/devBase.h"
#include "BvNet/BvNet.h"
#include "Common/DebugLog.h"
#include "Common/HeapThresholds.h"
#include "tree/BvEquipmentModel.h"
#include "userpages/UserLoginFlow.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "utils/CredentialTransform.h"
#include "widgets/menus/bvGpuDec.h"
#include "webconfig/WebEngineStartup.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <sys/stat.h>

#include <csignal>
#include <memory>

namespace {

const char kStyleSheet[] = ":/qss/res/darkgreen/Brevanto_gray1.qss";

// Debug lines are for developers: off unless QT_LOGGING_RULES turns them on ("default.debug=true"
// for the client's, "bv.sdk.debug=true" for the device libraries' traces). Warnings, errors and
// the start-up milestones (info) stay on. The variable overrides these rules.
void quietDebugOutput()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\nbv.sdk.debug=false"));
    bvcommon::setDebugLog(QLoggingCategory("bv.sdk").isDebugEnabled());
}

void prepareQt(int argc, char **argv)
{
    quietDebugOutput();
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    WebEngineStartup::prepare();
    const ScaleFactorChoice scale = chooseScaleFactor(argc, argv);
    if (scale.apply) {
        QThread::sleep(1);
        qputenv("QT_SCALE_FACTOR", scale.text);
        qDebug() << "set scale factor:" << scale.value << scale.text;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Scaling by each screen's pixel density. Qt 5.15 warns about the older form of the same
    // switch (QT_DEVICE_PIXEL_RATIO=auto) at every start; the attribute turns on the very same
    // test, and QT_AUTO_SCREEN_SCALE_FACTOR=0 or a QT_SCALE_FACTOR still act as before.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
}

// The notice stays until its close button is pressed; the client ends only after that (or
// after a minute, so an unattended start does not hang).
// A start that cannot go on says why before it ends: the databases are opened before the
// language is loaded, so the text is the English one of the database layer. A termination
// signal ends the box as it ends every other loop before the main window.
void showStartFailure(const QString &error)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Brevanto VMS"),
                    QStringLiteral("Brevanto VMS cannot start.\n\n%1").arg(error), QMessageBox::Ok);
    QTimer::singleShot(0, &box, [] { qInfo() << "start-up failure shown"; });
    box.exec();
}

void showNotReadyNotice()
{
    Model_MsgHelper &helper = Msg();
    helper.NoticeInfo(QString(), LoadStringFromID(1144), 3, 0);
    Widget_Popup *notice = helper.toastPopup();
    if (!notice || !notice->isVisible())
        return;
    qInfo() << "services-not-ready notice shown";
    QEventLoop loop;
    QObject::connect(notice, &Widget_Popup::HideWidget, &loop, &QEventLoop::quit);
    QObject::connect(notice, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Start-up parameters of the device family's wrapper; results are only logged.
void sendWrapperStartParams(const QString &runFolder, BvAppSettings *settings)
{
    auto send = [](const QJsonObject &o) {
        const QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Compact);
        const int rc = devBase::initTarvoNetParam(json.constData());
        qDebug() << "wrapper start parameter" << json << "->" << rc;
    };
    if (settings->isEdition(EditionFlag::kTarvo))
        send(QJsonObject{{QStringLiteral("tarvo p2p directory"), runFolder + QStringLiteral("/Documents")}});
    unsigned n = 0;
    if (bvGpuDec::isSupportGpuDec())
        n = unsigned(settings->gpuNumber.value());
    if (n > 64)
        return;  // an out-of-range setting sends nothing
    send(QJsonObject{{QStringLiteral("max hardware decode num"), int(n)}});
}

void applyStyleSheet(QApplication &app)
{
    QFile file(QString::fromLatin1(kStyleSheet));
    file.open(QIODevice::ReadOnly);  // a missing sheet gives an empty one
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

struct StartValues
{
    QString company;
    QString version;
    bool alarmSound = false;
    bool completeVersion = false;
};

StartValues readStartValues(const QString &settingsFile)
{
    QTemporaryFile copy;
    QSettings reader(IniVariantGuard::openablePath(settingsFile, copy), QSettings::IniFormat);
    StartValues v;
    v.company = reader.value(QStringLiteral("function-customize/company_name"), QStringLiteral("brevanto")).toString();
    v.alarmSound = reader.value(QStringLiteral("function-customize/AlarmSound"), false).toBool();
    v.version = reader.value(QStringLiteral("function-customize/version"), QStringLiteral("1.0.0")).toString();
    v.completeVersion = reader.value(QStringLiteral("function-customize/complete_version"), false).toBool();
    return v;
}

void applyCredentialKey(BvAppSettings *settings)
{
    if (!CredentialTransform::setKeyHex(settings->credentialKey.value()))
        qDebug() << "the credential key setting is not 32 hex digits; the default key stays";
}

void loadLanguage(const QString &runFolder, BvAppSettings *settings, QTranslator &translator)
{
    const LanguageChoice choice =
        chooseLanguage(settings->languageCurrent.value(), [settings](int flag) { return settings->isEdition(flag); });
    settings->languageCode = choice.code;
    if (!choice.qtFile.isEmpty())
        translator.load(runFolder + choice.qtFile);
    InitXmlLanguage(languageFileToLoad(runFolder, choice));
    QCoreApplication::installTranslator(&translator);
}

void releaseAfterCancelledLogin()
{
    bvSingleton<bvDoublecheckPross>::getInstance()->ExitCurP2pPross();
    StartupDatabases::releaseAll();
    DeviceLibraries::releaseAll();
}

}  // namespace

namespace Startup {

void syncTwinFiles(const QString &folder, const QString &programName, const QString &suffix)
{
    syncTwinPair(folder + QLatin1Char('/') + programName + suffix,
                 folder + QLatin1Char('/') + programName + QStringLiteral("Ex") + suffix);
}

QString settingsFilePath(const QString &folder, const QString &programName)
{
    return folder + QLatin1Char('/') + programName.toLower() + QStringLiteral(".ini");
}

void syncSettingsTwin(const QString &folder, const QString &programName)
{
    syncTwinPair(settingsFilePath(folder, programName), settingsTwinPath(folder, programName));
}

bool copyOwnerOnly(const QString &from, const QString &to)
{
    // Not QFile::copy: it gives the copy the source's mode, and a settings file written by hand
    // is often readable by everyone.
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size())
            return false;
    if (in.error() != QFileDevice::NoError || !out.commit())
        return false;
    return QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void syncTwinPair(const QString &a, const QString &b)
{
    const bool hasA = QFileInfo::exists(a);
    const bool hasB = QFileInfo::exists(b);
    if (hasA && !hasB)
        copyOwnerOnly(a, b);
    else if (!hasA && hasB)
        copyOwnerOnly(b, a);
}

QString settingsTwinPath(const QString &folder, const QString &programName)
{
    return folder + QLatin1Char('/') + programName + QStringLiteral("Ex.ini");
}

bool sealSettingsTwin(const QString &twin, const QString &dataFolder)
{
    if (!QFileInfo::exists(twin))
        return true;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile::setPermissions(twin, ownerOnly);
    if (!IniVariantGuard::repairFile(twin))
        return false;
    QSettings copy(twin, QSettings::IniFormat);
    const bool ok = bvRelaySecret::moveFromCopy(&copy, dataFolder);
    QFile::setPermissions(twin, ownerOnly);
    return ok;
}

int run(int argc, char **argv)
{
    // Everything this client writes (recordings of every format, snapshots, pins, lists,
    // databases, logs) is its user's alone: one rule for every writer, ours or a library's.
    ::umask(S_IRWXG | S_IRWXO);
    bvcommon::holdHeapThresholds();
    prepareQt(argc, argv);

    CSingleApp app(argc, argv);
    if (app.m_isRunning) {
        qInfo() << "vms is run";
        return 0;
    }
    TerminationSignals termination;
    // Before the main window is shown a termination leaves every loop (a modal login dialog
    // ends as cancelled); afterwards it takes the main window's close path.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [] {
        MainWindow *w = Model_ServiceLocator::getMainWnd();
        if (w && w->isVisible())
            w->close();
        else if (!w)
            QCoreApplication::exit(0);
    });

    bvSingleton<bvDoublecheckPross>::getInstance()->StartPross();
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    DeviceLibraries::initAll();

    const QString runFolder = QCoreApplication::applicationDirPath();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QCoreApplication::addLibraryPath(runFolder + QStringLiteral("/plugins"));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf8"));
    applyStyleSheet(app);

    *GlobalArg::supportPlayBackWnd() = 16;
    *GlobalArg::programName() = program;
    syncSettingsTwin(runFolder, program);
    syncTwinFiles(runFolder, program, QStringLiteral(".db"));
    *GlobalArg::settingConfigPath() = settingsFilePath(runFolder, program);
    *GlobalArg::statusConfigPath() = runFolder + QStringLiteral("/statusConfig.ini");

    const StartValues start = readStartValues(*GlobalArg::settingConfigPath());
    *GlobalArg::companyName() += start.company;
    BvAppSettings *settings = Model_ServiceLocator::getSettings();
    settings->InitCampany(start.company, start.version, start.alarmSound, start.completeVersion);
    if (settings->isEdition(EditionFlag::kTarvo))
        *GlobalArg::supportPlayBackWnd() = 4;
    applyCredentialKey(settings);
    BvAppSettings::sync();
    BackupMerge::mergeSettings(settings->dataFolder(), BvAppSettings::fileName());
    BvAppSettings::sync();

    const QString settingsFile = BvAppSettings::fileName();
    BackupMerge::mergeIntoNewBase(settings->dataFolder(),
                                  StartupDatabases::livePath(settingsFile, QStringLiteral("base.db")),
                                  runFolder + QStringLiteral("/base.db"));
    QString databaseError;
    if (!StartupDatabases::openMain(runFolder, settingsFile, settings->dataFolder(), &databaseError)) {
        showStartFailure(databaseError);
        return -1;
    }
    // The database key exists now: a relay password written into the settings file by hand
    // leaves it for its sealed file.
    if (!bvRelaySecret::moveFromSettings(BvAppSettingItemBase::settings(), settings->dataFolder()))
        qWarning() << "the relay password could not be moved out of the settings file";
    BvAppSettings::sync();
    // Its twin was copied before, or by an earlier run: the password leaves the copy as well.
    if (!sealSettingsTwin(settingsTwinPath(runFolder, program), settings->dataFolder()))
        qWarning() << "the relay password could not be moved out of the settings file's twin";
    SrpMemoryFile::useIn(settings->dataFolder());
    DeviceCertPins::instance().setPath(settings->dataFolder() + QStringLiteral("/device_http_pins.txt"));
    SealedRecoveryMemory::instance().setPath(settings->dataFolder() + QStringLiteral("/sealed_recovery_devices.txt"));
    SealedRecoveryMemory::https().setPath(settings->dataFolder() + QStringLiteral("/https_recovery_devices.txt"));

    QTranslator translator;
    loadLanguage(runFolder, settings, translator);
    // The device operation texts, once, in the language just loaded.
    BvRemoteLogObj::initOpert();

    Model_ServiceLocator locator;
    Model_ServiceLocator::m_pthis = &locator;
    Model_ServiceLocator::repairDB();
    locator.createUserServices();
    BvLog::install();
    FacePagesSetup::install();
    Model_ServiceLocator::initUserServices();
    // After the users are loaded: rows past the keeping time go, and the midnight run is armed.
    BvLog::delLogsAndSetLogTimer();
    sendWrapperStartParams(runFolder, settings);

    qInfo() << "login step";
    if (UserLoginFlow::run() != UserLoginFlow::Result::LoggedIn) {
        releaseAfterCancelledLogin();
        return 0;
    }
    if (!StartupDatabases::openLocal(runFolder, settingsFile, settings->dataFolder(), &databaseError)) {
        showStartFailure(databaseError);
        return -1;
    }
    if (Model_ServiceLocator::bv_nLoginType != 0 && !Model_ServiceLocator::getCurUser()) {
        // A login straight to one device may come without any local account. Its checks ask the
        // device alone then, so a nameless user stands in; it is never stored.
        static BvUser deviceLoginUser;
        deviceLoginUser.Type = 0;
        Model_ServiceLocator::setCurUser(&deviceLoginUser);
    }

    locator.createServices();
    MainWindow window;
    Model_ServiceLocator::setMainWnd(&window);
    app.m_mainWindow = &window;

    // From here on the GUI thread must stay responsive: the splash animates during the wait.
    const std::unique_ptr<StallProbe> stallProbe(StallProbe::startIfAsked(nullptr));
    BvSplashScreen *splash = nullptr;
    if (Model_ServiceLocator::bv_nLoginType == 0) {
        splash = Model_ServiceLocator::getStartSplashScreen();
        if (splash) {
            splash->raise();
            splash->show();
            qInfo() << "splash shown";
        }
        locator.initServices();
        qDebug() << "start-up wait begins";
        window.WaitForSplashsreen();
        const bool ready = window.getServiceState();
        window.onShowctrl();
        if (!ready) {
            qWarning() << "services not ready";
            showNotReadyNotice();
            if (BvEquipmentModel *devices = Model_ServiceLocator::getDevicesModel())
                devices->LogoutAllDevice();
            if (splash)
                splash->finish(&window);
            StartupDatabases::releaseAll();
            return -1;
        }
    }
    window.showMaxReq();
    window.setServiceState(true);
    qInfo() << "main window shown";
    qDebug().noquote() << "start-up hooks empty:" << StartupHooks::empty().join(QLatin1Char(' '));
    if (splash)
        splash->finish(&window);
    if (termination.requested())
        QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);

    const int r = app.exec();
    bvSingleton<bvDoublecheckPross>::getInstance()->ExitCurP2pPross();
    // The log-off row was written by the close path, before the databases were released.
    return r;
}

}  // namespace Startup
