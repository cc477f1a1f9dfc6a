#pragma once
// What the web engine needs before the application object exists: shared OpenGL contexts, no
// GPU, software composition without a display, and (only when the client runs as root, which Chromium's sandbox refuses) no sandbox.
namespace WebEngineStartup {
void prepare();
}
