#include "playback/pictures/BvPlayBackImageWidget.h"

#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "videowindow/PlaybackEnv.h"
#include "playback/pictures/PlaybackPictureRecords.h"
#include "playback/pictures/bvOpenPlayBackPic.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "users/BvSession.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRunnable>
#include <QSaveFile>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

constexpr int kTileWidth = 170;
constexpr int kTileHeight = 196;
constexpr int kPictureHeight = 150;

BvPlayBackImageWidget *s_selected = nullptr;

// The picture area paints the tile's decoded picture stretched over itself.
class TilePicture : public QWidget
{
public:
    TilePicture(const QImage *image, QWidget *parent) : QWidget(parent), m_image(image) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image->isNull())
            return;
        QPainter p(this);
        p.drawImage(rect(), *m_image);
    }

private:
    const QImage *m_image;
};

// Decodes in the thread pool; the result is handed back through the delivery road.
class TileDecode : public QRunnable
{
public:
    TileDecode(QByteArray bytes, QSize target, BvDelivery::ReceiverId tile, std::function<void(QObject *, QImage)> done)
        : m_bytes(std::move(bytes)), m_target(target), m_tile(tile), m_done(std::move(done))
    {
    }
    void run() override
    {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        QImage image;
        // The picture's own header says how much to allocate: it is checked first.
        if (size.isValid() && size.width() <= PlaybackPictures::kMaxSide && size.height() <= PlaybackPictures::kMaxSide) {
            if (size.width() > m_target.width() * 2 || size.height() > m_target.height() * 2)
                reader.setScaledSize(size.scaled(m_target * 2, Qt::KeepAspectRatio));
            image = reader.read();
        }
        auto done = m_done;
        BvDelivery::post(m_tile, new QEvent(QEvent::User), [done, image](QObject *tile) { done(tile, image); });
    }

private:
    QByteArray m_bytes;
    QSize m_target;
    BvDelivery::ReceiverId m_tile;
    std::function<void(QObject *, QImage)> m_done;
};

QString captureExtension()
{
    const BvAppSettings *s = BvAppSettings::instance();
    switch (s ? s->captureType.value() : 0) {
    case 1: return QStringLiteral(".bmp");
    case 2: return QStringLiteral(".png");
    default: return QStringLiteral(".jpg");
    }
}

}  // namespace

std::function<void(const QString &)> &BvPlayBackImageWidget::savedPopup()
{
    static std::function<void(const QString &)> popup = [](const QString &path) {
        Msg().Popup(path, 1, true, false, 3000, true);
    };
    return popup;
}

std::function<void(const QByteArray &, const QString &)> &BvPlayBackImageWidget::enlarge()
{
    static std::function<void(const QByteArray &, const QString &)> run = [](const QByteArray &picture,
                                                                             const QString &title) {
        auto *content = new bvOpenPlayBackPic;
        content->showPic(picture);
        Dialog_Base frame(content, title);
        frame.exec();
    };
    return run;
}

BvPlayBackImageWidget::BvPlayBackImageWidget(const QByteArray &picture, int channel, const QJsonArray &time,
                                             QWidget *parent)
    : QFrame(parent), m_picture(picture), m_channel(channel), m_time(PlaybackPictures::sessionTileTime(time))
{
    m_channelText = QStringLiteral("[CH%1]").arg(channel + 1);
    build();
}

BvPlayBackImageWidget::BvPlayBackImageWidget(const QByteArray &picture, const QString &channel, const QString &time,
                                             QWidget *parent)
    : QFrame(parent), m_picture(picture), m_timeText(time)
{
    m_channelText = QLatin1Char('[') + channel + QLatin1Char(']');
    build();
}

BvPlayBackImageWidget::~BvPlayBackImageWidget()
{
    if (s_selected == this)
        s_selected = nullptr;
}

void BvPlayBackImageWidget::build()
{
    setObjectName(QStringLiteral("BvPlayBackImageWidget"));
    setWindowTitle(QStringLiteral("Frame"));
    resize(kTileWidth, kTileHeight);
    setFixedSize(kTileWidth, kTileHeight);
    setMinimumWidth(154);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    auto *h = new QHBoxLayout;
    h->setSpacing(10);
    m_pLabTime = new QLabel(this);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pLabTime->setMinimumWidth(70);
    m_pLabTime->setText(m_timeText.isEmpty() ? PlaybackPictures::tileTimeText(m_time) : m_timeText);
    m_pCheck = new QCheckBox(this);
    m_pCheck->setObjectName(QStringLiteral("m_CheSelbox"));
    h->addWidget(m_pLabTime);
    h->addWidget(m_pCheck);
    v->addLayout(h);
    m_pPic = new TilePicture(&m_image, this);
    m_pPic->setObjectName(QStringLiteral("m_pPlayBackPic"));
    m_pPic->setMinimumSize(154, kPictureHeight);
    m_pPic->setMaximumSize(kTileWidth, kPictureHeight);
    v->addWidget(m_pPic);
    m_pChannel = new QLabel(m_channelText, this);
    m_pChannel->setStyleSheet(QStringLiteral("color: white;"));
    m_pChannel->setGeometry((kTileWidth - 50) / 2, kTileHeight - 50, 50, 20);
    m_pDownload = new SSToolButton(this);
    m_pDownload->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/Download"), true), 3, 48, 6, 0);
    m_pDownload->setGeometry(kTileWidth - 50, kTileHeight - 70, 48, 48);
    m_pChannel->raise();
    m_pDownload->raise();
    connect(m_pDownload, &QToolButton::clicked, this, [this] { DownLoadPic(); });
    connect(m_pCheck, &QCheckBox::stateChanged, this, &BvPlayBackImageWidget::sendImageChkStatus);
    setBorder(false);
    startDecode();
}

void BvPlayBackImageWidget::startDecode()
{
    if (m_picture.isEmpty()) {
        m_decoded = true;
        return;
    }
    const BvDelivery::ReceiverId id = BvDelivery::idOf(this);
    QThreadPool::globalInstance()->start(
        new TileDecode(m_picture, QSize(kTileWidth, kPictureHeight), id, [](QObject *tile, QImage image) {
            auto *self = static_cast<BvPlayBackImageWidget *>(tile);
            self->m_image = std::move(image);
            self->m_decoded = true;
            self->m_pPic->update();
            emit self->decoded();
        }));
}

QString BvPlayBackImageWidget::borderStyleSheet()
{
    const char *colour = PlaybackEnv::edition(81) ? "#1b2026"
                         : PlaybackEnv::edition(67) || PlaybackEnv::edition(89) ? "#00b450"
                                                                                : "#336ed3";
    return QStringLiteral("BvPlayBackImageWidget {border:2px solid #f5f7f8;}"
                          "BvPlayBackImageWidget[tileSelected=\"true\"] {border:2px solid %1;}")
        .arg(QLatin1String(colour));
}

// The border comes from the grid's one style sheet (a sheet per tile costs a parse each).
void BvPlayBackImageWidget::setBorder(bool selected)
{
    if (property("tileSelected").toBool() == selected && property("tileSelected").isValid())
        return;
    setProperty("tileSelected", selected);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

bool BvPlayBackImageWidget::isShownSelected() const { return property("tileSelected").toBool(); }

BvPlayBackImageWidget *BvPlayBackImageWidget::selectedTile() { return s_selected; }

void BvPlayBackImageWidget::DrawColorRect()
{
    if (s_selected && s_selected != this)
        s_selected->setBorder(false);
    s_selected = this;
    setBorder(true);
}

bool BvPlayBackImageWidget::isSelPic() const { return m_pCheck->isChecked(); }

void BvPlayBackImageWidget::setChkState(bool checked) { m_pCheck->setChecked(checked); }

QString BvPlayBackImageWidget::timeLabelText() const { return m_pLabTime->text(); }

QString BvPlayBackImageWidget::titleText() const
{
    return m_timeText.isEmpty() ? PlaybackPictures::tileTimeText(m_time) : m_timeText;
}

QString BvPlayBackImageWidget::saveName() const
{
    return PlaybackPictures::downloadStem(m_timeText, m_time) + QLatin1Char('_') +
           QString::number(QDateTime::currentMSecsSinceEpoch()) + captureExtension();
}

QString BvPlayBackImageWidget::DownLoadPic()
{
    DrawColorRect();
    const BvAppSettings *s = BvAppSettings::instance();
    QString folder = s ? s->getCapturePath(BvSession::loginType) : QString();
    QImage image;
    if (!m_picture.isEmpty()) {
        QBuffer buffer(&m_picture);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isValid() && size.width() <= PlaybackPictures::kMaxSide && size.height() <= PlaybackPictures::kMaxSide)
            image = reader.read();
    }
    QString path;
    bool ok = !folder.isEmpty() && !image.isNull();
    if (ok) {
        folder += QStringLiteral("/Download Capture");
        ok = QDir().mkpath(folder);
    }
    if (ok) {
        path = folder + QLatin1Char('/') + saveName();
        // A half-written picture never stays under its name.
        QSaveFile file(path);
        ok = file.open(QIODevice::WriteOnly) && image.save(&file, QFileInfo(path).suffix().toLatin1().constData()) &&
             file.commit();
    }
    if (!ok) {
        PlaybackEnv::toast(1223);
        return QString();
    }
    if (savedPopup())
        savedPopup()(path);
    return path;
}

void BvPlayBackImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        DrawColorRect();
    // Left unaccepted: the grid sees the press too.
    event->ignore();
}

void BvPlayBackImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (enlarge())
        enlarge()(m_picture, titleText());
}
