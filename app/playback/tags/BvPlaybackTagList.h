#pragma once
// Tag mode of remote playback: a device's record tags searched by period, channels and keyword,
// listed with a play, an edit and a delete button per row, renamed and deleted on the device.
// The answers come from the device object of the last search only (its three tag signals are
// moved to each new search's device). A rename or delete remembers the tag's key, not its row.
// GUI thread only.
#include "devices/DeviceIteminfo.h"
#include "videowindow/tagInfoModel.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class BvTagPlayBackWidget;
class BvTagdelegate;
class QDateTimeEdit;
class QLineEdit;
class QTableView;
class QTimer;
class WaitingDialog;

class BvPlaybackTagList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 30000;

    struct Seams
    {
        // The delete confirmation (text 312 in a frame titled 1830): true for Yes.
        std::function<bool()> confirmDelete;
        // The rename dialog: true with the new name.
        std::function<bool(const QString &channel, const QString &time, const QString &name, QString *out)> rename;
        // Runs the wait until stopWait(); the default is the modal waiting dialog.
        std::function<void(BvPlaybackTagList *)> runWait;
        // Shows a tag player whose recording was found (the default runs it in its modal frame,
        // text 427, and deletes it after); a test takes it instead.
        std::function<void(BvTagPlayBackWidget *)> showTagPlayer;
    };
    static Seams &seams();

    explicit BvPlaybackTagList(QWidget *parent = nullptr);
    ~BvPlaybackTagList() override;

    // The search of the tag device's channels (channel numbers) over the period and keyword.
    void searchTags(DeviceIteminfo *device, const QList<int> &channels);
    bool isWaiting() const { return m_waiting; }
    void stopWait();

    tagInfoModel *model() const { return m_pModel; }
    QTableView *tableView() const { return m_pTable; }
    QDateTimeEdit *startEdit() const { return m_pDateStart; }
    QDateTimeEdit *endEdit() const { return m_pDateEnd; }
    QLineEdit *keywordEdit() const { return m_pLinekeyword; }
    DeviceIteminfo *tagDevice() const { return m_pTagDev; }

public slots:
    // A button of the table: 5 plays the tag in a tag player, 6 renames, 7 deletes.
    void OperateRes(int row, int col);
    // A rename or delete sent from a tag player: its answer changes this tag.
    void rememberTag(const QString &name, int key);
    void AnalyseTagBackInfo(int index, QJsonObject reply, int result);
    void AnalyDelTag(int index, QJsonObject reply, int result);
    void AnalyModify(int index, QJsonObject reply, int result);

signals:
    void waitStarted();
    void waitEnded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void startWait();
    void moveAnswerConnections(DeviceIteminfo *device);

    tagInfoModel *m_pModel = nullptr;
    BvTagdelegate *m_pDelegate = nullptr;
    QTableView *m_pTable = nullptr;
    QDateTimeEdit *m_pDateStart = nullptr;
    QDateTimeEdit *m_pDateEnd = nullptr;
    QLineEdit *m_pLinekeyword = nullptr;
    QPointer<DeviceIteminfo> m_pTagDev;
    bool m_waiting = false;
    QPointer<WaitingDialog> m_pWait;
    QTimer *m_pWaitTimer = nullptr;
    // The tag of the last rename or delete, by its key, and the new name.
    int m_tagKey = -1;
    QString m_newTagName;
    // Tag players whose search has not answered yet (not shown).
    QList<QPointer<BvTagPlayBackWidget>> m_pendingPlayers;
};
