// The module's own log: lines appended with their time, the file bounded by
// dropping its oldest lines, kept in the user's own folder where the
// simulator's takes no new file.
#include <gtest/gtest.h>

#include <string>

#include "settings/ModuleLog.h"
#include "simhost/SimHost.h"

using namespace orbisight;

namespace {

constexpr char kStamp[] = "2027-01-05 14:03:07 ";  // the simulated platform's time
const std::string kLog = "C:\\Sim\\Orbisight.log";

}  // namespace

TEST(ModuleLog, AppendsLinesWithTheirTimeAndDropsTheOldestPastItsBound)
{
    sim::SimHost host;
    host.platform.UseTemporaryFolder();
    host.platform.SetFileText(kLog, "an older session\r\n");
    ModuleLog log{};
    LogLine(&log, "without a log nothing happens");
    OpenModuleLog(log, host.platform, "C:\\Sim");
    EXPECT_EQ(0, log.folderRefused);
    LogLine(&log, "Sound: %s refused", "Walk.wav");
    EXPECT_EQ("an older session\r\n" + std::string(kStamp) + "Sound: Walk.wav refused\r\n", host.platform.FileText(kLog));

    // A line longer than the limit is cut, never overrun; the time counts.
    LogLine(&log, "%s", std::string(2000, 'x').c_str());
    const std::string text = host.platform.FileText(kLog);
    EXPECT_EQ(kStamp + std::string(kModuleLogLineLimit - (sizeof kStamp - 1), 'x') + "\r\n",
              text.substr(text.size() - kModuleLogLineLimit - 2));

    host.platform.localTime = {2031, 12, 31, 23, 59, 58};
    for (int i = 0; i < 5000; ++i) LogLine(&log, "line %d", i);
    const std::string later = host.platform.FileText(kLog);
    EXPECT_GE(later.size(), kModuleLogLimit / 4);
    EXPECT_EQ(std::string::npos, later.find("an older session"));
    EXPECT_EQ(0u, later.rfind("2031-12-31 23:59:58 line ", 0)) << "the cut falls between lines";
    EXPECT_EQ("2031-12-31 23:59:58 line 4999\r\n", later.substr(later.size() - 31));
    EXPECT_FALSE(host.platform.HasFile(kLog + ".tmp"));
}

// The bound holds after every line, the line that crosses it included:
// lengths that step past the limit by every amount from one byte to a whole line.
TEST(ModuleLog, NeverPassesItsBoundByTheNewLine)
{
    sim::SimHost host;
    host.platform.UseTemporaryFolder();
    ModuleLog log{};
    OpenModuleLog(log, host.platform, "C:\\Sim");
    for (int i = 0; i < 3000; ++i) {
        const std::string body(static_cast<std::size_t>(i * 37 % 480), 'a' + i % 26);
        LogLine(&log, "%d %s", i, body.c_str());
        const std::string text = host.platform.FileText(kLog);
        ASSERT_LE(text.size(), kModuleLogLimit) << "after line " << i;
        const std::string last = std::string(kStamp) + std::to_string(i) + " " + body + "\r\n";
        ASSERT_EQ(last, text.substr(text.size() - last.size())) << "line " << i << " is the last";
    }
}

// The same at the exact sizes where a check that leaves out the line, or only
// its line end, would let the log pass its bound: a log of whole lines that
// ends the given number of bytes short of taking the new line whole.
TEST(ModuleLog, ALineThatWouldCrossTheBoundByAnyAmountMakesRoomFirst)
{
    const std::string message = "Sound: Walk.wav refused";
    const std::string line = kStamp + message + "\r\n";
    for (const std::size_t over : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, line.size()}) {
        sim::SimHost host;
        host.platform.UseTemporaryFolder();
        std::string filler;
        const std::size_t length = kModuleLogLimit - line.size() + over;
        while (filler.size() + 100 < length) filler += std::string(98, 'o') + "\r\n";
        filler += std::string(length - filler.size() - 2, 'o') + "\r\n";
        host.platform.SetFileText(kLog, filler);
        ModuleLog log{};
        OpenModuleLog(log, host.platform, "C:\\Sim");
        LogLine(&log, "%s", message.c_str());
        const std::string text = host.platform.FileText(kLog);
        EXPECT_LE(text.size(), kModuleLogLimit) << over << " bytes over";
        EXPECT_EQ(line, text.substr(text.size() - line.size())) << over << " bytes over";
        if (over == 0) {
            EXPECT_EQ(filler + line, text) << "exactly at the bound the line is appended";
        }
    }
}

TEST(ModuleLog, NamesAFileWithoutTheFoldersAroundIt)
{
    sim::SimHost host;
    host.platform.UseTemporaryFolder();
    ModuleLog log{};
    OpenModuleLog(log, host.platform, "C:\\Sim");
    const struct {
        const char* message;
        const char* logged;
    } cases[] = {
        {"Sound: C:\\Program Files\\FS9\\Orbisight\\Sound\\Walk.wav refused (not a whole RIFF WAVE file)",
         "Sound: Walk.wav refused (not a whole RIFF WAVE file)"},
        {"View file d:\\Users\\Anne Pilot\\My views\\a b.obv: line 1 skipped (x)",
         "View file a b.obv: line 1 skipped (x)"},
        {"View file \\\\server\\share\\views.obv: line 2 skipped", "View file views.obv: line 2 skipped"},
        {"two: C:\\a\\one.wav and D:\\b\\two.wav", "two: one.wav and two.wav"},
        {"no paths: 12:30 at C:, AB:\\x, port 4242", "no paths: 12:30 at C:, AB:\\x, port 4242"},
    };
    for (const auto& c : cases) {
        host.platform.RemoveFile(kLog.c_str());
        LogLine(&log, "%s", c.message);
        EXPECT_EQ(kStamp + std::string(c.logged) + "\r\n", host.platform.FileText(kLog)) << c.message;
    }
}

// A limited user with the simulator under Program Files: the log goes to the
// user's own application-data folder and says why; the simulator's folder
// is left as it was.
TEST(ModuleLog, MovesToTheUsersOwnFolderWhereTheSimulatorsTakesNoNewFile)
{
    const std::string own = "C:\\Users\\Pilot\\AppData\\Roaming\\Orbisight\\Orbisight.log";
    {
        sim::SimHost host;
        host.platform.UseTemporaryFolder();
        host.platform.SetFileText("C:\\Sim\\FS9.EXE", "");
        host.platform.readOnlyFolders.insert("C:\\Sim");
        ModuleLog log{};
        OpenModuleLog(log, host.platform, "C:\\Sim");
        EXPECT_EQ(1, log.folderRefused);
        EXPECT_EQ(own, log.path);
        LogLine(&log, "Bindings: %s could not be written", "Orbisight2004.cfg");
        const std::string text = host.platform.FileText(own);
        EXPECT_EQ(0u, text.find(std::string(kStamp) + "Log: the simulator's folder takes no new file")) << text;
        EXPECT_NE(std::string::npos, text.find("\r\n" + std::string(kStamp) + "Bindings: Orbisight2004.cfg could not"));
        EXPECT_FALSE(host.platform.HasFile(kLog));
    }
    {
        // No such folder on the system: the lines are lost, nothing else happens.
        sim::SimHost host;
        host.platform.UseTemporaryFolder();
        host.platform.readOnlyFolders.insert("C:\\Sim");
        host.platform.userDataFolder.clear();
        ModuleLog log{};
        OpenModuleLog(log, host.platform, "C:\\Sim");
        EXPECT_EQ(1, log.folderRefused);
        LogLine(&log, "lost");
        EXPECT_FALSE(host.platform.HasFile(kLog));
    }
    {
        // A folder that takes files keeps the log, and opening it leaves nothing behind.
        sim::SimHost host;
        host.platform.UseTemporaryFolder();
        host.platform.SetFileText("C:\\Sim\\FS9.EXE", "");
        ModuleLog log{};
        OpenModuleLog(log, host.platform, "C:\\Sim");
        EXPECT_EQ(0, log.folderRefused);
        EXPECT_EQ(kLog, log.path);
        EXPECT_FALSE(host.platform.HasFile(kLog));
        EXPECT_FALSE(host.platform.HasFile(kLog + ".tmp"));
        EXPECT_FALSE(host.platform.HasFile(own));
    }
}
