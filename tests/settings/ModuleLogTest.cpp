// The module's own log: lines appended, the file bounded by dropping its oldest lines.
#include <gtest/gtest.h>

#include <string>

#include "settings/ModuleLog.h"
#include "simhost/SimHost.h"

using namespace orbisight;

TEST(ModuleLog, AppendsLinesAndDropsTheOldestPastItsBound)
{
    sim::SimHost host;
    host.platform.UseTemporaryFolder();
    const std::string path = "C:\\Sim\\Orbisight.log";
    host.platform.SetFileText(path, "an older session\r\n");
    ModuleLog log{};
    LogLine(&log, "without a log nothing happens");
    OpenModuleLog(log, host.platform, "C:\\Sim");
    LogLine(&log, "Sound: %s refused", "Walk.wav");
    EXPECT_EQ("an older session\r\nSound: Walk.wav refused\r\n", host.platform.FileText(path));

    // A line longer than the limit is cut, never overrun.
    LogLine(&log, "%s", std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(kModuleLogLineLimit, 'x') + "\r\n",
              host.platform.FileText(path).substr(host.platform.FileText(path).size() - kModuleLogLineLimit - 2));

    for (int i = 0; i < 5000; ++i) LogLine(&log, "line %d", i);
    const std::string text = host.platform.FileText(path);
    EXPECT_LE(text.size(), kModuleLogLimit);
    EXPECT_GE(text.size(), kModuleLogLimit / 4);
    EXPECT_EQ(std::string::npos, text.find("an older session"));
    EXPECT_EQ(0u, text.rfind("line ", 0)) << "the cut falls between lines";
    EXPECT_EQ("line 4999\r\n", text.substr(text.size() - 11));
    EXPECT_FALSE(host.platform.HasFile(path + ".new"));
}
