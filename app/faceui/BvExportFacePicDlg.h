#pragma once
// Writes chosen result pictures as files into a folder the operator picks: each picture's
// bytes as the device sent them (checked to be a JPEG or PNG within bounds first), named from
// its id and capture time only, so nothing a device sends can steer the path.
//
// It also exports as image files under one chosen name (startExport): the first picture under the
// name, each further one under the name with "_" and its index; the pictures are decoded (within
// bounds) and saved on the dialog's own worker thread in the format of the name's suffix, with
// progress, a stop and an outcome. The GUI thread only counts what the worker reports.
#include <QJsonObject>
#include <QList>

#include "widgets/dialogs/Widget_DialogBase.h"

#include <atomic>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QToolButton;

class BvExportFacePicDlg : public Widget_DialogBase
{
    Q_OBJECT
public:
    // Folder: pictures as sent, into a chosen folder. FileName: the operator picks one file name
    // ("..."), Start exports under it with progress, Cancel stops; the frame ends with 1 after.
    enum class Form { Folder, FileName };
    BvExportFacePicDlg(const QList<QJsonObject> &pictures, QWidget *parent = nullptr, Form form = Form::Folder);
    // Face pictures ("FaceImage", true) or object pictures ("ObjectImage", false).
    void setFaceMode(bool face) { m_face = face; }
    // Picture records of remote playback: "Image", else "image" inside "picture"; this wins over
    // the face mode.
    void setPlayBackMode(bool playBack) { m_playBack = playBack; }
    // The Base64 text of a record's picture for the given kind of records.
    static QString pictureText(const QJsonObject &record, bool face, bool playBack);
    // The folder to write into (tests; the dialog's browse button sets it too).
    void setFolder(const QString &folder);
    // Writes every picture; the number written. Stops at the first write error, which is shown.
    int exportPictures();
    QString resultText() const;
    // The file name of one record: "<UUId>_<yyyyMMddhhmmss>.<jpg|png>".
    static QString fileNameOf(const QJsonObject &record, const QByteArray &bytes);

    ~BvExportFacePicDlg() override;
    // Exports every picture under the chosen file name, on the worker thread; false when the name
    // is empty (text 1766). exportDone follows (also after a stop).
    bool startExport(const QString &chosenPath);
    void stopExport();
    // Base name (before the first "."), suffix (after the last ".") and folder of a chosen path.
    static void splitPath(const QString &path, QString &base, QString &suffix, QString &folder);
    QProgressBar *progressBar() const { return m_progress; }
    int handled() const { return m_handled; }
    int writtenCount() const { return m_written; }
    bool exporting() const { return m_exporting; }
    static std::function<void(int textId, const QString &path)> &toastHook();
    // The save-file chooser of the file-name form (tests answer it); an empty name is a cancel.
    static std::function<QString(QWidget *parent)> &saveNameHook();
    // The file-name form's controls.
    QLineEdit *pathField() const { return m_pathEdit; }
    QToolButton *choosePathButton() const { return m_selPath; }
    QToolButton *startButton() const { return m_start; }
    QToolButton *cancelButton() const { return m_cancel; }

signals:
    // One picture handled on the worker thread; true when it was written.
    void exportPicPro(bool saved);
    void SendStopExport();
    // The export ended: the text shown (1421, 1422, 1423, or 0 when all were written).
    void exportDone(int textId);

private:
    void OnExportFacePic(const QString &base, const QString &suffix, const QString &folder);
    void onProgress(bool saved);
    void onStopped();
    void finish(int textId);
    void startWorker();
    void buildNameForm();
    void chooseName();
    void toast(int textId);

    QList<QJsonObject> m_pictures;
    bool m_face = true;
    bool m_playBack = false;
    QLineEdit *m_folder = nullptr;
    QLabel *m_result = nullptr;
    QPushButton *m_export = nullptr;
    QProgressBar *m_progress = nullptr;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    std::atomic<bool> m_bStop{false};
    QString m_chosenPath;
    int m_handled = 0;
    int m_written = 0;
    bool m_exporting = false;
    Form m_form = Form::Folder;
    QLineEdit *m_pathEdit = nullptr;
    QToolButton *m_selPath = nullptr;
    QToolButton *m_start = nullptr;
    QToolButton *m_cancel = nullptr;
};
