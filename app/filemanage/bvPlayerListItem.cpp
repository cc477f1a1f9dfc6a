/*
 * Lays out one list row at once and fills in its slower facts later. setFilePath hands the disk
 * work to a pool thread, which reads the size and the time range and turns the answer into text
 * with durationTextOf. The result returns through BvDelivery, and only that delivered part touches
 * the labels, sets the ready flag and emits infoShown. Removal is a request: the row emits itself
 * and leaves the list to whoever listens.
 */
#include "filemanage/bvPlayerListItem.h"

#include "base/BvDelivery.h"
#include "base/DeviceJson.h"
#include "base/ResFun.h"
#include "base/TsanHandOver.h"
#include "sdkwrapper/devBase.h"
#include "widgets/buttons/SSToolButton.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QThreadPool>

bvPlayerListItem::bvPlayerListItem(QWidget *parent) : QWidget(parent)
{
    resize(244, 77);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->setContentsMargins(0, 0, 0, 0);
    m_labPic = new QLabel(this);
    m_labPic->setMinimumSize(66, 66);
    m_labPic->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("playback/playeritem"), true)));
    m_labName = new QLabel(this);
    m_labName->setMinimumSize(100, 21);
    m_labName->setMaximumWidth(125);
    m_labTime = new QLabel(this);
    m_labTime->setMinimumHeight(21);
    m_labSize = new QLabel(this);
    m_labSize->setMinimumHeight(21);
    for (QLabel *l : {m_labName, m_labTime, m_labSize}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // File names are data: shown as plain text.
        l->setTextFormat(Qt::PlainText);
    }
    m_btnRemove = new SSToolButton(this);
    m_btnRemove->setMinimumSize(40, 40);
    m_btnRemove->setIconSize(QSize(40, 40));
    m_btnRemove->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("login/Close"), true), 3, 40, 6, 0);
    // Hidden until enterEvent shows it; a hidden widget takes no room in the grid.
    m_btnRemove->hide();
    grid->addWidget(m_labPic, 0, 0, 3, 1);
    grid->addWidget(m_labName, 0, 1, 1, 2);
    grid->addWidget(m_labTime, 1, 1);
    grid->addWidget(m_labSize, 2, 1);
    // The expanding spacer takes up spare width, which keeps the remove button at the right edge.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addWidget(m_btnRemove, 0, 3, 3, 1);
    connect(m_btnRemove, &QToolButton::clicked, this, [this] { emit remoteCurItem(this); });
}

// Picks the largest unit the size reaches, then prints up to six significant digits without
// trailing zeros: 1536 gives "1.5K". Rounding can reach the next unit's value without changing the
// letter, so 1048575 gives "1024K".
QString bvPlayerListItem::sizeTextOf(qint64 bytes)
{
    const double b = double(bytes);
    if (bytes >= (qint64(1) << 30))
        return QString::number(b / double(qint64(1) << 30), 'g', 6) + QLatin1Char('G');
    if (bytes >= (qint64(1) << 20))
        return QString::number(b / double(1 << 20), 'g', 6) + QLatin1Char('M');
    if (bytes >= 1024)
        return QString::number(b / 1024.0, 'g', 6) + QLatin1Char('K');
    return QString::number(bytes) + QLatin1Char('B');
}

QString bvPlayerListItem::durationTextOf(int result, const QByteArray &answer)
{
    const QString invalid = QStringLiteral("invalid File");
    if (result != 0)
        return invalid;
    // An answer that yields no JSON object leaves the duration blank, while an object without "end
    // time" counts as an invalid file.
    const QJsonObject o = DeviceJson::parse(answer).object();
    if (o.isEmpty())
        return QString();
    const QJsonValue end = o.value(QStringLiteral("end time"));
    if (end.isUndefined() || end.isNull())
        return invalid;
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime b = QDateTime::fromString(o.value(QStringLiteral("begin time")).toString(), format);
    const QDateTime e = QDateTime::fromString(end.toString(), format);
    // 10:00:00 to 10:01:30 is 90 seconds and gives "00:01:30". If either time cannot be parsed,
    // secsTo returns 0 and the text is "00:00:00".
    return QTime(0, 0).addSecs(int(b.secsTo(e))).toString(QStringLiteral("hh:mm:ss"));
}

void bvPlayerListItem::setFilePath(const QString &path)
{
    m_path = path;
    // The row can be deleted while the job runs. The worker only passes this guarded pointer
    // along; it is tested and used in the delivered part.
    QPointer<bvPlayerListItem> self(this);
    // Opening the file and its time range may take a while on a slow disk: off the GUI thread.
    // The job is made before the hand-over mark (Qt's pool orders it with locks ThreadSanitizer
    // cannot see); the answer comes back through the delivery road, which marks its own.
    static const char key = 0;
    std::function<void()> job = [self, path] {
        BvHandOver::acquire(&key);
        QFile f(path);
        const bool opened = f.open(QIODevice::ReadOnly);
        // -1 marks a file that could not be opened, so that the size label is left as it is,
        // whereas an empty file still shows "0B".
        const qint64 size = opened ? f.size() : -1;
        f.close();
        char answer[512] = {};
        const int r = devBase::getLocalPlayTime(0, QFile::encodeName(path).constData(), answer, sizeof answer);
        // qstrnlen stops at the buffer's end, so an answer that fills all 512 bytes without a
        // terminator is not read past.
        const QString duration = durationTextOf(r, QByteArray(answer, int(qstrnlen(answer, sizeof answer))));
        BvDelivery::run([self, size, duration] {
            if (!self)
                return;
            if (size >= 0)
                self->setFileSize(size);
            self->m_labTime->setText(duration);
            // Set before the signal, so that a slot asking infoReady() already gets true.
            self->m_ready = true;
            emit self->infoShown();
        });
    };
    BvHandOver::release(&key);
    QThreadPool::globalInstance()->start(std::move(job));
}

void bvPlayerListItem::setFileName(const QString &name) { m_labName->setText(name); }

QString bvPlayerListItem::getFileName() const { return m_labName->text(); }

void bvPlayerListItem::setFileSize(qint64 bytes) { m_labSize->setText(sizeTextOf(bytes)); }

QString bvPlayerListItem::timeText() const { return m_labTime->text(); }

QString bvPlayerListItem::sizeText() const { return m_labSize->text(); }

void bvPlayerListItem::enterEvent(QEvent *event)
{
    m_btnRemove->show();
    QWidget::enterEvent(event);
}

void bvPlayerListItem::leaveEvent(QEvent *event)
{
    m_btnRemove->hide();
    QWidget::leaveEvent(event);
}
