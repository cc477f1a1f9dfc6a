#pragma once
// A strip of face picture tiles between two arrow buttons. In a person's form it shows the
// person's extra faces, each with a delete button, and an add tile; adding and removing an
// extra face go to the device from here, and the owner rebuilds the strip when the device has
// accepted (AddPicFinish / DelPicFinish). View-only mode shows the pictures alone.
#include "faceui/FaceWait.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class BvFaceImageWidget;
class BvRepeatVisitorsFaceImage;
class BvRepeatSelSnapedFacePicDialog;
class DeviceIteminfo;
class QListWidget;
class QListWidgetItem;
class QToolButton;

class bvPicSelwidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLocalFiles = 30;
    static constexpr int kWaitMs = 60000;
    static constexpr int kRequestIndex = 100;
    enum Mode { ViewOnly = 1, Edit = 2 };
    // The questions before an extra face is sent or removed, and their title.
    enum Texts { kTextTitle = 13700, kTextAskDelete = 13701, kTextAskAdd = 13702 };

    // What the strip asks of its surroundings; tests replace them.
    struct Seams
    {
        std::function<bool(int textId)> confirm;      // yes to the question of that text
        std::function<QStringList()> pickFiles;       // local pictures chosen (none: cancelled)
        std::function<void(int textId, const QString &text, bool success)> toast;  // textId 0: a fixed text
        std::function<int()> chooseSource;            // 0 local files, 1 the device's snapped faces, else none
        std::function<int(BvRepeatSelSnapedFacePicDialog *)> runCapture;  // the snapped-face chooser's result
    };
    static Seams &seams();

    explicit bvPicSelwidget(QWidget *parent = nullptr);
    ~bvPicSelwidget() override;

    // Binds the device (its face client's replies) and rebuilds the extra-face tiles of pics.
    void RepeatAddPicWidget(const QList<QJsonObject> &pics, int mode, DeviceIteminfo *device);
    // The edit mode for person of a device's face library.
    void FaceConfigAddEtrFace(const QList<QJsonObject> &pics, DeviceIteminfo *device, const QJsonObject &person);
    // Removes the add tile, or with all every extra-face tile.
    void DelAddPic(bool all);
    void AdditionalPic(DeviceIteminfo *device);
    // Both arrows disabled when true.
    void setBtn(bool disable);

    // Records picked from local files (checked and sized for the device) appended to out.
    void selPicByLocal(QList<QJsonObject> &out);
    // Records picked from the device's snapped faces appended to out; false when none was picked.
    bool selPicByDevCapture(QList<QJsonObject> &out);
    // The new extra face made of one snapped face the user chose.
    static QJsonObject captureRecord(const QJsonObject &chosen, const QJsonValue &personId);
    void OnAddExtrPicJson(const QList<QJsonObject> &pics);

    // Face picture tiles (checked at first) for the records not shown yet; with replace the face
    // tiles go first. The picture: "FaceImage" when "bFaceImage" is true, else "Image1".
    void AddPicWidget(const QList<QJsonObject> &pics, bool replace);
    // All face tiles replaced by numbered head pictures ("Image1", else "FaceImage").
    void AddHeadPicByMore(const QList<QJsonObject> &pics);
    // One head picture (the only record, or the second of several) unless it is shown already.
    void AddHeadPicBySingle(const QList<QJsonObject> &pics);
    void setChkStatus(const QVariant &id);
    // Removes the first face tile with the record's "Id", or its "SnapId" when it has no Id.
    void delPicById(const QJsonObject &rec);
    void delSelPic(const QJsonObject &rec);
    // The records of the checked face tiles by ascending tile number.
    void getSelPic(QList<QJsonObject> &out) const;
    void SetSelPicEffect(BvFaceImageWidget *tile);
    // Face tiles in display order.
    QList<BvFaceImageWidget *> faceTiles() const;
    QJsonObject recordOf(BvFaceImageWidget *tile) const { return m_faceTiles.value(tile); }
    // Every face tile with the record it shows (checked or not).
    const QMap<BvFaceImageWidget *, QJsonObject> &facePictures() const { return m_faceTiles; }

    QList<BvRepeatVisitorsFaceImage *> extraTiles() const;  // in display order, the add tile included
    BvRepeatVisitorsFaceImage *addTile() const;
    QListWidget *list() const { return m_picwidget; }
    QToolButton *forwardButton() const { return m_btnForward; }
    QToolButton *backwardButton() const { return m_btnBackward; }
    bool isWaiting() const { return m_wait.isOpen(); }

    QList<QJsonObject> m_AddPicList;  // the extra faces of the last add request
    QJsonObject m_DelPicObj;          // the extra face of the last removal

signals:
    void AddPicFinish();
    void DelPicFinish();
    void HeadPicSelReq(int state);
    void HeadPicClickReq(QVariant id);
    void CurPicSel();

public slots:
    void OnDelPicReq(BvRepeatVisitorsFaceImage *pic);
    void selPic(bool checked);
    void delSelPic();
    void OnPicIsClickReq(int id);
    void stopWaitForDialg();
    void startWaitForDialg();
    void on_btn_forward_clicked();
    void on_btn_backward_clicked();
    void On_Req_Failed_Slot();
    void RepeatVisitor_rspSlot(const QJsonObject &obj);

private:
    void appendTile(BvRepeatVisitorsFaceImage *tile, const QJsonObject &record);
    void appendFaceTile(BvFaceImageWidget *tile, const QJsonObject &record);
    void takeFaceTile(BvFaceImageWidget *tile);
    BvFaceImageWidget *headTile(const QJsonObject &rec, int number);
    bool showsRecord(const QJsonObject &rec) const;
    int nextNumber(int byCount) const;
    void takeTile(BvRepeatVisitorsFaceImage *tile);
    void releaseAddTile();
    void send(const QString &type, const QString &path, const QJsonObject &data);
    void toast(int textId, const QString &text, bool success);
    void toast(int textId, bool success);

    QJsonObject m_PersonObj;
    QPointer<DeviceIteminfo> m_device;
    QMap<BvFaceImageWidget *, QJsonObject> m_faceTiles;
    QMap<BvFaceImageWidget *, QListWidgetItem *> m_faceItems;
    QMap<BvRepeatVisitorsFaceImage *, QJsonObject> m_extraTiles;
    QMap<BvRepeatVisitorsFaceImage *, QListWidgetItem *> m_extraItems;
    QToolButton *m_btnForward = nullptr;
    QListWidget *m_picwidget = nullptr;
    QToolButton *m_btnBackward = nullptr;
    FaceWait m_wait{kWaitMs};
    // Only the answers of this strip's own requests count: other pages share the signal.
    bool m_addPending = false;
    bool m_delPending = false;
};
