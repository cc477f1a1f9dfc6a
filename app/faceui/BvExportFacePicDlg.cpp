#include "faceui/BvExportFacePicDlg.h"

#include "base/XmlLanguage.h"
#include "face/FaceRecords.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QFileInfo>
#include <QImage>
#include <QProgressBar>
#include <QThread>
#include <QToolButton>
#include <QGridLayout>
#include <QVBoxLayout>

#include "widgets/messages/Model_MsgHelper.h"

std::function<void(int, const QString &)> &BvExportFacePicDlg::toastHook()
{
    static std::function<void(int, const QString &)> hook;
    return hook;
}

std::function<QString(QWidget *)> &BvExportFacePicDlg::saveNameHook()
{
    static std::function<QString(QWidget *)> hook = [](QWidget *parent) {
        return QFileDialog::getSaveFileName(parent, QString(), QString(), QStringLiteral("*.png *.jpg *.bmp"));
    };
    return hook;
}

BvExportFacePicDlg::BvExportFacePicDlg(const QList<QJsonObject> &pictures, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_pictures(pictures)
{
    setObjectName(QStringLiteral("BvExportFacePicDlg"));
    buildForm();
}

void BvExportFacePicDlg::startWorker()
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("picExport"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // Emitted on the worker thread: counted here, on the GUI thread.
    connect(this, &BvExportFacePicDlg::exportPicPro, this, &BvExportFacePicDlg::onProgress, Qt::QueuedConnection);
    connect(this, &BvExportFacePicDlg::SendStopExport, this, &BvExportFacePicDlg::onStopped, Qt::QueuedConnection);
}

void BvExportFacePicDlg::buildForm()
{
    resize(288, 100);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *pathRow = new QHBoxLayout;
    pathRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *please = new QLabel(LoadStringFromID(1181), this);
    please->setObjectName(QStringLiteral("m_plabPlease"));
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setObjectName(QStringLiteral("m_pLineeditPath"));
    // The box takes typing as well as the chooser's answer: it takes the focus, so a box that
    // then refused every key would only look broken. Whatever it holds at Start is checked there
    // (empty, no picture extension, no folder), so a typed name meets the chosen one's checks.
    m_selPath = new QToolButton(this);
    m_selPath->setText(QStringLiteral("..."));
    pathRow->addWidget(please);
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(m_selPath);
    column->addLayout(pathRow);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("m_pProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    column->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addStretch(1);
    m_start = new QToolButton(this);
    m_start->setText(LoadStringFromID(1638));
    m_cancel = new QToolButton(this);
    m_cancel->setText(LoadStringFromID(269));
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    grid->addLayout(column, 0, 0);
    // The style sheet selects the three buttons by this name.
    for (QToolButton *b : {m_selPath, m_start, m_cancel})
        b->setObjectName(QStringLiteral("compareOPBtn"));
    m_cancel->setEnabled(false);

    startWorker();
    connect(m_selPath, &QToolButton::clicked, this, &BvExportFacePicDlg::chooseName);
    connect(m_pathEdit, &QLineEdit::textEdited, this, [this](const QString &text) { m_pathEdit->setToolTip(text); });
    connect(m_start, &QToolButton::clicked, this, [this] {
        if (!startExport(m_pathEdit->text()))
            return;
        m_start->setEnabled(false);
        m_selPath->setEnabled(false);
        m_cancel->setEnabled(true);
    });
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        stopExport();
        m_start->setEnabled(true);
        m_selPath->setEnabled(true);
        m_cancel->setEnabled(false);
    });
}

void BvExportFacePicDlg::chooseName()
{
    const QString name = saveNameHook() ? saveNameHook()(this) : QString();
    if (name.isEmpty()) {
        toast(1420);
        return;
    }
    // Said at once, while another name can still be chosen.
    if (!usableName(name)) {
        toast(kUnusableNameText, name);
        return;
    }
    m_handled = m_written = 0;
    m_progress->setValue(0);
    m_pathEdit->setText(name);
    m_pathEdit->setToolTip(name);
}

void BvExportFacePicDlg::toast(int textId, const QString &path)
{
    if (toastHook())
        toastHook()(textId, path);
    else if (path.isEmpty())
        Msg().setMsg(LoadStringFromID(textId), 0, false);
    else
        Msg().setMsg(LoadStringFromID(textId).arg(QFileInfo(path).fileName()), 0, false);
}

bool BvExportFacePicDlg::usableName(const QString &chosenPath)
{
    QString base, suffix, folder;
    splitPath(chosenPath, base, suffix, folder);
    return !base.isEmpty() && !suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix.toLower().toLatin1());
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
        toast(1766);
        return false;
    }
    if (m_exporting)
        return false;
    if (!usableName(chosenPath)) {
        toast(kUnusableNameText, chosenPath);
        return false;
    }
    // A typed name without its folder would land wherever the program was started from.
    if (QFileInfo(chosenPath).isRelative()) {
        toast(kNoFolderText, chosenPath);
        return false;
    }
    QString base, suffix, folder;
    splitPath(chosenPath, base, suffix, folder);
    m_chosenPath = chosenPath;
    m_handled = m_written = 0;
    m_bStop = false;
    m_exporting = true;
    m_progress->setValue(0);
    m_progress->show();
    QMetaObject::invokeMethod(m_worker, [this, base, suffix, folder] { OnExportFacePic(base, suffix, folder); },
                              Qt::QueuedConnection);
    return true;
}

void BvExportFacePicDlg::stopExport() { m_bStop = true; }

QString BvExportFacePicDlg::pictureText(const QJsonObject &record, bool face, bool playBack)
{
    if (playBack) {
        const QJsonValue image = record.value(QLatin1String("Image"));
        if (!image.isUndefined() && !image.isNull())
            return image.toString();
        return record.value(QLatin1String("picture")).toObject().value(QLatin1String("image")).toString();
    }
    return record.value(QLatin1String(face ? "FaceImage" : "ObjectImage")).toString();
}

void BvExportFacePicDlg::OnExportFacePic(const QString &base, const QString &suffix, const QString &folder)
{
    for (int i = 0; i < m_pictures.size(); ++i) {
        if (m_bStop.exchange(false)) {
            emit SendStopExport();
            return;
        }
        const QByteArray bytes = FaceRecords::pictureBytes(pictureText(m_pictures.at(i), m_face, m_playBack));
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

QString BvExportFacePicDlg::endText(int textId, int written, int total, const QString &chosenPath)
{
    QString base, suffix, folder;
    splitPath(chosenPath, base, suffix, folder);
    // The toast is narrow and wraps at spaces only: a break may also follow each separator.
    QString shown = QDir::toNativeSeparators(folder);
    shown.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    const auto fileName = [&](int i) {
        return (i == 0 ? base : base + QLatin1Char('_') + QString::number(i)) + QLatin1Char('.') + suffix;
    };
    if (textId == 0 && written > 0) {
        const QString names =
            total > 1 ? LoadStringFromID(13621).arg(fileName(0), fileName(total - 1)) : fileName(0);
        return LoadStringFromID(13620).arg(shown, names);
    }
    if (textId == 1422 && written > 0)
        return LoadStringFromID(13622).arg(shown);
    if (textId == 1423 && written > 0)
        return LoadStringFromID(13623).arg(shown);
    return LoadStringFromID(textId);
}

void BvExportFacePicDlg::finish(int textId)
{
    m_exporting = false;
    // Every end that wrote pictures says where they are, the folder named in the text (the
    // path popup showed only the start of the first file's path, and nothing at all for an
    // extension it does not link, such as .jpeg).
    if (toastHook())
        toastHook()(textId, m_chosenPath);
    else
        Msg().setMsg(endText(textId, m_written, m_pictures.size(), m_chosenPath), textId == 0 ? 1 : 0, false);
    emit exportDone(textId);
    // The frame ends once the export is over, whatever the outcome.
    emit doneRequest(1, nullptr);
}
