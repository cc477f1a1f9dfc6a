#pragma once
// One tab of the file management page: the search bar (search in, start and end, kind), the
// caption of the tree selection, the thumbnail grid and its pager. A search press sends the
// request to the page; copy and delete collect the selected files (and the destination) in the
// pending list the page reads. Subclasses: pictures and recordings.
#include "localrecord/FileSearch.h"
#include "model/bvGroupData.h"

#include <QPointer>
#include <QVector>

#include <functional>
#include <QStringList>
#include <QWidget>

class BvDateTimeEdit;
class BvPictureView;
class BvXPComboBox;
class QLabel;
class QModelIndex;
class QPushButton;
class Widget_FileSearch_Paging;
class bvChannelData;
class bvGroupData;

class Widget_FileSearch : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_FileSearch(QWidget *parent = nullptr);

    // 0 pictures, 1 recordings.
    int panelKind() const { return m_panelKind; }
    bool searchInDeleted() const { return m_searchIn; }
    bvGroupData *selectedGroup() const { return m_group; }
    bool DeviceAvailable() const;
    // The channel IDs a search in mode 0 covers now; empty when the selection is invalid.
    QVector<quint64> selectedChannelIDs() const;

    void copySelectFile();
    void removeSelectFile();
    QStringList getSelectFiles() const { return m_pending; }
    bool hasSearchFiles() const;
    void removePictures();
    virtual void openSelectedFile(const QString &path) = 0;

    BvPictureView *view() const { return m_view; }
    Widget_FileSearch_Paging *pager() const { return m_paging; }
    BvXPComboBox *searchInBox() const { return m_comSearch; }
    BvXPComboBox *kindBox() const { return m_comKind; }
    BvDateTimeEdit *startEdit() const { return m_start; }
    BvDateTimeEdit *endEdit() const { return m_end; }
    QPushButton *searchButton() const { return m_btnSearch; }
    QLabel *deviceLabel() const { return m_labDevice; }
    QLabel *channelLabel() const { return m_labChannel; }
    // Answers the destination question of a copy (tests); empty means the default dialog.
    std::function<QString(bool oneFile, const QString &start, const QStringList &filters)> chooseDestination;

public slots:
    void doTreeItemClicked(const QModelIndex &index);
    void searchInCurIndexChanged(int index);
    void doBtnSearchClicked();
    void updatePicureView(const QStringList &files);

signals:
    void searchFileRequest(BvFileSearch request);
    void searchDelItemRequest(bool deleted);
    void copySelectFiles();
    void deleteSelectFiles();

protected:
    void InitFileCombox();
    void InitTabText(const QString &text);
    int m_panelKind = 0;

private:
    bool m_searchIn = false;
    qint64 m_groupId = -1;
    qint64 m_channelId = -1;
    int m_kind = 1;
    QPointer<bvGroupData> m_group;
    QPointer<bvChannelData> m_channel;
    QStringList m_pending;

    BvXPComboBox *m_comSearch = nullptr;
    BvXPComboBox *m_comKind = nullptr;
    BvDateTimeEdit *m_start = nullptr;
    BvDateTimeEdit *m_end = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QLabel *m_labTab = nullptr;
    QLabel *m_labDevice = nullptr;
    QLabel *m_labChannel = nullptr;
    BvPictureView *m_view = nullptr;
    Widget_FileSearch_Paging *m_paging = nullptr;
};
