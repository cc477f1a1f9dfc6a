#include "faceui/BvExportFacePicDlg.h"

#include "base/XmlLanguage.h"
#include "face/FaceRecords.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QVBoxLayout>

#include "widgets/messages/Model_MsgHelper.h"

std::function<void(int, const QString &)> &BvExportFacePicDlg::toastHook()
{
    static std::function<void(int, const QString &)> hook;
    return hook;
}

BvExportFacePicDlg::BvExportFacePicDlg(const QList<QJsonObject> &pictures, QWidget *parent)
    : QWidget(parent)
    , m_pictures(pictures)
{
    setObjectName(QStringLiteral("BvExportFacePicDlg"));
    setMinimumWidth(460);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(LoadStringFromID(12221).arg(pictures.size()), this));
    auto *row = new QHBoxLayout;
    m_folder = new QLineEdit(QDir::homePath(), this);
    auto *browse = new QPushButton(LoadStringFromID(12222), this);
    row->addWidget(m_folder, 1);
    row->addWidget(browse);
    lay->addLayout(row);
    m_result = new QLabel(this);
    lay->addWidget(m_result);
    m_export = new QPushButton(LoadStringFromID(1266), this);
    lay->addWidget(m_export, 0, Qt::AlignRight);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->hide();
    lay->addWidget(m_progress);
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("picExport"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // Emitted on the worker thread: counted here, on the GUI thread.
    connect(this, &BvExportFacePicDlg::exportPicPro, this, &BvExportFacePicDlg::onProgress, Qt::QueuedConnection);
    connect(this, &BvExportFacePicDlg::SendStopExport, this, &BvExportFacePicDlg::onStopped, Qt::QueuedConnection);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, LoadStringFromID(12222), m_folder->text());
        if (!dir.isEmpty())
            setFolder(dir);
    });
    connect(m_export, &QPushButton::clicked, this, [this] { exportPictures(); });
}

void BvExportFacePicDlg::setFolder(const QString &folder) { m_folder->setText(folder); }

QString BvExportFacePicDlg::resultText() const { return m_result->text(); }

QString BvExportFacePicDlg::fileNameOf(const QJsonObject &record, const QByteArray &bytes)
{
    const qint64 id = record.value(QLatin1String("UUId")).toVariant().toLongLong();
    const qint64 secs = record.value(QLatin1String("StartTime")).toVariant().toLongLong();
    const QString time = QDateTime::fromSecsSinceEpoch(quint32(secs), Qt::UTC).toString(QStringLiteral("yyyyMMddhhmmss"));
    return QStringLiteral("%1_%2.%3").arg(id).arg(time).arg(bytes.startsWith("\x89PNG") ? "png" : "jpg");
}

int BvExportFacePicDlg::exportPictures()
{
    const QDir dir(m_folder->text());
    if (m_folder->text().isEmpty() || !dir.exists()) {
        m_result->setText(LoadStringFromID(12223));
        return 0;
    }
    const QLatin1String key(m_face ? "FaceImage" : "ObjectImage");
    int written = 0, skipped = 0;
    for (const QJsonObject &r : qAsConst(m_pictures)) {
        const QByteArray bytes = FaceRecords::pictureBytes(r.value(key).toString());
        // Only a picture that reads as one within bounds is written: the file holds what it says.
        QByteArray probe = bytes;
        QBuffer buffer(&probe);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QByteArray format = reader.format();
        const QSize size = reader.size();
        if (bytes.isEmpty() || (format != "jpeg" && format != "png") || !size.isValid() ||
            size.width() > FaceRecords::kMaxPictureSide || size.height() > FaceRecords::kMaxPictureSide) {
            ++skipped;
            continue;
        }
        QSaveFile file(dir.filePath(fileNameOf(r, bytes)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            m_result->setText(LoadStringFromID(12224).arg(file.fileName(), file.errorString()));
            return written;
        }
        ++written;
    }
    m_result->setText(LoadStringFromID(12225).arg(written).arg(skipped));
    return written;
}

BvExportFacePicDlg::~BvExportFacePicDlg()
{
    // Stop before delete: the picture being saved is finished, the rest are not started.
    m_bStop = true;
    m_thread->quit();
    m_thread->wait();
}

void BvExportFacePicDlg::splitPath(const QString &path, QString &base, QString &suffix, QString &folder)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    base = name.section(QLatin1Char('.'), 0, 0);
    suffix = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), -1) : QString();
    folder = info.absolutePath();
}

bool BvExportFacePicDlg::startExport(const QString &chosenPath)
{
    if (chosenPath.isEmpty()) {
        if (toastHook())
            toastHook()(1766, QString());
        else
            Msg().setMsg(LoadStringFromID(1766), 0, false);
        return false;
    }
    if (m_exporting)
        return false;
    QString base, suffix, folder;
    splitPath(chosenPath, base, suffix, folder);
    m_chosenPath = chosenPath;
    m_handled = m_written = 0;
    m_bStop = false;
    m_exporting = true;
    m_progress->setValue(0);
    m_progress->show();
    m_export->setEnabled(false);
    QMetaObject::invokeMethod(m_worker, [this, base, suffix, folder] { OnExportFacePic(base, suffix, folder); },
                              Qt::QueuedConnection);
    return true;
}

void BvExportFacePicDlg::stopExport() { m_bStop = true; }

void BvExportFacePicDlg::OnExportFacePic(const QString &base, const QString &suffix, const QString &folder)
{
    const QLatin1String key(m_face ? "FaceImage" : "ObjectImage");
    for (int i = 0; i < m_pictures.size(); ++i) {
        if (m_bStop.exchange(false)) {
            emit SendStopExport();
            return;
        }
        const QByteArray bytes = FaceRecords::pictureBytes(m_pictures.at(i).value(key).toString());
        QImage image;
        // The size a picture claims is checked before a pixel is decoded.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!bytes.isEmpty() && size.isValid() && size.width() <= FaceRecords::kMaxPictureSide
            && size.height() <= FaceRecords::kMaxPictureSide)
            reader.read(&image);
        const QString name = i == 0 ? base : base + QLatin1Char('_') + QString::number(i);
        const QString path = QStringLiteral("%1/%2.%3").arg(folder, name, suffix);
        const bool saved = !image.isNull() && !suffix.isEmpty() && image.save(path);
        emit exportPicPro(saved);
    }
}

void BvExportFacePicDlg::onProgress(bool saved)
{
    if (!m_exporting)
        return;
    ++m_handled;
    if (saved)
        ++m_written;
    const int n = m_pictures.size();
    m_progress->setValue(n > 0 ? int(float(m_handled) / float(n) * 100.0f) : 100);
    if (m_handled < n)
        return;
    finish(m_written == 0 ? 1421 : m_written < n ? 1422 : 0);
}

void BvExportFacePicDlg::onStopped() { finish(1423); }

void BvExportFacePicDlg::finish(int textId)
{
    m_exporting = false;
    m_export->setEnabled(true);
    if (toastHook())
        toastHook()(textId, m_chosenPath);
    else if (textId == 0)
        Msg().Popup(m_chosenPath, 4, true, false, 3000, true);
    else
        Msg().setMsg(LoadStringFromID(textId), 0, false);
    emit exportDone(textId);
}
