#include "shell/ScaleFactor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case
{
    std::vector<const char *> args;  // after the program name
    bool apply;
    const char *text;
};

ScaleFactorChoice choose(const std::vector<const char *> &args)
{
    std::vector<char *> argv{const_cast<char *>("BrevantoVMS")};
    for (const char *a : args)
        argv.push_back(const_cast<char *>(a));
    argv.push_back(nullptr);
    return chooseScaleFactor(int(argv.size()) - 1, argv.data());
}

TEST(ScaleFactor, ArgumentTable)
{
    const Case cases[] = {
        {{}, false, ""},
        {{"x:1.5", "y:1.5"}, false, ""},  // two arguments: ignored
        {{"x:1.5"}, true, "1.5"},
        {{":1.5"}, true, "1.5"},          // the word may be empty
        {{"x:1.5:7"}, true, "1.5"},
        {{"1.5"}, false, ""},             // no colon
        {{"x:abc"}, false, "abc"},
        {{"x:0"}, false, "0"},
        {{"x:0.9"}, false, "0.9"},
        {{"x:1.0"}, false, "1.0"},
        {{"x:0.1"}, true, "0.1"},
        {{"x:0.5"}, true, "0.5"},
        {{"x:1.1"}, true, "1.1"},         // as a float 1.1 lies just above 1.1
        {{"x:0.8"}, false, "0.8"},        // as a float 0.8 lies just above 0.8
        {{"x:0.09"}, false, "0.09"},
        {{"x:2"}, true, "2"},
        {{"x:1.50"}, true, "1.50"},       // Qt gets the text as typed
        {{"x:"}, false, ""},
    };
    for (const Case &c : cases) {
        const ScaleFactorChoice r = choose(c.args);
        const std::string label = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(r.apply, c.apply) << label;
        if (c.apply) {
            EXPECT_EQ(r.text, QByteArray(c.text)) << label;
        }
    }
}

}  // namespace
