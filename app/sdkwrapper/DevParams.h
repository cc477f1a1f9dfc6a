#pragma once
// Records the UI fills for the device object's calls (read during the call only), and the
// per-session context whose address is the user pointer of every session callback.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <QString>

#include <cstdint>

class QObject;
class devBase;

struct _Connect_Params_
{
    QObject* owner = nullptr;
    void* user = nullptr;
    const char* json = nullptr;  // the login request
};

struct _Stream_Params_
{
    QObject* owner = nullptr;
    void* user = nullptr;
    const char* json = nullptr;
    void* window = nullptr;                 // render view given to the play library
    bv_draw_callback drawCallback = nullptr;
    bv_picture_callback pictureCallback = nullptr;
    bv_status_callback statusCallback = nullptr;
    const char* picture = nullptr;          // placeholder BMP bytes
    int pictureLen = 0;
    // Picture callbacks at most every pictureMinIntervalMs, scaled to pictureWidth x
    // pictureHeight (0: every picture at full size).
    int pictureMinIntervalMs = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    // For sessions opened off the GUI thread, with no owner: the delivery id of a receiver
    // registered on the GUI thread beforehand (BvDelivery::idOf), which gets the status events.
    quint64 ownerId = 0;
};

struct _Record_Params_
{
    QObject* owner = nullptr;
    void* user = nullptr;
    const char* json = nullptr;
};

struct BvRecordParam
{
    uint64_t startTime = 0;
    uint64_t endTime = 0;
};

// A remote test: its kind, request JSON and the object that receives its answers (event 1038).
struct _BvRemote_Test_
{
    uint32_t type = 0;
    QString param;
    QObject* receiver = nullptr;
};

// A firmware upgrade: its request JSON and the object that receives its reports (event 1008).
struct _BvUpgrade_Test_
{
    const char* json = nullptr;
    QObject* receiver = nullptr;
    void* user = nullptr;
};

// A P2P tunnel: its reports reach owner as events of the given type.
struct _Tunnel_Params_
{
    QObject* owner = nullptr;
    void* user = nullptr;
    int type = 0;
    const char* json = nullptr;  // {"ip or id", "media port", "p2p type", "ddns id server addr"}
};

struct _Session_Context_
{
    QObject* owner = nullptr;
    void* user = nullptr;
    devBase* device = nullptr;
    int type = 0;
    void* devHandle = nullptr;
};
