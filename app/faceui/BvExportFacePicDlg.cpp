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
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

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
