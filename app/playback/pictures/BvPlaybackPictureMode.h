#pragma once
// Picture mode of remote playback: the pictures a device stored for a day, channels and record
// types, 30 to a page, with the pager (First, Previous, Next, Last, a typed page number),
// select-all (following the tiles' checks), download per tile, export of the checked tiles
// through the picture export dialog (one chosen file name, progress and outcome), and the
// picture calendar's marks. HTTP-API devices are asked picture by picture (index 131); devices
// without the API through the device session's picture client. A page is shown once every image
// request has answered or failed. Only the device of the last search answers into it. GUI only.
#include "devices/DeviceIteminfo.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class BvCalendar;
class BvExportFacePicDlg;
class BvPicOperateObj;
class BvPicPlayBackWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class WaitingDialog;

class BvPlaybackPictureMode : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 30000;

    struct Seams
    {
        // Runs the wait until stopWait(); the default is the modal waiting dialog.
        std::function<void(BvPlaybackPictureMode *)> runWait;
        // Runs the picture export dialog over the checked tiles' records; the default frames it
        // ("Copy pic") and runs it modally, and the frame deletes it.
        std::function<void(BvExportFacePicDlg *)> runExport;
    };
    static Seams &seams();
    // The process-wide picture client of devices without the HTTP API; the device objects hand
    // it their "PicPlayBack" replies.
    static BvPicOperateObj *picClient();

    explicit BvPlaybackPictureMode(QWidget *parent = nullptr);
    ~BvPlaybackPictureMode() override;

    void setCalendar(BvCalendar *calendar);
    // The day search of pictures: the device's channels (numbers) on `day` between the times
    // ("hh:mm:ss") of the record types.
    void searchPictures(DeviceIteminfo *device, const QList<int> &channels, const QDate &day, const QString &start,
                        const QString &end, quint64 recordType);
    // Marks the calendar's days with pictures of the device's channels in its shown month.
    void searchImagePlayBackbyMonth(DeviceIteminfo *device, const QList<int> &channels, bool mainStream);
    void getPlaybackPicImage(int page);
    void updatePicPageCountRsp(int total);
    // "First", "Prev", "Next", "Last".
    void pageButton(QPushButton *which);
    // Return in the page number field.
    void pageTyped();
    // The export button: the checked tiles' records into the export dialog; none: text 1232.
    void exportSelected();
    bool isWaiting() const { return m_waiting; }
    void stopWait();

    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_curPage; }
    int picturesOnPage() const { return m_picturesOnPage; }
    QStringList pictureIds() const { return m_ids; }
    BvPicPlayBackWidget *grid() const { return m_pGrid; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QLineEdit *pageEdit() const { return m_pEditPage; }
    QPushButton *firstButton() const { return m_pBtnFirst; }
    QPushButton *prevButton() const { return m_pBtnPrev; }
    QPushButton *nextButton() const { return m_pBtnNext; }
    QPushButton *lastButton() const { return m_pBtnLast; }
    QPushButton *exportButton() const { return m_pBtnBackup; }
    QCheckBox *selectAllBox() const { return m_SelCheckAll; }

public slots:
    void AnalysePlayBackInfo(int index, QJsonObject reply, int result);
    void AnalyseImageInfo(int index, QJsonObject reply, int result);
    void AnalysePicMonth(int index, QJsonObject reply, int result);
    void updatePlayBackPicForPageRsp();

signals:
    void waitStarted();
    void waitEnded();

private:
    void startWait();
    void fetchCurrentPage();
    void setPagerVisible(bool on);
    void selectAll(bool checked);
    // The select-all box shows whether none, some or all tiles are checked.
    void followSelection();
    void movePictureConnections(DeviceIteminfo *device);

    QPointer<DeviceIteminfo> m_pPicDev;
    QPointer<DeviceIteminfo> m_pMonthDev;
    QPointer<BvCalendar> m_pCalendar;
    QStringList m_ids;
    QList<QJsonObject> m_received;
    int m_answered = 0;
    int m_picturesOnPage = 30;
    int m_pageCount = 0;
    int m_curPage = 0;
    bool m_newSearch = false;
    bool m_waiting = false;
    QPointer<WaitingDialog> m_pWait;
    QTimer *m_pWaitTimer = nullptr;

    BvPicPlayBackWidget *m_pGrid = nullptr;
    QLabel *m_pLabPage = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QPushButton *m_pBtnFirst = nullptr;
    QPushButton *m_pBtnPrev = nullptr;
    QPushButton *m_pBtnNext = nullptr;
    QPushButton *m_pBtnLast = nullptr;
    QPushButton *m_pBtnBackup = nullptr;
    QCheckBox *m_SelCheckAll = nullptr;
};
