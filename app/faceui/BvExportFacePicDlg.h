#pragma once
// Writes chosen result pictures as files into a folder the operator picks: each picture's
// bytes as the device sent them (checked to be a JPEG or PNG within bounds first), named from
// its id and capture time only, so nothing a device sends can steer the path.
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class BvExportFacePicDlg : public QWidget
{
    Q_OBJECT
public:
    BvExportFacePicDlg(const QList<QJsonObject> &pictures, QWidget *parent = nullptr);
    // Face pictures ("FaceImage", true) or object pictures ("ObjectImage", false).
    void setFaceMode(bool face) { m_face = face; }
    // The folder to write into (tests; the dialog's browse button sets it too).
    void setFolder(const QString &folder);
    // Writes every picture; the number written. Stops at the first write error, which is shown.
    int exportPictures();
    QString resultText() const;
    // The file name of one record: "<UUId>_<yyyyMMddhhmmss>.<jpg|png>".
    static QString fileNameOf(const QJsonObject &record, const QByteArray &bytes);

private:
    QList<QJsonObject> m_pictures;
    bool m_face = true;
    QLineEdit *m_folder = nullptr;
    QLabel *m_result = nullptr;
    QPushButton *m_export = nullptr;
};
