/*
 * Translates the numeric results of device replies into the SDK's status codes, and status codes
 * into their names. The functions are plain switches that keep no state, so they can be called
 * from any thread. LoginResultOutcome also tells how the SRP flag should change and whether to
 * retry at once; it changes nothing itself, so the caller has to apply clearSrp, setSrp and
 * retryAtOnce.
 */
#include "StatusTables.h"

#include "BvNet.h"

namespace bvnet {

LoginOutcome LoginResultOutcome(int result, bool srpFlag, bool srpKnown)
{
    LoginOutcome o;
    switch (result) {
    case 3: o.status = BvNetMsgAdminIsLogin; break;
    case 10: o.status = BvNetMsgLoginUserLogined; break;
    // The outcome of 11 and 12 depends on the flag. With srpFlag unset they're an ordinary
    // refusal, and srpKnown isn't looked at. With it set and srpKnown false, the status stays
    // kNoStatus while clearSrp and retryAtOnce are set. With both set the login ends in
    // BvNetMsgLoginSrpDowngrade, with no flag change and no retry at once.
    case 11:
    case 12:
        // An older device answered the SRP probe as a login: log in again at once without SRP.
        // Not for a device seen with SRP: whatever answers at its address now must not get
        // the password under the keyless scramble.
        if (srpFlag && srpKnown) {
            o.status = BvNetMsgLoginSrpDowngrade;
        } else if (srpFlag) {
            o.clearSrp = true;
            o.retryAtOnce = true;
        } else {
            o.status = result == 11 ? BvNetMsgLoginNoUserName : BvNetMsgLoginPasswordError;
        }
        break;
    case 13: o.status = BvNetMsgIpFilter; break;
    case 14: o.status = BvNetMsgLoginUserDisable; break;
    case 15: o.status = BvNetMsgLoginForceChangePWD; break;
    case 16: o.status = BvNetMsgLoginForceCloseBrowser; break;
    // Has a case of its own to keep kNoStatus; default would report BvNetMsgLoginFail.
    case 18: break;  // the body goes to the message callback as type 113
    case 50: o.status = BvNetMsgLoginNoRight; break;
    case 66: o.status = BvNetMsgOverMaxUser; break;
    // Both count as a wrong password and ask for the SRP flag to be set; 10005 gives the same
    // status but leaves the flag alone.
    case 10001:
    case 10002:
        o.status = BvNetMsgLoginPasswordError;
        o.setSrp = true;
        break;
    case kResultSrpRequired:
        // A device upgraded in place asks for SRP after it was logged in without: the next
        // attempt probes again.
        o.status = BvNetMsgLoginFail;
        o.setSrp = true;
        break;
    case 10004: o.status = BvNetMsgLoginNoUserName; break;
    case 10005: o.status = BvNetMsgLoginPasswordError; break;
    // A result not listed counts as a failed login, never as a success.
    default: o.status = BvNetMsgLoginFail; break;
    }
    return o;
}

int StreamOpenResultStatus(int result)
{
    // Unlike a login result, an unlisted code here yields kNoStatus, so the caller must be ready
    // for a reply without a status of its own: 322 gives BvNetMsgRecordPlayDevicePlayback, 999
    // gives kNoStatus.
    switch (result) {
    case 65: return BvNetMsgPreviewMaxPrevNumErr;
    case 322: return BvNetMsgRecordPlayDevicePlayback;
    case 68: return BvNetMsgNoBandWidth;
    case 408:
    case 50: return BvNetMsgNoPreviewAuth;
    case 409: return BvMetMsgPreviewActivateFaile;
    default: return kNoStatus;
    }
}

}  // namespace bvnet

extern "C" const char* BvNetStatusName(int s)
{
    // Returns string literals, so the caller frees nothing and may keep the pointer. A value not
    // listed gives an empty text, never null, so it can go straight into a log format. A new
    // status needs a line here or it shows up blank.
    switch (s) {
    case BvNetMsgConnectStart: return "BvNetMsgConnectStart";
    case BvNetMsgConnectSuccess: return "BvNetMsgConnectSuccess";
    case BvNetMsgConnectFail: return "BvNetMsgConnectFail";
    case BvNetMsgConnectClosed: return "BvNetMsgConnectClosed";
    case BvNetMsgLoginRequest: return "BvNetMsgLoginRequest";
    case BvNetMsgLoginSuccess: return "BvNetMsgLoginSuccess";
    case BvNetMsgLoginUserLogined: return "BvNetMsgLoginUserLogined";
    case BvNetMsgLoginNoUserName: return "BvNetMsgLoginNoUserName";
    case BvNetMsgLoginPasswordError: return "BvNetMsgLoginPasswordError";
    case BvNetMsgLoginFail: return "BvNetMsgLoginFail";
    case BvNetMsgLoginNoRight: return "BvNetMsgLoginNoRight";
    case BvNetMsgIpFilter: return "BvNetMsgIpFilter";
    case BvNetMsgOverMaxUser: return "BvNetMsgOverMaxUser";
    case BvNetMsgLoginUserDisable: return "BvNetMsgLoginUserDisable";
    case BvNetMsgLoginForceChangePWD: return "BvNetMsgLoginForceChangePWD";
    case BvNetMsgLoginForceCloseBrowser: return "BvNetMsgLoginForceCloseBrowser";
    case BvNetMsgLoginAddressForbidden: return "BvNetMsgLoginAddressForbidden";
    case BvNetMsgLoginSrpDowngrade: return "BvNetMsgLoginSrpDowngrade";
    case BvNetMsgLoginCertChanged: return "BvNetMsgLoginCertChanged";
    case BvNetMsgLoginDeviceInfoUnreadable: return "BvNetMsgLoginDeviceInfoUnreadable";
    case BvNetMsgLoginPlainBasicRefused: return "BvNetMsgLoginPlainBasicRefused";
    case BvNetTypeP2P: return "BvNetTypeP2P";
    case BvNetTypeP2PRelay: return "BvNetTypeP2PRelay";
    case BvNetMsgPushParamSuccess: return "BvNetMsgPushParamSuccess";
    case BvNetMsgPushParamFail: return "BvNetMsgPushParamFail";
    case BvNetMsgSavePasswordSuccess: return "BvNetMsgSavePasswordSuccess";
    case BvNetMsgSavePasswordFail: return "BvNetMsgSavePasswordFail";
    case BvNetTypeP2PLAN: return "BvNetTypeP2PLAN";
    case BvNetMsgAdminIsLogin: return "BvNetMsgAdminIsLogin";
    case BvNetTypeNone: return "BvNetTypeNone";
    case BvNetTypeUnknown: return "BvNetTypeUnknown";
    case BvNetMsgPreviewWaitLogin: return "BvNetMsgPreviewWaitLogin";
    case BvNetMsgPreviewOpenStream: return "BvNetMsgPreviewOpenStream";
    case BvNetMsgPreviewOpenStreamSuccess: return "BvNetMsgPreviewOpenStreamSuccess";
    case BvNetMsgPreviewOpenStreamFail: return "BvNetMsgPreviewOpenStreamFail";
    case BvNetMsgPreviewStreamClosed: return "BvNetMsgPreviewStreamClosed";
    case BvNetMsgPreviewMaxPrevNumErr: return "BvNetMsgPreviewMaxPrevNumErr";
    case BvNetMsgPreviewNetworkFrameArrive: return "BvNetMsgPreviewNetworkFrameArrive";
    case BvNetMsgRecordPlayDevicePlayback: return "BvNetMsgRecordPlayDevicePlayback";
    case BvNetMsgNoBandWidth: return "BvNetMsgNoBandWidth";
    case BvNetMsgNoPreviewAuth: return "BvNetMsgNoPreviewAuth";
    case BvMetMsgPreviewActivateFaile: return "BvMetMsgPreviewActivateFaile";
    default: return "";
    }
}
