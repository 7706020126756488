// The services' small logs: the cloud saves' MyLogger and the network log NetLog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "services/MyLogger.h"
#include "support/LogCapture.h"
#include "services/NetLog.h"

namespace vexlo {
namespace {

TEST(ServiceLogs, KeepTheirNewestLinesAndRaiseTheirEvents) {
    MyLogger log;
    int raised = 0;
    size_t seen = 0;
    log.MessageLogged.subscribe([&](const std::deque<std::string>& lines) {
        ++raised;
        seen = lines.size();
    });
    for (int i = 1; i <= 17; ++i) log.Log("line " + std::to_string(i));
    ASSERT_EQ(log.RecentMessages.size(), 16u);
    EXPECT_EQ(raised, 17);
    EXPECT_EQ(seen, 16u);
    EXPECT_TRUE(std::regex_match(log.RecentMessages.front(), std::regex(" \\d\\d:\\d\\d> line 2\n")))
        << log.RecentMessages.front();
    log.Clear();
    EXPECT_TRUE(log.RecentMessages.empty());
    EXPECT_EQ(raised, 17) << "clearing raises nothing";

    const auto file = std::filesystem::temp_directory_path() / ("vexlo_netlog_" + std::to_string(::getpid()) + ".txt");
    // The path, the recent lines and the event of NetLog are static, so the test points the path
    // at a file of its own and puts the name back at the end.
    NetLog::logFilePath = file.string();
    NetLog::Clear();
    std::vector<std::string> long_lines;
    auto token = NetLog::MessageLogged.subscribe([&](const std::string& l) { long_lines.push_back(l); });
    // Eleven lines against a limit of 10: the list in memory drops the oldest, while the
    // subscriber and the file get them all.
    for (int i = 1; i <= 11; ++i) NetLog::Log("net " + std::to_string(i));
    EXPECT_EQ(NetLog::RecentMessages.size(), 10u);
    ASSERT_EQ(long_lines.size(), 11u);
    EXPECT_TRUE(std::regex_match(long_lines[0], std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\[Network\\]: net 1\n")))
        << long_lines[0];
    std::ifstream in(file);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // Position 0 shows that the file begins with the first line, the one memory has already
    // dropped.
    EXPECT_EQ(text.find(long_lines[0]), 0u);
    EXPECT_NE(text.find(long_lines[10]), std::string::npos);
    // A file that cannot be appended to is logged; the lines are still kept.
    NetLog::logFilePath = (file.parent_path() / "no such folder" / "log.txt").string();
    {
        testing_support::LogCapture capture;
        NetLog::Log("net 12");
        EXPECT_TRUE(capture.has("NetLog: cannot append to " + NetLog::logFilePath)) << capture.all();
    }
    // The comparison starts at '>' because the time in front of it changes from run to run.
    EXPECT_EQ(NetLog::RecentMessages.back().substr(NetLog::RecentMessages.back().find('>')), "> net 12\n");
    // The handler holds a reference to long_lines, so it must leave the static event before that
    // vector goes out of scope.
    NetLog::MessageLogged.unsubscribe(token);
    NetLog::logFilePath = "NetworkLog.txt";
    NetLog::Clear();
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace vexlo
