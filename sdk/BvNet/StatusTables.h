#pragma once
// Result codes of device replies and the status codes they become.
namespace bvnet {

constexpr int kNoStatus = -1;

// Login reply result -> connection status (kNoStatus: none). `srpFlag` is the
// connection's SRP flag when the reply arrived, `srpKnown` whether this device
// has logged in with SRP before; `clearSrp`/`setSrp` say how the flag changes
// and `retryAtOnce` whether the next attempt skips the pause.
struct LoginOutcome
{
    int status = kNoStatus;
    bool clearSrp = false;
    bool setSrp = false;
    bool retryAtOnce = false;
};
LoginOutcome LoginResultOutcome(int result, bool srpFlag, bool srpKnown = false);

// Result of the device asking for the SRP-6a handshake in answer to a plain login.
constexpr int kResultSrpRequired = 10000;

// Result code of a stream-open reply -> preview status (kNoStatus: none).
int StreamOpenResultStatus(int result);

}  // namespace bvnet
