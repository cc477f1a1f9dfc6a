// Exported parameter, command and asynchronous requests of a private-protocol connection.
#include "BvNet.h"

extern "C" {

int BvNetQueryParam(BvNetHandle, const BvNetQueryParamParam*) { return 0; }
int BvNetQueryParamEx(BvNetHandle, const BvNetQueryParamParamEx*) { return 0; }
int BvNetQueryDefaultParam(BvNetHandle, const BvNetQueryParamParam*, uint32_t) { return 0; }
int BvNetQueryDefaultParamEx(BvNetHandle, const BvNetQueryParamParamEx*, uint32_t) { return 0; }
int BvNetQueryTemporaryParam(BvNetHandle, const BvNetTemporaryParam*) { return 0; }
int BvNetSetParam(BvNetHandle, const BvNetSetParamParam*) { return 0; }
int BvNetSetParamEx(BvNetHandle, const BvNetSetParamParamEx*) { return 0; }
int BvNetPTZControl(BvNetHandle, int, void*) { return 0; }
int BvNetForceIFrame(BvNetHandle, int, int) { return 0; }
int BvNetReqControl(BvNetHandle, const BvNetReqControlParam*) { return 0; }
void BvNetSimpleCmd(BvNetHandle, const BvNetSimpleCmdParam*) {}
void BvNetAlarmSubscribe(BvNetHandle, int) {}
int BvNetRemoteTest(BvNetHandle, const BvNetRemoteTestParam*) { return 0; }
uint32_t BvNetRemoteTestEx(BvNetHandle, const BvNetRemoteTestParam*) { return 0; }
void BvNetRemoteTestStopEx(BvNetHandle, const BvNetRemoteTestParam*, uint32_t) {}
int BvNetQueryParamJson(BvNetHandle, const BvNetParamJson*) { return 0; }
int BvNetSetParamJson(BvNetHandle, const BvNetParamJson*) { return 0; }
uint32_t BvNetAsyncStartQueryParamJson(BvNetHandle, const BvNetParamJson*) { return 0; }
uint32_t BvNetAsyncStartSetParamJson(BvNetHandle, const BvNetParamJson*) { return 0; }
void BvNetAsyncStopQueryParamJson(BvNetHandle, uint32_t) {}
void BvNetAsyncStopSetParamJson(BvNetHandle, uint32_t) {}

BvNetHandle BvNetStartSendPushParam(const BvNetPushParam*) { return nullptr; }
BvNetHandle BvNetStartSavePasword(const BvNetPushParam*) { return nullptr; }
void BvNetStopSendPushParam(BvNetHandle* handle) { BvNetConnectionStop(handle); }
void BvNetStopSavePasword(BvNetHandle* handle) { BvNetConnectionStop(handle); }

}  // extern "C"
