#pragma once
// The "status" texts that the device layer sends and the UI compares. They are a contract
// with the receivers exactly as spelled, misspellings included; both sides use these names.
#include <cstring>
#include <initializer_list>

namespace BvLoginStatus {
constexpr const char* Connecting = "connecting";
constexpr const char* Success = "success";
constexpr const char* Close = "close";
constexpr const char* ConnectFail = "connect fail";
constexpr const char* UnknownError = "unknown error";
constexpr const char* UserLogined = "user logined";
constexpr const char* UserOrPasswordError = "user or password error";
constexpr const char* UserNoRight = "user no right";
constexpr const char* IpFilter = "ip filter";
constexpr const char* MaxUser = "max user";
constexpr const char* UserDisabled = "user disabled";
constexpr const char* ForceChangePassword = "force change password";
constexpr const char* ForceCloseBrower = "force close brower";
constexpr const char* ForbiddenIp = "forbidden ip";
constexpr const char* P2PMode = "p2p mode";
constexpr const char* RelayMode = "relay mode";
constexpr const char* FirstLogin = "first_login_flag";
constexpr const char* LoginFailedOrBlock = "login_failed_or_block";
constexpr const char* IllegalParam = "illegal_param";
constexpr const char* LanMode = "lan mode";
// A device that logged in with SRP before now answers without it: refused, the password is
// not sent. Cleared by deleting the device's line of the SRP memory file.
constexpr const char* SrpDowngradeRefused = "srp downgrade refused";
// An HTTPS login refused because the device's certificate is no longer the pinned one.
constexpr const char* CertificateChanged = "certificate changed";
// An HTTP-API login whose device or channel information could not be read.
constexpr const char* DeviceInfoUnreadable = "device info unreadable";
// An HTTP-API device that asks for Basic over plain HTTP: the password is not sent.
constexpr const char* PlainBasicRefused = "plain basic refused";
}  // namespace BvLoginStatus

namespace BvSessionStatus {
constexpr const char* StartOpenStream = "start open stream";
constexpr const char* OpenStreamSuccess = "open stream success";
constexpr const char* OpenStreamFailed = "open stream failed";
constexpr const char* PreviewClosed = "preivew closed";
constexpr const char* MaxPreviewNumber = "max preivew number";
constexpr const char* NetworkFrameArrived = "network frame arrieved";
constexpr const char* DevicePlayback = "device playback";
constexpr const char* NotEnoughBandwidth = "not enough bandwidth";
constexpr const char* NoAuthority = "no authority";
constexpr const char* PreviewActiveFailed = "preview active failed";
constexpr const char* FourKFrame = "4k frame";
constexpr const char* UnknownError = "unknown error";
constexpr const char* RecordNoData = "record no data";
constexpr const char* HddFormat = "hdd format";
constexpr const char* RecordIFrameEnd = "record I frame end";
constexpr const char* ModifyHdd = "modify hdd";
constexpr const char* MaxPlaybackNumber = "max playback number";
constexpr const char* NetFileNotEnough = "net file not enough";
constexpr const char* FilePlayEnd = "file play end";
constexpr const char* CreateDecoderFailed = "create decoder failed";
constexpr const char* FileCreateFailed = "file create failed";
constexpr const char* FileWriteFailed = "file write failed";
constexpr const char* FisheyeFrame = "fisheye frame";
constexpr const char* NormalFrame = "normal frame";
constexpr const char* TalkClose = "talk close";
// An HTTP-API stream's connection has ended; the device layer opens it again where it stopped.
constexpr const char* NetworkClosed = "network closed";

// The statuses of a record download on its way: its stream opening, or broken off and opened
// again by the device layer. Neither a failure nor an end.
inline bool downloadUnderWay(const char* status)
{
    for (const char* t : {StartOpenStream, OpenStreamSuccess, NetworkFrameArrived, NetworkClosed})
        if (status && std::strcmp(status, t) == 0)
            return true;
    return false;
}
}  // namespace BvSessionStatus
