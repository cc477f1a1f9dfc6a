#include "devicemanage/onvif/OnvifMaintainPage.h"

#include "base/XmlLanguage.h"
#include "devicemanage/onvif/OnvifFirmwareUpload.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/bvVerifyPassWord.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr qint64 kMaxUpgradeBytes = 2147483647;  // 2 GiB - 1
// The bar runs from 1 to 100: 1 idle or failed, 100 once the camera took the file.
constexpr int kBarIdle = 1;
constexpr int kBarDone = 100;

QString onvifMaintainText(int id) { return LoadStringFromID(id); }

// Its toasts are refusals: drawn as failures with their own words.
void onvifMaintainToast(const QString &text) { Msg().Popup(text, 0, false, false, 3000, false); }

// The password check before a dangerous action: the operator types the device's stored password;
// an empty stored password never confirms.
bool onvifDefaultVerify(QWidget* parent, const QString& password)
{
    auto* check = new bvVerifyPassWord;
    check->setPassword(password);
    Q_UNUSED(parent);
    // The frame every password check uses: a window of its own among the open ones, which the
    // operator may maximise, in front of everything until answered.
    Dialog_Base frame(check, LoadStringFromID(1815), nullptr, true, 0);
    frame.setMaxOrMinEnable(true);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.activateWindow();
    frame.raise();
    frame.exec();
    return check->m_bVerified;
}

QPushButton* onvifMaintainButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    b->setMinimumSize(100, 24);
    return b;
}

}  // namespace

std::function<bool(QWidget*, const QString&)> bvRemoteParameterSettingMaintain::s_verifyPassword = onvifDefaultVerify;
int bvRemoteParameterSettingMaintain::s_countdownStepMs = 1000;

bvRemoteParameterSettingMaintain::bvRemoteParameterSettingMaintain(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    auto* g2 = new QGroupBox(LoadStringFromID(1810), this);
    auto* g2l = new QHBoxLayout(g2);
    m_pBtnRestore = onvifMaintainButton(LoadStringFromID(361), g2);
    m_pBtnReboot = onvifMaintainButton(LoadStringFromID(359), g2);
    g2l->addWidget(m_pBtnRestore);
    g2l->addWidget(m_pBtnReboot);
    g2l->addStretch(1);
    outer->addWidget(g2);
    auto* g = new QGroupBox(LoadStringFromID(360), this);
    auto* gl = new QGridLayout(g);
    auto* labFile = new QLabel(LoadStringFromID(1811), g);
    labFile->setMinimumSize(120, 24);
    m_pLinePath = new QLineEdit(g);
    m_pLinePath->setMinimumSize(280, 24);
    m_pBtnOpenFile = new QPushButton(QStringLiteral("..."), g);
    m_pBtnOpenFile->setObjectName(QStringLiteral("tablebtn"));
    auto* labUp = new QLabel(LoadStringFromID(1814), g);
    labUp->setMinimumSize(120, 24);
    m_pPgBar = new QProgressBar(g);
    m_pPgBar->setRange(kBarIdle, kBarDone);
    m_pPgBar->setValue(kBarIdle);
    m_pPgBar->setTextVisible(false);
    m_pPgBar->setStyleSheet(QStringLiteral("border:1px solid #808080;background: #f5f7f8;"));
    m_pBtnUpgrade = onvifMaintainButton(LoadStringFromID(1812), g);
    gl->addWidget(labFile, 0, 0);
    gl->addWidget(m_pLinePath, 0, 1);
    gl->addWidget(m_pBtnOpenFile, 0, 2);
    gl->addWidget(labUp, 1, 0);
    gl->addWidget(m_pPgBar, 1, 1);
    gl->addWidget(m_pBtnUpgrade, 1, 2);
    outer->addWidget(g);
    groupBox_3 = new QGroupBox(this);
    auto* g3l = new QHBoxLayout(groupBox_3);
    m_pLabRestart = new QLabel(LoadStringFromID(1813), groupBox_3);
    m_pLabCountdown = new QLabel(groupBox_3);
    m_pLabCountdown->setMinimumSize(100, 100);
    m_pLabCountdown->setStyleSheet(QStringLiteral("font-size: 50px;"));
    g3l->addWidget(m_pLabRestart);
    g3l->addWidget(m_pLabCountdown);
    outer->addWidget(groupBox_3);
    groupBox_3->hide();
    m_pLabRestart->hide();
    m_pLabCountdown->hide();
    outer->addStretch(1);
    m_pLabInformation = new QLabel(this);
    m_pLabInformation->setObjectName(QStringLiteral("m_pLabInformation"));
    outer->addWidget(m_pLabInformation);

    m_pHttp = new BvHttp(this);
    m_pCountdownTimer = new QTimer(this);
    m_pDelayTimer = new QTimer(this);
    m_pDelayTimer->setSingleShot(true);
    connect(m_pBtnRestore, &QPushButton::clicked, this, &bvRemoteParameterSettingMaintain::onRestoreClicked);
    connect(m_pBtnReboot, &QPushButton::clicked, this, &bvRemoteParameterSettingMaintain::onRebootClicked);
    connect(m_pBtnOpenFile, &QPushButton::clicked, this, &bvRemoteParameterSettingMaintain::onOpenFileClicked);
    connect(m_pBtnUpgrade, &QPushButton::clicked, this, &bvRemoteParameterSettingMaintain::onUpgradeClicked);
    connect(m_pHttp, &BvHttp::httpRespSig, this, &bvRemoteParameterSettingMaintain::httpRespSlot);
    // The bar shows the bytes the camera has taken, not a loop from 1 to 99: a firmware file
    // of up to 2 GiB takes minutes, and only real progress shows the operator how far it is
    // and that a stalled upload stands still. It stays below 100 until the camera answers.
    connect(m_pHttp, &BvHttp::progress, this, [this](qint64 sent, qint64 total) {
        if (total > 0)
            m_pPgBar->setValue(kBarIdle + int(sent * (kBarDone - kBarIdle - 1) / total));
    });
    connect(m_pCountdownTimer, &QTimer::timeout, this, &bvRemoteParameterSettingMaintain::countdownTick);
    connect(m_pDelayTimer, &QTimer::timeout, this, [this] {
        const QString url = m_pendingUrl;
        m_pendingUrl.clear();
        if (!m_pHttp->postFile(url, m_pLinePath->text().trimmed())) {
            m_pLabInformation->setText(LoadStringFromID(1818));
            uploadRunning(false);
            return;
        }
        m_pLabInformation->setText(LoadStringFromID(517));
    });
}

bvRemoteParameterSettingMaintain::~bvRemoteParameterSettingMaintain() { m_pHttp->stop(); }

void bvRemoteParameterSettingMaintain::setDevice(const QString& host, int port, const QString& user,
                                                 const QString& password, std::function<void()> relogin)
{
    m_pHttp->setPeer(host, port);
    m_pHttp->setUser(user, password);
    m_password = password;
    m_relogin = std::move(relogin);
}

bool bvRemoteParameterSettingMaintain::askPassword()
{
    return s_verifyPassword && s_verifyPassword(this, m_password);
}

void bvRemoteParameterSettingMaintain::onRestoreClicked()
{
    if (askPassword())
        emit restoreSig();
}

void bvRemoteParameterSettingMaintain::onRebootClicked()
{
    if (askPassword())
        emit rebootSig();
}

void bvRemoteParameterSettingMaintain::onOpenFileClicked()
{
    BvFileDialog chooser;
    chooser.fileMode = QFileDialog::ExistingFiles;
    chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    chooser.showDialog();
    const QString path = chooser.selectedFiles.value(0);
    if (path.isEmpty()) {
        onvifMaintainToast(LoadStringFromID(1816));
        return;
    }
    m_pLinePath->setText(path);
}

bool bvRemoteParameterSettingMaintain::checkUpgradeFile(QString* reason) const
{
    const QString path = m_pLinePath->text().trimmed();
    const QFileInfo fi(path);
    QString why;
    if (path.isEmpty())
        why = QString();
    else if (!fi.exists())
        why = QStringLiteral("not found");
    else if (!fi.isFile())
        why = QStringLiteral("not a file");
    else if (!fi.isReadable())
        why = QStringLiteral("cannot be read");
    else if (fi.size() == 0)
        why = QStringLiteral("empty");
    else if (fi.size() > kMaxUpgradeBytes)
        why = QStringLiteral("larger than 2 GiB");
    else
        return true;
    if (reason)
        *reason = why.isEmpty() ? onvifMaintainText(1816)
                                : QStringLiteral("%1 (%2: %3)").arg(onvifMaintainText(1816), path, why);
    return false;
}

void bvRemoteParameterSettingMaintain::onUpgradeClicked()
{
    QString why;
    if (!checkUpgradeFile(&why)) {
        onvifMaintainToast(why);
        return;
    }
    if (askPassword())
        emit upgradeSig();
}

void bvRemoteParameterSettingMaintain::sendHttp(QString url, quint64 delayMs)
{
    if (url.isEmpty())
        return;
    m_pPgBar->setValue(kBarIdle);
    // While the camera's announced delay runs, the last attempt's result would read as this one's.
    m_pLabInformation->setText(LoadStringFromID(517));
    m_pendingUrl = url;
    // The file is read when the delay ends: no second upgrade, no other file, until then.
    uploadRunning(true);
    m_pDelayTimer->start(int(qMin<quint64>(delayMs, 60000)));
}

void bvRemoteParameterSettingMaintain::httpRespSlot(bool ok, int status)
{
    if (ok) {
        m_pPgBar->setValue(kBarDone);
        m_pLabInformation->setText(LoadStringFromID(1817));
        setCountdown();
        return;
    }
    qDebug() << "firmware upload: failed, HTTP status" << status;
    m_pPgBar->setValue(kBarIdle);
    uploadRunning(false);
    m_pLabInformation->setText(LoadStringFromID(1818));
}

void bvRemoteParameterSettingMaintain::uploadRunning(bool running)
{
    for (QWidget* w : {static_cast<QWidget*>(m_pBtnUpgrade), static_cast<QWidget*>(m_pBtnOpenFile),
                       static_cast<QWidget*>(m_pLinePath)})
        w->setEnabled(!running);
}

void bvRemoteParameterSettingMaintain::disabled(bool disable)
{
    for (QWidget* w : {static_cast<QWidget*>(m_pBtnRestore), static_cast<QWidget*>(m_pBtnReboot),
                       static_cast<QWidget*>(m_pBtnUpgrade), static_cast<QWidget*>(m_pBtnOpenFile),
                       static_cast<QWidget*>(m_pLinePath)})
        w->setEnabled(!disable);
    emit disablebtn(disable);
}

void bvRemoteParameterSettingMaintain::setCountdown()
{
    groupBox_3->show();
    m_pLabCountdown->show();
    m_pLabRestart->show();
    disabled(true);
    m_pCountdownTimer->start(s_countdownStepMs);
}

void bvRemoteParameterSettingMaintain::countdownTick()
{
    if (m_nCountdown > 0) {
        m_pLabCountdown->setText(QString::number(m_nCountdown));
        --m_nCountdown;
        return;
    }
    disabled(false);
    m_pCountdownTimer->stop();
    m_pPgBar->setValue(kBarIdle);
    m_pLabInformation->clear();
    groupBox_3->hide();
    m_pLabCountdown->hide();
    m_pLabRestart->hide();
    m_nCountdown = 60;
    if (m_relogin)
        m_relogin();
}

void bvRemoteParameterSettingMaintain::prompt() { m_pLabInformation->setText(LoadStringFromID(1825)); }
