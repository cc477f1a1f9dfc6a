// The device's log, and the import and export of its parameters: each one request over a side
// connection of its own, finished before the call returns.
#include "BvNetOperations.h"

#include "Connections.h"
#include "NetLog.h"
#include "SideRequest.h"

#include <cstring>
#include <vector>

namespace bvnet {
namespace transfer {

constexpr uint16_t kMainQueryLog = 328;
constexpr uint16_t kMainImport = 414;
constexpr uint16_t kMainExport = 415;
constexpr int16_t kResultNoRight = 50;

std::vector<uint8_t> KeyBody(DevConnection& c, size_t size)
{
    std::vector<uint8_t> body(size, 0);
    WriteU32(body.data(), c.ClientValue());
    return body;
}

void Hand(BvNetSideDataCallback cb, const MsgBuf& reply, void* user)
{
    if (!cb)
        return;
    try {
        cb(reply.head.bodyLen ? reply.Body() : nullptr, reply.head.bodyLen, user);
    } catch (...) {
    }
}

int QueryLog(DevConnection& c, const BvNetQueryLogParam& p)
{
    BvSyncSocketWrapper socket(&c, "query_log");
    std::vector<uint8_t> body = KeyBody(c, 32);
    std::memcpy(body.data() + 8, p.conditions, sizeof p.conditions);
    MsgBuf reply;
    if (!SideExchange(c, socket, kMainQueryLog, body.data(), uint32_t(body.size()), reply) || reply.head.result != 0)
        return 0;
    Hand(p.callback, reply, p.userData);
    return 1;
}

int Import(DevConnection& c, const uint8_t* block)
{
    const uint32_t length = ReadU32(block + 4);
    if (length > kBvNetImportMaxData)
        return 0;
    BvSyncSocketWrapper socket(&c, "import");
    const std::vector<uint8_t> body = KeyBody(c, 8);
    MsgBuf reply;
    if (!SideExchange(c, socket, kMainImport, body.data(), uint32_t(body.size()), reply))
        return 0;
    if (reply.head.result == kResultNoRight)
        return 2;
    if (reply.head.result != 0)
        return 0;
    // The file record follows on the same socket: its head (total size first) and its data.
    std::vector<uint8_t> record(block, block + kBvNetImportHead + length);
    WriteU32(record.data(), uint32_t(record.size()));
    MsgBuf done;
    if (!socket.Send(record.data(), record.size()) || !socket.RecvMsg(done) || done.head.mainType != kMainImport)
        return 0;
    return done.head.result == 0 ? 1 : done.head.result == kResultNoRight ? 2 : 0;
}

int Export(DevConnection& c, const BvNetExportParam& p)
{
    BvSyncSocketWrapper socket(&c, "export");
    const std::vector<uint8_t> body = KeyBody(c, 8);
    MsgBuf reply;
    if (!SideExchange(c, socket, kMainExport, body.data(), uint32_t(body.size()), reply))
        return 0;
    // A refusal for lack of rights answers 2, as every request of the SDK does: the backup
    // page tells the operator so instead of reporting a failed export.
    if (reply.head.result == kResultNoRight)
        return 2;
    // A success without a body carries no backup: answered as a failure, so that no page
    // saves an empty file as the device's configuration.
    if (reply.head.result != 0 || reply.head.bodyLen == 0)
        return 0;
    if (p.callback) {
        try {
            p.callback(reply.Body(), reply.head.bodyLen, p.userData, reply.head.subType);
        } catch (...) {
        }
    }
    return 1;
}

}  // namespace transfer
}  // namespace bvnet

extern "C" {

int BvNetQueryLog(BvNetHandle connection, const BvNetQueryLogParam* param)
{
    try {
        auto c = bvnet::FindConnection(connection);
        return c && param ? bvnet::transfer::QueryLog(*c, *param) : 0;
    } catch (...) {
        return 0;
    }
}

int BvNetRemoteParamImportNew(BvNetHandle connection, const void* block)
{
    try {
        auto c = bvnet::FindConnection(connection);
        return c && block ? bvnet::transfer::Import(*c, static_cast<const uint8_t*>(block)) : 0;
    } catch (...) {
        return 0;
    }
}

int BvNetRemoteParamImport(BvNetHandle, const void*) { return 0; }

int BvNetExportBackup(BvNetHandle, const void*) { return 0; }

int BvNetExportBackupNew(BvNetHandle connection, const BvNetExportParam* param)
{
    try {
        auto c = bvnet::FindConnection(connection);
        return c && param ? bvnet::transfer::Export(*c, *param) : 0;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
