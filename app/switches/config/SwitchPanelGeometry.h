#pragma once
// Where the switch front panel draws a model's outline and its ports' pictures, in the panel's
// own coordinates. The theme's outline pictures (tools/picgen) put their sockets at the same
// places, so both read it from here. No Qt, no dependencies: the picture generator includes it.
namespace bvswitchpanel {

struct Model
{
    int ports;              // electric ports, numbered from 1
    int left, width;        // the outline's rectangle: (left, 0, width, kHeight)
    int firstPort;          // port n's box starts at firstPort + kBoxWidth * n
    int uplink;             // the box of every other port (the uplink), at the right end
};

constexpr int kHeight = 100;
constexpr int kBoxTop = 22, kBoxWidth = 62, kBoxHeight = 52;
// By the panel's switch kind: 0 four electric ports and one gigabit port, 1 eight and one.
constexpr Model kModels[] = {{4, 185, 393, 171, 487}, {8, 58, 643, 44, 610}};

constexpr int portLeft(const Model &m, int port) { return m.firstPort + kBoxWidth * port; }

}  // namespace bvswitchpanel
