// bv-wavgen <out.wav>: the alarm sound beside the client, a one-second two-tone alert
// (16 kHz, 16-bit mono PCM), alternating 960 Hz and 720 Hz every 125 ms.
#include "WavWriter.h"

#include <cstdio>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: bv-wavgen <out.wav>\n";
        return 2;
    }
    const std::vector<int16_t> samples = wavgen::twoToneAlarm(16000, 1000, 960.0, 720.0, 125);
    const std::string tmp = std::string(argv[1]) + ".tmp";
    if (!wavgen::writePcm16Mono(tmp, 16000, samples)) {
        std::cerr << tmp << ": cannot be written\n";
        return 1;
    }
    if (std::rename(tmp.c_str(), argv[1]) != 0) {
        std::cerr << argv[1] << ": cannot be replaced\n";
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
