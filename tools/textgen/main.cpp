// bv-textgen <table.tsv> <out.xml>: writes the language file, or fails the build.
#include "TextTable.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Returns 2 for wrong arguments and 1 when reading, building or writing fails.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: bv-textgen <table.tsv> <out.xml>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const textgen::Result r = textgen::buildLanguageXml(buffer.str());
    if (!r.ok) {
        std::cerr << argv[1] << ": " << r.error << "\n";
        return 1;
    }
    // The output is replaced by a rename only after a complete write, so a failure before that
    // leaves the existing file as it was.
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << r.xml;
        if (!out.flush()) {
            std::cerr << tmp << ": cannot be written\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot be replaced\n";
        return 1;
    }
    return 0;
}
