// BvNetCapture: the device's snapshot of a channel over a side connection of its own (private
// protocol) or one HTTP request with the connection's web session (HTTP API).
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
#include <string>
#include <vector>

namespace bvnet {
namespace capture {

constexpr uint16_t kMainCapture = 306;

std::string PathOf(const BvNetCaptureParam& p)
{
    return std::string(p.path, strnlen(p.path, sizeof p.path - 1));
}

bool CapturePrivate(DevConnection& c, const BvNetCaptureParam& p, const std::string& path)
{
    BvSyncSocketWrapper socket(&c, "capture");
    uint8_t body[20] = {};
    WriteU32(body, sizeof body);
    WriteU32(body + 4, c.ClientValue());
    WriteU32(body + 8, p.channel);
    std::memcpy(body + 12, p.extra, 8);
    MsgBuf reply;
    bool ok = SideExchange(c, socket, kMainCapture, body, sizeof body, reply) && reply.head.result == 0
              && reply.head.bodyLen >= 4;
    if (ok) {
        // The picture follows the reply on the socket: exactly the length it announced.
        const uint32_t n = ReadU32(reply.Body());
        ok = n > 0 && n <= kMaxPictureBytes;
        if (ok) {
            std::vector<uint8_t> picture(n);
            ok = socket.Recv(picture.data(), n) && WritePictureFile(path, picture.data(), n);
        }
    }
    socket.KillSocket();
    socket.Close();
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
