#pragma once
// Knobs for tests only: the keep-alive interval (5000 ms) and the pause before a
// new attempt (5000 ms), so that heartbeat loss and retries can be tested quickly.
namespace bvnet::testing {
void SetKeepAliveIntervalMs(int ms);
void SetRetryPauseMs(int ms);
int KeepAliveIntervalMs();
// The HTTP-API keep-alive step (11000 ms); 0 restores it.
void SetHttpKeepAliveIntervalMs(int ms);
int RetryPauseMs();
// Forgets the devices this process remembered as SRP devices (the file is left alone).
void ForgetSrpDevicesInMemory();
// Forgets the certificates this process pinned (a pin file in use is rewritten with the next
// pin), so that a simulator on a port an earlier one of the process had is met as a new device.
void ForgetCertPinsInMemory();
// A pause before each message a download opens (0: none), so that messages wait to be opened.
void SetDownloadOpenPauseMs(int ms);
// The alarm-parameter channel's heartbeat period (5000 ms; its receive wait lasts as long and a
// refusal is retried after two); 0 restores it.
void SetAlarmParamPeriodMs(int ms);
// How long a live stream may stay silent before it is reopened (15000 ms); 0 restores it.
void SetLiveIdleMs(int ms);
// How long a datagram stream waits for the answer to its registration (5000 ms); 0 restores it.
void SetUdpRegisterWaitMs(int ms);
}  // namespace bvnet::testing
