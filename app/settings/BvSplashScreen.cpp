#include "settings/BvSplashScreen.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace {

bool anyEdition(std::initializer_list<int> flags)
{
    const BvAppSettings *s = BvAppSettings::instance();
    if (!s)
        return false;
    for (int f : flags) {
        if (s->isEdition(f))
            return true;
    }
    return false;
}

QHBoxLayout *centredRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *w : widgets) {
        if (w)
            row->addWidget(w);
    }
    row->addStretch();
    return row;
}

}  // namespace

BvSplashScreen::BvSplashScreen(QWidget *parent) : QSplashScreen(QPixmap())
{
    if (parent)
        setParent(parent, windowFlags());
    CreateLayout();
    InitWindows();
}

BvSplashScreen::~BvSplashScreen()
{
    // The movie goes before the labels that show it.
    delete m_movie;
    m_movie = nullptr;
}

void BvSplashScreen::CreateLayout()
{
    m_movie = new QMovie(ResFun::GetGifResUrlByName(QStringLiteral("splash/splash_load"), true), QByteArray(),
                         this);
    m_movieLabel = new QLabel(this);
    m_movieLabel->setMovie(m_movie);

    m_progress = new QLabel(this);
    m_progress->hide();
    m_progressFormat = LoadStringFromID(1163);

    if (anyEdition({7, 35, 47, 63, 78, 88, 91, 95, 98, 99})) {
        m_vectorLogo = new QSvgWidget(ResFun::GetSvgResUrlByName(QStringLiteral("login/Logo"), true), this);
    }
    if (anyEdition({19})) {
        m_pictureLogo = new QLabel(this);
        m_pictureLogo->setPixmap(
            QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("login/Logo"), true, QStringLiteral("svg"))));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->setContentsMargins(0, 100, 0, 0);
    layout->addLayout(centredRow({m_vectorLogo, m_pictureLogo}));
    layout->addStretch(100);
    layout->addLayout(centredRow({m_progress}));
    layout->addSpacing(2);
    layout->addLayout(centredRow({m_movieLabel}));
    layout->addSpacing(6);
}

void BvSplashScreen::InitWindows()
{
    m_movie->start();
    const bool tarvo = anyEdition({EditionFlag::kTarvo});
    m_picturePath = ResFun::GetPngResUrlByName(
        tarvo ? QStringLiteral("splash/splash_tarvo") : QStringLiteral("splash/splash"), true);
    QPixmap picture(m_picturePath);
    if (picture.isNull()) {
        // Without the picture the splash would have no size at all.
        picture = QPixmap(598, 366);
        picture.fill(QColor(18, 27, 35));
    }
    setPixmap(picture);
}

void BvSplashScreen::updateRepairLocalRecFiles(int total)
{
    m_fileTotal = total;
    if (total <= 0)
        return;
    m_progress->setText(m_progressFormat.arg(1).arg(total));
    m_progress->show();
}

void BvSplashScreen::updateCurRepairLocalRecFile(int current)
{
    if (m_progress->isHidden())
        return;
    m_progress->setText(m_progressFormat.arg(current).arg(m_fileTotal));
}

QString BvSplashScreen::progressText() const { return m_progress->text(); }

bool BvSplashScreen::isProgressVisible() const { return !m_progress->isHidden(); }
