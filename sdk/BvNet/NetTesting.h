#pragma once
// Knobs for tests only: the keep-alive interval (5000 ms) and the pause before a
// new attempt (5000 ms), so that heartbeat loss and retries can be tested quickly.
namespace bvnet::testing {
void SetKeepAliveIntervalMs(int ms);
void SetRetryPauseMs(int ms);
int KeepAliveIntervalMs();
int RetryPauseMs();
// Forgets the devices this process remembered as SRP devices (the file is left alone).
void ForgetSrpDevicesInMemory();
}  // namespace bvnet::testing
