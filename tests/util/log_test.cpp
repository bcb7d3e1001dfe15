/*
 * Tests ZOVA::log, the debug-message switch, ZOVA::Message and ZOVA::getUI against the simulated
 * host. LogTest inherits sandbox, host and log from HostTest. The raw file is read back and
 * matched with regular expressions, while log.entries() and log.sinceMark() give parsed lines.
 * Cases cover the line layout, multi-line messages, appending, where the file goes when APPDATA is
 * missing or unusable, failures that drop a line without throwing, and two threads writing at
 * once.
 */
#include "zova/util/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/host_test.h"

namespace {

using testsupport::Entry;
using testsupport::readFile;

// A four-digit year, two-digit month, day, hours, minutes and seconds, and three-digit
// milliseconds begin each logged line.
const std::string kStamp = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})";
// The file is written in text mode: every line feed is stored as the
// platform's line ending.
#if defined(_WIN32)
const std::string kEnd = "\r\n";
#else
const std::string kEnd = "\n";
#endif

class LogTest : public testsupport::HostTest {};

TEST_F(LogTest, WritesTimestampTwoBlanksSourceBarMessage) {
    ZOVA::log("Creating ZOVA", "ZOVA::make");
    const std::string text = readFile(sandbox.logFile());
    // A line is the timestamp, two blanks, the source, ' | ', the message and the line end. The
    // anchors prove the file holds nothing else.
    EXPECT_TRUE(
        std::regex_match(text, std::regex("^" + kStamp + "  ZOVA::make \\| Creating ZOVA" + kEnd + "$")))
        << text;
    // The timestamp reads back as the moment of writing (same day at least).
    const auto lines = log.sinceMark();
    ASSERT_EQ(lines.size(), 1u);
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    // Only the date part is compared with the local date from strftime, so the time of day does
    // not matter.
    EXPECT_EQ(lines[0].timestamp.substr(0, 10), today);
}

TEST_F(LogTest, EmptyMessageAndSourceStillMakeALine) {
    ZOVA::log("", "");
    const std::string text = readFile(sandbox.logFile());
    // With both parts empty, the two blanks after the stamp and the empty source's blank give
    // three blanks before the bar.
    EXPECT_TRUE(std::regex_match(text, std::regex("^" + kStamp + "   \\| " + kEnd + "$"))) << text;
}

TEST_F(LogTest, MultiLineMessageContinuesWithoutTimestamp) {
    ZOVA::log("first\nsecond\nthird", "Source");
    ZOVA::log("next", "Other");
    const std::string text = readFile(sandbox.logFile());
    // Only a message's first line gets a stamp and source; its later lines are written bare, and
    // log.entries() reads them back as one message with its line feeds.
    EXPECT_TRUE(
        std::regex_match(text, std::regex("^" + kStamp + "  Source \\| first" + kEnd + "second" + kEnd +
                                          "third" + kEnd + kStamp + "  Other \\| next" + kEnd + "$")))
        << text;
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"Source", "first\nsecond\nthird"}, {"Other", "next"}}));
}

TEST_F(LogTest, BytesAreWrittenUnchanged) {
    const std::string message = "J\xC3\xBCrgen \xF0\x9F\x98\x80 | tab\tend";
    ZOVA::log(message, "Quelle \xE2\x82\xAC");
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"Quelle \xE2\x82\xAC", message}}));
}

TEST_F(LogTest, AppendsToExistingFile) {
    testsupport::writeFile(sandbox.logFile(), "earlier content\n");
    ZOVA::log("later", "S");
    const std::string text = readFile(sandbox.logFile());
    // rfind at position 0 checks that the old text is still the prefix, so the file was appended
    // to, not rewritten.
    EXPECT_EQ(text.rfind("earlier content\n", 0), 0u);
    EXPECT_NE(text.find("  S | later" + kEnd), std::string::npos);
}

TEST_F(LogTest, MissingFolderLosesLinesSilentlyAndLoggingResumesOnceItExists) {
    std::filesystem::remove_all(sandbox.logFolder());
    // With the folder gone, log neither throws nor creates the folder; that line is dropped, and
    // only the later one is found once the folder exists again.
    EXPECT_NO_THROW(ZOVA::log("lost", "S"));
    EXPECT_FALSE(std::filesystem::exists(sandbox.logFolder()));
    std::filesystem::create_directories(sandbox.logFolder());
    ZOVA::log("kept", "S");
    EXPECT_EQ(testsupport::parseLog(readFile(sandbox.logFile())).size(), 1u);
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"S", "kept"}}));
}

TEST_F(LogTest, PathIsAppendedToAppDataAsItStands) {
    // A trailing separator is kept: ".../AppData//Velmora/..." names the same folder.
    sandbox.setEnv("APPDATA", sandbox.appData().string() + "/");
    ZOVA::log("through a doubled slash", "S");
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"S", "through a doubled slash"}}));
}

// Switches the working folder for its lifetime and back in the destructor, so a failing assertion
// still restores it.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& path)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentDirectory() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

TEST_F(LogTest, WithoutAppDataLinesGoToTheCurrentFolder) {
    const auto folder = sandbox.root() / "cwd";
    std::filesystem::create_directories(folder);
    CurrentDirectory inFolder(folder);
    // Unset and empty APPDATA both send the line to ZOVA.log in the working folder, in call order.
    // log.entries() stays empty because neither line reaches the watched file.
    for (const std::optional<std::string>& appData :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        sandbox.setEnv("APPDATA", appData);
        ZOVA::log(appData ? "empty" : "unset", "S");
    }
    const auto lines = testsupport::parseLog(readFile(folder / "ZOVA.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "unset");
    EXPECT_EQ(lines[1].message, "empty");
    EXPECT_TRUE(log.entries().empty());
}

#if !defined(_WIN32)
// An APPDATA that is not valid text cannot name the user's folder: the line
// goes where it goes without APPDATA.
TEST_F(LogTest, AnAppDataThatIsNotTextCountsAsUnset) {
    const auto folder = sandbox.root() / "cwd";
    std::filesystem::create_directories(folder);
    CurrentDirectory inFolder(folder);
    sandbox.setEnv("APPDATA", sandbox.appData().string() + "\xFF");
    ZOVA::log("not text", "S");
    const auto lines = testsupport::parseLog(readFile(folder / "ZOVA.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "not text");
}
#endif

TEST_F(LogTest, ALogFileThatIsAFolderLosesTheLineQuietly) {
    // A folder standing where the log file belongs makes the open fail; log must swallow that and
    // leave the folder in place.
    std::filesystem::create_directories(sandbox.logFile());
    EXPECT_NO_THROW(ZOVA::log("lost", "S"));
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.logFile()));
}

TEST_F(LogTest, LinesFromTwoThreadsStayWhole) {
    constexpr int kLines = 300;
    const std::string longText(200, 'x');
    // Each thread writes 300 long lines numbered in its own order; the test requires every line to
    // arrive whole.
    auto writer = [&](const std::string& source) {
        for (int i = 0; i < kLines; ++i)
            ZOVA::log(source + " line " + std::to_string(i) + " " + longText, source);
    };
    std::thread first(writer, "Heartbeat");
    std::thread second(writer, "Main");
    first.join();
    second.join();

    const auto lines = log.sinceMark();
    ASSERT_EQ(lines.size(), 2u * kLines);
    // next holds the index each source should write next. The two sources may interleave, but each
    // one's lines must come in order from 0 up to kLines - 1.
    int next[2] = {0, 0};
    for (const auto& line : lines) {
        const int which = line.source == "Heartbeat" ? 0 : 1;
        ASSERT_TRUE(line.source == "Heartbeat" || line.source == "Main") << line;
        // Each writer's lines are whole and in its own order.
        EXPECT_EQ(line.message, line.source + " line " + std::to_string(next[which]++) + " " + longText);
    }
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

TEST_F(LogTest, EnableDebugMessagesLogsTheNewValue) {
    // Debug messages start switched off, and each change writes one line with the new value.
    EXPECT_FALSE(ZOVA::debugMessagesEnabled());
    ZOVA::EnableDebugMessages(true);
    EXPECT_TRUE(ZOVA::debugMessagesEnabled());
    ZOVA::EnableDebugMessages(false);
    EXPECT_FALSE(ZOVA::debugMessagesEnabled());
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"EnableDebugMessages", "Debug messages enabled: true"},
                                                 {"EnableDebugMessages", "Debug messages enabled: false"}}));
}

// One row of the Message table: the debug switch, the force flag, whether the host has a user
// interface, and whether a box is expected.
struct MessageCase {
    const char* name;
    bool debug;
    bool force;
    bool userInterface;
    bool boxShown;
};

TEST_F(LogTest, MessageAlwaysLogsAndShowsABoxWhenForcedOrDebugging) {
    // A box appears only when forced or debugging and a user interface exists; the line is logged
    // in every case.
    const std::vector<MessageCase> cases = {
        {"quiet", false, false, true, false},
        {"forced", false, true, true, true},
        {"debugging", true, false, true, true},
        {"debugging and forced", true, true, true, true},
        {"forced without UI", false, true, false, false},
        {"debugging without UI", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        host.setUserInterfaceAvailable(c.userInterface);
        // Debugging is switched on before mark(), so its own log line falls before the mark and
        // stays out of entries().
        if (c.debug) ZOVA::EnableDebugMessages(true);
        log.mark();

        ZOVA::Message("Export of project failed.", "Quelvar Lumaret Addin", c.force,
                      velmora::core::WarningIconType);

        EXPECT_EQ(log.entries(),
                  (std::vector<Entry>{{"Quelvar Lumaret Addin", "Export of project failed."}}));
        const auto& boxes = host.messageBoxes();
        if (c.boxShown) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Export of project failed.");
            EXPECT_EQ(boxes[0].title, "Quelvar Lumaret Addin");
            EXPECT_EQ(boxes[0].buttons, velmora::core::OKButtonType);
            EXPECT_EQ(boxes[0].icon, velmora::core::WarningIconType);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // Switching debugging back off makes the next case start with it off.
        if (c.debug) ZOVA::EnableDebugMessages(false);
    }
}

TEST_F(LogTest, GetUIIsEmptyWithoutApplicationOrUserInterface) {
    // getUI gives an empty handle when either the user interface or the application is
    // unavailable. Message then only logs, even when forced.
    EXPECT_TRUE(ZOVA::getUI());
    host.setUserInterfaceAvailable(false);
    EXPECT_FALSE(ZOVA::getUI());
    host.setUserInterfaceAvailable(true);
    host.setApplicationAvailable(false);
    EXPECT_FALSE(ZOVA::getUI());
    ZOVA::Message("only logged", "T", true, velmora::core::CriticalIconType);
    EXPECT_TRUE(host.messageBoxes().empty());
    EXPECT_TRUE(log.contains("T", "only logged"));
}

}  // namespace
