// Exported parameter, command and asynchronous requests of a private-protocol connection.
// Synchronous requests wait for the reply of their own sequence number; asynchronous ones
// are registered in the connection's table before they are sent, so that no reply can
// arrive unclaimed, and are taken out again when the send fails.
#include "BvNet.h"
#include "Connections.h"
#include "DevConnection.h"
#include "NetLog.h"
#include "ParamReply.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
using bvnet::DevConnection;
using bvnet::MsgBuf;
using bvnet::MsgHeadWrap;
using Conn = std::shared_ptr<DevConnection>;

constexpr unsigned kDefaultTimeoutMs = 25000;
constexpr unsigned kTemporaryTimeoutMs = 30000;
constexpr unsigned kJsonQueryTimeoutMs = 30000;
constexpr unsigned kPtzTimeoutMs = 5000;
constexpr int kResultNoRight = 50;

unsigned TimeoutOr(uint32_t ms, unsigned dflt) { return ms ? ms : dflt; }

MsgHeadWrap Head(const Conn& c, uint32_t mainType, uint32_t subType, size_t bodyLen)
{
    return bvnet::MakeHead(uint16_t(mainType), uint16_t(subType), uint32_t(bodyLen), bvnet::NextSequence(),
                           c->RequestProtBits());
}

// One synchronous exchange. 1 result 0 (the reply in `reply`), 2 no right (when `noRight`
// is reported), 0 anything else.
int Exchange(const Conn& c, const MsgHeadWrap& head, const std::vector<uint8_t>& body, MsgBuf& reply,
             unsigned timeoutMs, bool noRight = true)
{
    if (!c->SendAndWait(head, body.empty() ? nullptr : body.data(), &reply, timeoutMs))
        return 0;
    if (reply.head.result == 0)
        return 1;
    return (noRight && reply.head.result == kResultNoRight) ? 2 : 0;
}

int QueryParam(BvNetHandle connection, const BvNetQueryParamParam* p, uint32_t mainType)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !p)
        return 0;
    if (bvnet::log::Enabled(bvnet::log::LoginStatus))
        bvnet::log::Line("type=%u size=%u listsize=%u\n", p->code, p->headSize, p->itemSize);
    const std::vector<uint8_t> body = bvnet::LengthPrefixedBody(p->request);
    MsgBuf reply;
    const int r = Exchange(c, Head(c, mainType, p->code, body.size()), body, reply,
                           TimeoutOr(p->timeoutMs, kDefaultTimeoutMs));
    if (r != 1)
        return r;
    return bvnet::ParseParamRsp(reply.Body(), reply.head.bodyLen, nullptr, p->headSize, p->headCallback,
                                p->itemSize, p->itemCallback, p->userData, p->code);
}

// The Ex record's callbacks get the adapted record and the Ex record itself. The buffer form
// is a thin wrapper kept for the callers with fixed records: it copies the head, and the items
// as far as the caller's buffer holds them.
struct ExContext
{
    const BvNetQueryParamParamEx* request;
    uint32_t count;
};

void ParamCallbackEx(void* record, void* context, uint32_t size)
{
    auto* ctx = static_cast<ExContext*>(context);
    const BvNetQueryParamParamEx* r = ctx->request;
    if (r->headCallback)
        r->headCallback(record, r, size);
    else
        std::memcpy(r->headBuffer, record, r->headSize);
}

void ListParamCallbackEx(void* record, void* context)
{
    auto* ctx = static_cast<ExContext*>(context);
    const BvNetQueryParamParamEx* r = ctx->request;
    if (r->itemCallback) {
        r->itemCallback(record, r);
        return;
    }
    if (ctx->count >= r->itemCapacity)
        return;  // the caller's buffer is full (the callback form sees every item)
    std::memcpy(static_cast<uint8_t*>(r->itemBuffer) + size_t(ctx->count) * r->itemSize, record, r->itemSize);
    ++ctx->count;
}

int QueryParamEx(BvNetHandle connection, const BvNetQueryParamParamEx* p, uint32_t mainType)
{
    if (!p)
        return 0;
    ExContext ctx {p, 0};
    BvNetQueryParamParam q {};
    q.code = p->code;
    q.request = p->request;
    if (p->headSize && (p->headCallback || p->headBuffer)) {
        q.headSize = p->headSize;
        q.headCallback = &ParamCallbackEx;
    }
    if (p->itemSize && (p->itemCallback || p->itemBuffer)) {
        q.itemSize = p->itemSize;
        q.itemCallback = &ListParamCallbackEx;
    }
    q.userData = &ctx;
    q.timeoutMs = p->timeoutMs;
    return QueryParam(connection, &q, mainType);
}

int SetParamBody(BvNetHandle connection, uint32_t mainType, uint32_t subType, const std::vector<uint8_t>& body,
                 unsigned timeoutMs)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c)
        return 0;
    MsgBuf reply;
    return Exchange(c, Head(c, mainType, subType, body.size()), body, reply, timeoutMs);
}

uint32_t StartAsync(const Conn& c, uint32_t mainType, uint32_t subType, const std::vector<uint8_t>& body,
                    uint8_t kind, void (*callback)(), void* user, uint8_t keep)
{
    bvnet::AsyncEntry e;
    e.kind = kind;
    e.callback = callback;
    e.user = user;
    e.keep = keep;
    return bvnet::StartAsyncRequest(*c, mainType, subType, body, e);
}

std::vector<uint8_t> RemoteTestBody(const BvNetRemoteTestParam& p, uint32_t& mainType, uint32_t& subType)
{
    if (p.mainType == 723) {
        mainType = 211;
        subType = 723;
        return bvnet::LengthPrefixedBody(p.body);
    }
    mainType = p.mainType;
    subType = 0;
    if (!p.body || p.bodyLength == 0 || p.bodyLength > bvnet::kMaxBody)
        return {};
    const auto* b = static_cast<const uint8_t*>(p.body);
    return std::vector<uint8_t>(b, b + p.bodyLength);
}

std::vector<uint8_t> JsonBody(const BvNetParamJson& p)
{
    if (!p.text || p.length == 0 || p.length > bvnet::kMaxBody)
        return {};
    return std::vector<uint8_t>(p.text, p.text + p.length);
}

uint32_t StartJson(BvNetHandle connection, const BvNetParamJson* p, uint8_t kind)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !p)
        return 0;
    return StartAsync(c, p->mainType, 0, JsonBody(*p), kind, reinterpret_cast<void (*)()>(p->callback),
                      p->userData, p->keep);
}

void StopAsync(BvNetHandle connection, uint32_t id)
{
    if (Conn c = bvnet::FindConnection(connection))
        if (id)
            c->Reports().Remove(id);
}
}  // namespace

extern "C" {

int BvNetQueryParam(BvNetHandle connection, const BvNetQueryParamParam* param)
{
    return QueryParam(connection, param, 211);
}

int BvNetQueryParamEx(BvNetHandle connection, const BvNetQueryParamParamEx* param)
{
    return QueryParamEx(connection, param, 211);
}

int BvNetQueryDefaultParam(BvNetHandle connection, const BvNetQueryParamParam* param, uint32_t mainType)
{
    return QueryParam(connection, param, mainType);
}

int BvNetQueryDefaultParamEx(BvNetHandle connection, const BvNetQueryParamParamEx* param, uint32_t mainType)
{
    return QueryParamEx(connection, param, mainType);
}

int BvNetQueryTemporaryParam(BvNetHandle connection, const BvNetTemporaryParam* p)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !p)
        return 0;
    if (bvnet::log::Enabled(bvnet::log::LoginStatus))
        bvnet::log::Line("Maintype=%u Subtype=%u size=%u listsize=%u\n", p->mainType, p->subType, p->recordSize,
                         p->itemSize);
    std::vector<uint8_t> body;
    if (p->body && p->bodyLength && p->bodyLength <= bvnet::kMaxBody)
        body.assign(static_cast<const uint8_t*>(p->body), static_cast<const uint8_t*>(p->body) + p->bodyLength);
    MsgBuf reply;
    const int r = Exchange(c, Head(c, p->mainType, p->subType, body.size()), body, reply, kTemporaryTimeoutMs);
    if (r != 1)
        return r;
    const uint32_t len = reply.head.bodyLen;
    if (p->subType == 0)
        return bvnet::ParseTemporaryParamRsp(reply.Body(), len, p->buffer, p->recordSize, p->headCallback,
                                             p->itemSize, p->itemCallback, p->userData);
    if (len == 0)
        return 1;
    const uint32_t n = (p->recordSize == 0 || p->recordSize > len) ? len : p->recordSize;
    if (p->buffer) {
        std::memcpy(p->buffer, reply.Body(), n);
        return 1;
    }
    if (p->headCallback) {
        p->headCallback(reply.Body(), p->userData);
        return 1;
    }
    return 0;
}

int BvNetSetParam(BvNetHandle connection, const BvNetSetParamParam* p)
{
    if (!p)
        return 0;
    std::vector<uint8_t> body;
    if (p->head || (p->items && p->itemCount)) {
        body = bvnet::MakeReqData(p->head, p->items, p->itemCount);
        if (body.empty())
            return 0;
    }
    return SetParamBody(connection, 216, p->code, body, TimeoutOr(p->timeoutMs, kDefaultTimeoutMs));
}

int BvNetSetParamEx(BvNetHandle connection, const BvNetSetParamParamEx* p)
{
    if (!p)
        return 0;
    std::vector<uint8_t> body;
    if (p->build) {
        body = bvnet::MakeReqData(p->body, p->items, p->itemCount);
        if (body.empty())
            return 0;
    } else if (p->body && p->bodyLength && p->bodyLength <= bvnet::kMaxBody) {
        body.assign(static_cast<const uint8_t*>(p->body), static_cast<const uint8_t*>(p->body) + p->bodyLength);
    }
    return SetParamBody(connection, p->mainType, p->subType, body, kDefaultTimeoutMs);
}

int BvNetPTZControl(BvNetHandle connection, int command, void* block44)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c)
        return 0;
    std::vector<uint8_t> body;
    if (block44)
        body.assign(static_cast<const uint8_t*>(block44), static_cast<const uint8_t*>(block44) + 44);
    MsgBuf reply;
    const int r = Exchange(c, Head(c, 101, uint32_t(command), body.size()), body, reply, kPtzTimeoutMs);
    if (r == 1 && command == '4' && block44)
        std::memcpy(static_cast<uint8_t*>(block44) + 4, reply.Body(), std::min<uint32_t>(32, reply.head.bodyLen));
    return r;
}

int BvNetForceIFrame(BvNetHandle connection, int channel, int stream)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c)
        return 0;
    uint8_t body[12] = {};
    bvnet::WriteU32(body, uint32_t(channel));
    body[4] = uint8_t(stream);
    return c->SendIfLoggedIn(Head(c, bvnet::kMainKeyFrameRequest, 0, sizeof body), body) ? 1 : 0;
}

int BvNetReqControl(BvNetHandle connection, const BvNetReqControlParam* p)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !p)
        return 0;
    std::vector<uint8_t> body;
    if (p->body && p->bodyLength && p->bodyLength <= bvnet::kMaxBody)
        body.assign(static_cast<const uint8_t*>(p->body), static_cast<const uint8_t*>(p->body) + p->bodyLength);
    MsgBuf reply;
    if (Exchange(c, Head(c, p->mainType, p->subType, body.size()), body, reply,
                 TimeoutOr(p->timeoutMs, kDefaultTimeoutMs), false) != 1)
        return 0;
    if (p->reply && p->replySize && reply.head.bodyLen)
        std::memcpy(p->reply, reply.Body(), std::min(reply.head.bodyLen, p->replySize));
    return 1;
}

void BvNetSimpleCmd(BvNetHandle connection, const BvNetSimpleCmdParam* p)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !p)
        return;
    const std::vector<uint8_t> body = bvnet::LengthPrefixedBody(p->request);
    c->SendIfLoggedIn(Head(c, p->mainType, p->subType, body.size()), body.empty() ? nullptr : body.data());
}

void BvNetAlarmSubscribe(BvNetHandle connection, int on)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c)
        return;
    c->SetSubscribeAlarm(on != 0);
    c->SendIfLoggedIn(Head(c, 896, on ? 196 : 198, 0), nullptr);
}

int BvNetRemoteTest(BvNetHandle connection, const BvNetRemoteTestParam* param)
{
    return BvNetRemoteTestEx(connection, param) != 0 ? 1 : 0;
}

uint32_t BvNetRemoteTestEx(BvNetHandle connection, const BvNetRemoteTestParam* p)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !p)
        return 0;
    uint32_t mainType = 0, subType = 0;
    const std::vector<uint8_t> body = RemoteTestBody(*p, mainType, subType);
    return StartAsync(c, mainType, subType, body, bvnet::kReplyGeneral, reinterpret_cast<void (*)()>(p->callback),
                      p->userData, 0);
}

void BvNetRemoteTestStopEx(BvNetHandle connection, const BvNetRemoteTestParam* p, uint32_t id)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !id)
        return;
    c->Reports().Remove(id);
    if (!p)
        return;
    uint32_t mainType = 0, subType = 0;
    const std::vector<uint8_t> body = RemoteTestBody(*p, mainType, subType);
    // The stop request travels as its test did; nobody waits for its answer.
    c->SendIfLoggedIn(Head(c, mainType, subType, body.size()), body.empty() ? nullptr : body.data());
}

int BvNetQueryParamJson(BvNetHandle connection, const BvNetParamJson* p)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !p || !p->callback)
        return 0;
    const std::vector<uint8_t> body = JsonBody(*p);
    MsgBuf reply;
    if (Exchange(c, Head(c, p->mainType, 0, body.size()), body, reply, kJsonQueryTimeoutMs, false) != 1)
        return 0;
    // Terminated for the caller, whatever the device sent.
    const std::string text(reinterpret_cast<const char*>(reply.Body()), reply.head.bodyLen);
    try {
        p->callback(text.c_str(), int(text.size()), p->userData);
    } catch (...) {
    }
    return 1;
}

int BvNetSetParamJson(BvNetHandle connection, const BvNetParamJson* p)
{
    Conn c = bvnet::FindConnection(connection);
    if (!c || !p)
        return 0;
    const std::vector<uint8_t> body = JsonBody(*p);
    MsgBuf reply;
    return Exchange(c, Head(c, p->mainType, 0, body.size()), body, reply, kDefaultTimeoutMs, false) == 1 ? 1 : 0;
}

uint32_t BvNetAsyncStartQueryParamJson(BvNetHandle connection, const BvNetParamJson* param)
{
    if (!param || !param->callback)
        return 0;
    return StartJson(connection, param, bvnet::kReplyJsonText);
}

uint32_t BvNetAsyncStartSetParamJson(BvNetHandle connection, const BvNetParamJson* param)
{
    return StartJson(connection, param, bvnet::kReplyJsonSet);
}

void BvNetAsyncStopQueryParamJson(BvNetHandle connection, uint32_t id) { StopAsync(connection, id); }
void BvNetAsyncStopSetParamJson(BvNetHandle connection, uint32_t id) { StopAsync(connection, id); }

BvNetHandle BvNetStartSendPushParam(const BvNetPushParam* param) { return bvnet::StartPushConnection(param, 1); }
BvNetHandle BvNetStartSavePasword(const BvNetPushParam* param) { return bvnet::StartPushConnection(param, 2); }
void BvNetStopSendPushParam(BvNetHandle* handle) { BvNetConnectionStop(handle); }
void BvNetStopSavePasword(BvNetHandle* handle) { BvNetConnectionStop(handle); }

}  // extern "C"
