#pragma once
// A pop-up check list of one device's channels under a select-all box. Face and picture
// searches read from it which channels to search; a close only hides it, so the owner keeps
// the checks between openings.
#include <QFrame>
#include <QList>

class DeviceIteminfo;
class PreviewDevList;
class QCheckBox;
class QCloseEvent;
class QListWidgetItem;

class SelChannelWidget : public QFrame
{
    Q_OBJECT
public:
    explicit SelChannelWidget(QWidget *parent = nullptr);

    // Lists the device's channels (names, or "CH<n>" with useChannelNumbers), all checked.
    void initChsList(DeviceIteminfo *dev, bool useChannelNumbers);
    // The checked rows, 0-based and 1-based.
    void getChkChannels(QList<int> &out);
    void getChkChannelinfo(QList<int> &out);
    // Checks exactly the given rows (0-based).
    void setChkChannels(const QList<int> &rows);
    // Unchecks every row whose channel (1-based number) is not in the list.
    void setChsList(const QList<unsigned long long> &channels);

    DeviceIteminfo *device() const { return m_pDevice; }
    QCheckBox *selectAll() const { return m_pChkChAll; }
    PreviewDevList *list() const { return m_pListCh; }

signals:
    void channelCheck(QListWidgetItem *item);

public slots:
    void checkChannel(QListWidgetItem *item);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void selectAllClicked(bool checked);
    void setAllRows(bool checked);

    DeviceIteminfo *m_pDevice = nullptr;
    QCheckBox *m_pChkChAll = nullptr;
    PreviewDevList *m_pListCh = nullptr;
};
