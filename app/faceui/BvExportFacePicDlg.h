#pragma once
// Writes chosen pictures as image files under one file name that the operator picks ("..."):
// the first picture under the name, each further one under the name with "_" and its index
// (face.jpg, face_1.jpg, ...), in the format of the name's extension. The pictures are decoded
// (within bounds) and saved on the dialog's own worker thread with progress, a stop (Cancel) and
// an outcome; the frame ends with 1 once the export is over. A name whose extension no image
// writer takes, or a typed one without its folder, is refused with the reason before anything
// starts. The name box takes typing too; the "..." chooser fills it. Only the chosen name and the
// picture's index make a path: nothing a device sends steers it. The GUI thread only counts what
// the worker reports.
#include <QJsonObject>
#include <QList>

#include "widgets/dialogs/Widget_DialogBase.h"

#include <atomic>
#include <functional>

class QLineEdit;
class QProgressBar;
class QThread;
class QToolButton;

class BvExportFacePicDlg : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit BvExportFacePicDlg(const QList<QJsonObject> &pictures, QWidget *parent = nullptr);
    // Face pictures ("FaceImage", true) or object pictures ("ObjectImage", false).
    void setFaceMode(bool face) { m_face = face; }
    // Picture records of remote playback: "Image", else "image" inside "picture"; this wins over
    // the face mode.
    void setPlayBackMode(bool playBack) { m_playBack = playBack; }
    // The Base64 text of a record's picture for the given kind of records.
    static QString pictureText(const QJsonObject &record, bool face, bool playBack);
    ~BvExportFacePicDlg() override;
    // Exports every picture under the chosen file name, on the worker thread; false when the name
    // is empty (text 1766) or cannot be used (kUnusableNameText, kNoFolderText). exportDone follows (also after a
    // stop).
    bool startExport(const QString &chosenPath);
    // The reason shown for a name whose extension is missing or names no picture format.
    static constexpr int kUnusableNameText = 12226;
    // The reason shown for a typed name that lacks its folder.
    static constexpr int kNoFolderText = 13380;
    // Whether an image writer takes the extension of the chosen name.
    static bool usableName(const QString &chosenPath);
    // What the end of an export says (outcome as exportDone gives it): where the pictures went
    // whenever some were written, by their folder and, when all were, their first and last names.
    static QString endText(int textId, int written, int total, const QString &chosenPath);
    void stopExport();
    // Base name (before the first "."), suffix (after the last ".") and folder of a chosen path.
    static void splitPath(const QString &path, QString &base, QString &suffix, QString &folder);
    QProgressBar *progressBar() const { return m_progress; }
    int handled() const { return m_handled; }
    int writtenCount() const { return m_written; }
    bool exporting() const { return m_exporting; }
    static std::function<void(int textId, const QString &path)> &toastHook();
    // The save-file chooser (tests answer it); an empty name is a cancel.
    static std::function<QString(QWidget *parent)> &saveNameHook();
    // The form's controls.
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
    void buildForm();
    void chooseName();
    void toast(int textId, const QString &path = QString());

    QList<QJsonObject> m_pictures;
    bool m_face = true;
    bool m_playBack = false;
    QProgressBar *m_progress = nullptr;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    std::atomic<bool> m_bStop{false};
    QString m_chosenPath;
    int m_handled = 0;
    int m_written = 0;
    bool m_exporting = false;
    QLineEdit *m_pathEdit = nullptr;
    QToolButton *m_selPath = nullptr;
    QToolButton *m_start = nullptr;
    QToolButton *m_cancel = nullptr;
};
