#pragma once
// What the device objects ask of the services that the shell puts together (settings, texts,
// the registry, the P2P agent watcher): installed once when the registry is created.
namespace DeviceServicesSetup {
void install();
// The channel rights checks read the devices' own rights and web mode through this.
void installChannelRightEnv();
}
