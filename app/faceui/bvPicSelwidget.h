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

class BvRepeatVisitorsFaceImage;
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
    void OnAddExtrPicJson(const QList<QJsonObject> &pics);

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

public slots:
    void OnDelPicReq(BvRepeatVisitorsFaceImage *pic);
    void OnPicIsClickReq(int id);
    void stopWaitForDialg();
    void startWaitForDialg();
    void on_btn_forward_clicked();
    void on_btn_backward_clicked();
    void On_Req_Failed_Slot();
    void RepeatVisitor_rspSlot(const QJsonObject &obj);

private:
    void appendTile(BvRepeatVisitorsFaceImage *tile, const QJsonObject &record);
    void takeTile(BvRepeatVisitorsFaceImage *tile);
    void send(const QString &type, const QString &path, const QJsonObject &data);
    void toast(int textId, const QString &text, bool success);
    void toast(int textId, bool success);

    QJsonObject m_PersonObj;
    QPointer<DeviceIteminfo> m_device;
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
