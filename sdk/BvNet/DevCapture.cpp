// BvNetCapture: the device's snapshot of a channel over a side connection (private protocol;
// kept open for the next snapshot while the login holds) or one HTTP request with the
// connection's web session (HTTP API).
#include "BvNetOperations.h"

#include "BvSyncSocketWrapper.h"
#include "Connections.h"
#include "DevConnection.h"
#include "HttpAPI/bv_http_client.h"
#include "NetLog.h"
#include "PictureFile.h"
#include "SideRequest.h"
#include "StreamKey.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bvnet {
namespace capture {

constexpr uint16_t kMainCapture = 306;

std::string PathOf(const BvNetCaptureParam& p)
{
    return std::string(p.path, strnlen(p.path, sizeof p.path - 1));
}

// One snapshot on `socket`: opened and keyed first when `fresh`, else the request goes on the
// socket a snapshot before kept open and keyed. True once the whole picture is in the file;
// `reusable` says whether the socket may take the next request.
bool CaptureOn(DevConnection& c, BvSyncSocketWrapper& socket, bool fresh, const BvNetCaptureParam& p,
               const std::string& path, bool& reusable)
{
    reusable = false;
    uint8_t body[20] = {};
    WriteU32(body, sizeof body);
    WriteU32(body + 4, c.ClientValue());
    WriteU32(body + 8, p.channel);
    std::memcpy(body + 12, p.extra, 8);
    MsgBuf reply;
    bool exchanged = false;
    if (fresh) {
        exchanged = SideExchange(c, socket, kMainCapture, body, sizeof body, reply);
    } else {
        const MsgHeadWrap head = MakeHead(kMainCapture, 0, sizeof body, NextSequence(), c.ProtBits());
        exchanged = c.IsLoggedIn() && socket.SendAndRecvMsg(head, body, reply, false)
                    && reply.head.mainType == head.mainType && reply.head.seq == head.seq;
    }
    if (!exchanged)
        return false;
    // A refusal, or an empty picture, is the whole answer: nothing more follows on the socket.
    // An empty picture is no snapshot: no file is written and the capture fails, where an empty
    // file and success would have the page report a picture saved that opens as nothing (the
    // asynchronous capture takes 0 bytes for no picture too).
    reusable = reply.head.result != 0 || reply.head.bodyLen < 4 || ReadU32(reply.Body()) == 0;
    if (reusable)
        return false;
    // The picture follows the reply on the socket: exactly the length it announced.
    const uint32_t n = ReadU32(reply.Body());
    if (n > kMaxPictureBytes)
        return false;
    std::vector<uint8_t> picture(n);
    if (!socket.Recv(picture.data(), n))
        return false;
    reusable = true;
    return WritePictureFile(path, picture.data(), n);
}

bool CapturePrivate(DevConnection& c, const BvNetCaptureParam& p, const std::string& path)
{
    // A kept socket first; one the device has closed meanwhile gives way to a new one.
    uint64_t login = 0;
    std::unique_ptr<BvSyncSocketWrapper> socket = c.TakeCaptureSocket(&login);
    bool reusable = false;
    if (socket) {
        const bool ok = CaptureOn(c, *socket, false, p, path, reusable);
        // A picture, or a refusal: the device answered, and the socket stays sound.
        if (ok || reusable) {
            c.KeepCaptureSocket(std::move(socket), login);
            return ok;
        }
        socket->KillSocket();
        socket.reset();
    }
    socket = std::make_unique<BvSyncSocketWrapper>(&c, "capture");
    const bool ok = CaptureOn(c, *socket, true, p, path, reusable);
    if (reusable && !c.BvP2PService()) {
        c.KeepCaptureSocket(std::move(socket), login);
    } else {
        socket->KillSocket();
        socket->Close();
    }
    return ok;
}

bool CaptureHttp(DevConnection& c, const HttpSessionInfo& s, const BvNetCaptureParam& p, const std::string& path)
{
    auto client = bv::text_http_client::create();
    bvnet::UseWebSession(*client, s);
    bv::client_info info;
    info.target = "/API/screenshots/Get";
    info.body = "{\"version\":\"1.0\",\"data\":{\"channel\":\"CH" + std::to_string(uint64_t(p.channel) + 1) + "\"}}";
    info.is_ssl = s.https;
    std::snprintf(info.dbg_msg, sizeof info.dbg_msg, "%s", "capture");
    std::string reply;
    client->post(std::move(info),
                 [&](boost::system::error_code ec, boost::system::error_code, const bv::string_response& r) {
                     if (!ec && r.result_int() == 200 && !r.body().empty())
                         reply = r.body();
                 },
                 true);
    client->stop();
    std::string picture;
    return ReadScreenshotAnswer(reply, picture)
        && WritePictureFile(path, reinterpret_cast<const uint8_t*>(picture.data()), picture.size());
}

}  // namespace capture
}  // namespace bvnet

extern "C" int BvNetCapture(BvNetHandle connection, const BvNetCaptureParam* param)
{
    try {
        std::shared_ptr<bvnet::DevConnection> c = bvnet::FindConnection(connection);
        if (!c || !param || !c->IsLoggedIn())
            return 0;
        const std::string path = bvnet::capture::PathOf(*param);
        if (path.empty())
            return 0;
        const bvnet::HttpSessionInfo s = c->GetHttpSessionInfo();
        const bool http = !s.cookie.empty() && !s.token.empty() && !s.ip.empty();
        const bool ok = http ? bvnet::capture::CaptureHttp(*c, s, *param, path) : bvnet::capture::CapturePrivate(*c, *param, path);
        if (bvnet::log::Enabled(bvnet::log::LoginStatus))
            bvnet::log::Line("capture ch=%u result=%d\n", param->channel, ok ? 1 : 0);
        return ok ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
