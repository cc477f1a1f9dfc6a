#pragma once
// One row of the local video player's list: file name, duration ("invalid File" when its time
// range cannot be read), size and a remove button shown under the pointer. The size and the
// duration are read off the GUI thread and shown when ready.
#include <QWidget>

class QLabel;
class SSToolButton;

class bvPlayerListItem : public QWidget
{
    Q_OBJECT
public:
    explicit bvPlayerListItem(QWidget *parent = nullptr);

    void setFilePath(const QString &path);
    void setFileName(const QString &name);
    QString getFileName() const;
    QString getPath() const { return m_path; }
    void setFileSize(qint64 bytes);
    QString timeText() const;
    QString sizeText() const;
    bool infoReady() const { return m_ready; }
    SSToolButton *removeButton() const { return m_btnRemove; }

    // "1023B", "1K", "1.5M", "1G".
    static QString sizeTextOf(qint64 bytes);
    // The duration text of a time-range answer (seconds wrap at 24 hours), or "invalid File".
    static QString durationTextOf(int result, const QByteArray &answer);

signals:
    void remoteCurItem(QWidget *row);
    void infoShown();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_path;
    QLabel *m_labPic = nullptr;
    QLabel *m_labName = nullptr;
    QLabel *m_labTime = nullptr;
    QLabel *m_labSize = nullptr;
    SSToolButton *m_btnRemove = nullptr;
    bool m_ready = false;
};
