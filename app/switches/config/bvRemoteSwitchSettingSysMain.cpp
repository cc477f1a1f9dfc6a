#include "switches/config/bvRemoteSwitchSettingSysMain.h"

#include "base/XmlLanguage.h"
#include "switches/config/SwitchPageParts.h"
#include "switches/config/SwitchSettingRequests.h"
#include "switches/config/SwitchToast.h"
#include "switches/config/bvRemoteSwitchSettingUser.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString chooseUpgradeFile()
{
    BvFileDialog chooser;
    chooser.fileMode = QFileDialog::ExistingFiles;
    chooser.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    chooser.nameFilter = QStringLiteral("*.sw");
    chooser.showDialog();
    return chooser.selectedFiles.value(0);
}

constexpr int kRebootCountdown = 60;
constexpr int kUpgradeCountdown = 90;
constexpr qint64 kFileReadPiece = 1024 * 1024;

}  // namespace

std::function<bool(const QString &)> bvRemoteSwitchSettingSysMain::s_confirm = confirmSwitchPassword;
std::function<QString()> bvRemoteSwitchSettingSysMain::s_chooseFile = chooseUpgradeFile;
int bvRemoteSwitchSettingSysMain::s_countdownStepMs = 1000;
int bvRemoteSwitchSettingSysMain::s_progressStepMs = 500;

bvRemoteSwitchSettingSysMain::bvRemoteSwitchSettingSysMain(QWidget *parent) : QWidget(parent)
{
    resize(559, 530);
    auto *outer = new QGridLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid, 0, 0);
    outer->setRowStretch(1, 1);
    auto *title = new QLabel(LoadStringFromID(1810), this);
    title->setMinimumSize(140, 25);
    grid->addWidget(title, 0, 0);
    grid->addWidget(switchSectionRule(this), 0, 1, 1, 3);
    auto *column = new QVBoxLayout;
    m_pBtnRestore = switchTableButton(LoadStringFromID(361), this, QSize(100, 24));
    m_pBtnReboot = switchTableButton(LoadStringFromID(359), this, QSize(100, 24));
    m_pBtnDownLoadLog = switchTableButton(QStringLiteral("DownLoad Log"), this, QSize());
    column->addWidget(m_pBtnRestore);
    column->addWidget(m_pBtnReboot);
    column->addWidget(m_pBtnDownLoadLog);
    column->addStretch(1);
    grid->addLayout(column, 1, 0);
    auto *upgradeTitle = new QLabel(LoadStringFromID(360), this);
    upgradeTitle->setMinimumSize(140, 25);
    grid->addWidget(upgradeTitle, 2, 0);
    grid->addWidget(switchSectionRule(this), 2, 1, 1, 3);
    auto *files = new QGridLayout;
    auto *fileLabel = new QLabel(LoadStringFromID(1811), this);
    fileLabel->setMinimumSize(120, 24);
    m_pLinePath = new bvBaseLineEdit(this);
    m_pLinePath->setReadOnly(true);
    m_pLinePath->setMinimumSize(280, 35);
    m_pBtnOpenFile = switchTableButton(QStringLiteral("..."), this, QSize());
    auto *progressLabel = new QLabel(LoadStringFromID(1814), this);
    progressLabel->setMinimumSize(120, 24);
    m_pPgBar = new QProgressBar(this);
    m_pPgBar->setTextVisible(false);
    m_pPgBar->setRange(1, 100);
    m_pPgBar->setValue(1);
    m_pPgBar->setStyleSheet(QStringLiteral("border:1px solid #808080;background: #f5f7f8;"));
    m_pBtnUpgrade = switchTableButton(LoadStringFromID(1812), this, QSize(100, 24));
    files->addWidget(fileLabel, 0, 0);
    files->addWidget(m_pLinePath, 0, 1);
    files->addWidget(m_pBtnOpenFile, 0, 2);
    files->addWidget(progressLabel, 1, 0);
    files->addWidget(m_pPgBar, 1, 1);
    files->addWidget(m_pBtnUpgrade, 1, 2);
    grid->addLayout(files, 3, 0, 1, 4);
    auto *status = new QHBoxLayout;
    m_pLabRestart = new QLabel(this);
    m_pLabCountdown = new QLabel(this);
    m_pLabCountdown->setMinimumSize(100, 100);
    m_pLabCountdown->setStyleSheet(QStringLiteral("font-size: 50px;"));
    status->addWidget(m_pLabRestart);
    status->addStretch(1);
    status->addWidget(m_pLabCountdown);
    status->addStretch(1);
    grid->addLayout(status, 4, 0, 1, 4);

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(s_progressStepMs);
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(s_countdownStepMs);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        if (m_progress < 100)
            m_pPgBar->setValue(m_progress++);
    });
    connect(m_countdownTimer, &QTimer::timeout, this, &bvRemoteSwitchSettingSysMain::countdownTick);
    connect(m_pBtnRestore, &QPushButton::clicked, this, &bvRemoteSwitchSettingSysMain::onRestoreClicked);
    connect(m_pBtnReboot, &QPushButton::clicked, this, &bvRemoteSwitchSettingSysMain::onRebootClicked);
    connect(m_pBtnDownLoadLog, &QPushButton::clicked, this, &bvRemoteSwitchSettingSysMain::onDownLoadLogClicked);
    connect(m_pBtnOpenFile, &QPushButton::clicked, this, &bvRemoteSwitchSettingSysMain::onOpenFileClicked);
    connect(m_pBtnUpgrade, &QPushButton::clicked, this, &bvRemoteSwitchSettingSysMain::onUpgradeClicked);
}

bvRemoteSwitchSettingSysMain::~bvRemoteSwitchSettingSysMain()
{
    m_progressTimer->stop();
    m_countdownTimer->stop();
}

bool bvRemoteSwitchSettingSysMain::confirmed() const { return s_confirm && s_confirm(m_password); }

void bvRemoteSwitchSettingSysMain::showStatus(const QString &text) { m_pLabRestart->setText(text); }

bool bvRemoteSwitchSettingSysMain::locked() const { return !m_pBtnUpgrade->isEnabled(); }

void bvRemoteSwitchSettingSysMain::lock(bool locked)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnRestore), static_cast<QWidget *>(m_pBtnReboot),
                       static_cast<QWidget *>(m_pBtnUpgrade), static_cast<QWidget *>(m_pBtnOpenFile),
                       static_cast<QWidget *>(m_pLinePath), static_cast<QWidget *>(m_pBtnDownLoadLog)})
        w->setDisabled(locked);
}

void bvRemoteSwitchSettingSysMain::disabled(bool disabled)
{
    lock(disabled);
    emit disablebtn(disabled);
}

void bvRemoteSwitchSettingSysMain::onRestoreClicked()
{
    if (confirmed())
        emit UserOperatesig(SwitchSettings::kReset);
}

void bvRemoteSwitchSettingSysMain::onRebootClicked()
{
    if (!confirmed())
        return;
    setCountdown();
    m_countdown = kRebootCountdown;
    showStatus(tr("Restart countdown"));
    emit UserOperatesig(SwitchSettings::kReboot);
}

void bvRemoteSwitchSettingSysMain::onDownLoadLogClicked()
{
    if (confirmed())
        emit DownLoadLogSig();
}

void bvRemoteSwitchSettingSysMain::onOpenFileClicked()
{
    const QString path = s_chooseFile ? s_chooseFile() : QString();
    if (path.isEmpty()) {
        switchFailureToast(LoadStringFromID(1816));
        return;
    }
    m_fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    m_pLinePath->setText(path);
    readUpgradeFile(path);
}

bool bvRemoteSwitchSettingSysMain::readUpgradeFile(const QString &path)
{
    if (path == m_path)
        return !m_fileBytes.isEmpty();
    m_path = path;
    m_fileSize = 0;
    m_fileBytes = QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        switchFailureToast(LoadStringFromID(11904));
        m_path.clear();
        return false;
    }
    const qint64 size = file.size();
    if (size <= 0 || size > SwitchSettings::kMaxFirmwareBytes) {
        switchFailureToast(LoadStringFromID(11900));
        m_path.clear();
        return false;
    }
    // One buffer of the file's size, filled piece by piece: the upload sends this buffer.
    QByteArray bytes(int(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, qMin(kFileReadPiece, size - done));
        if (n <= 0)
            break;
        done += n;
    }
    if (done != size) {
        switchFailureToast(LoadStringFromID(11904));
        m_path.clear();
        return false;
    }
    m_fileSize = size;
    m_fileBytes = bytes;
    return true;
}

void bvRemoteSwitchSettingSysMain::onUpgradeClicked()
{
    if (m_pLinePath->text().isEmpty() || m_fileBytes.isEmpty()) {
        switchFailureToast(LoadStringFromID(1816));
        return;
    }
    if (!confirmed())
        return;
    disabled(true);
    m_progressTimer->setInterval(s_progressStepMs);
    m_progressTimer->start();
    showStatus(tr("Restart countdown"));
    emit UserOperatesig(SwitchSettings::kUpgradeToken);
}

void bvRemoteSwitchSettingSysMain::upgradeToreboot()
{
    showStatus(tr("Upgrade successfully,Restart countdown"));
    m_progressTimer->stop();
    m_pPgBar->setValue(100);
    m_countdown = kUpgradeCountdown;
    setCountdown();
}

void bvRemoteSwitchSettingSysMain::setCountdown()
{
    disabled(true);
    m_countdownTimer->setInterval(s_countdownStepMs);
    m_countdownTimer->start();
}

void bvRemoteSwitchSettingSysMain::countdownTick()
{
    if (m_countdown <= 0) {
        stopSwUpgrade();
        emit loginDevice();
        return;
    }
    m_pLabCountdown->setText(QString::number(m_countdown));
    --m_countdown;
}

void bvRemoteSwitchSettingSysMain::stopSwUpgrade()
{
    m_progressTimer->stop();
    disabled(false);
    m_countdownTimer->stop();
    m_pPgBar->setValue(1);
    m_progress = 1;
    m_pLabCountdown->clear();
    m_pLabRestart->clear();
    m_countdown = kUpgradeCountdown;
}
