/*
 * Tests shellExecute by starting a copy of the argv recorder and reading back the working folder
 * and arguments it writes to the file named in ZOVA_ARGV_RECORD. A result of 42 is what each
 * successful start returns; the other values checked belong to the ways a start can fail. The
 * tests cover arguments passed unaltered, the working folder chosen, lookup on PATH, failures that
 * start nothing, and the reaping of finished children.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/utf16.h"
#include "tests/support/sandbox.h"

namespace {

namespace fs = std::filesystem;

std::wstring wide(const std::string& text) { return platform::utf8ToUtf16(text); }

// Working folder, then argv.
std::vector<std::string> waitForRecord(const fs::path& record) {
    // Polls for up to about ten seconds, since the record may not exist yet when shellExecute
    // returns.
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string bytes = testsupport::readFile(record);
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits at each NUL and drops any bytes after the last one, so a record renamed into place
    // whole gives the folder, the program, then each argument.
    for (size_t nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1)
        parts.push_back(bytes.substr(start, nul - start));
    fs::remove(record);
    return parts;
}

// Children of this process that are still there (running or not yet reaped).
size_t childProcesses() {
    size_t count = 0;
    const std::string me = std::to_string(::getpid());
    // Reads the stat line of each entry and counts those whose parent is this process; an entry
    // without a stat line is skipped.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may itself contain blanks or parentheses, so the last ')' marks
        // its end.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        // "pid (name) state ppid ..."
        std::istringstream rest(line.substr(close + 2));
        std::string state, parent;
        // After the closing parenthesis and a blank come the state and then the parent's pid; an
        // unreaped child still names this process as parent, so it is counted.
        rest >> state >> parent;
        if (parent == me) ++count;
    }
    return count;
}

class ProcessTest : public ::testing::Test {
protected:
    // Each test gets a fresh sandbox, so the record path, the folder with a blank in its name and
    // the runnable copy of the recorder are all new.
    ProcessTest() {
        sandbox.setEnv("ZOVA_ARGV_RECORD", record().string());
        // A program folder with a blank in its name.
        fs::create_directories(programFolder());
        fs::copy_file(ZOVA_ARGV_RECORDER, program());
        fs::permissions(program(), fs::perms::owner_all);
    }
    fs::path record() const { return sandbox.root() / "record"; }
    fs::path programFolder() const { return sandbox.root() / "Lumaret Build Manager"; }
    fs::path program() const { return programFolder() / "lumaret"; }

    testsupport::Sandbox sandbox;
};

TEST_F(ProcessTest, ArgumentArrivesAsOneArgumentWithoutShellExpansion) {
    const std::vector<std::string> arguments = {
        "/tmp/Velmora/My Setup.3mf",
        "-rf",
        "--help",
        "say \"hi\" and 'bye'",
        "$HOME ${PATH} `id` $(id)",
        "a; touch " + (sandbox.root() / "injected").string(),
        "* ? [a-z] ~",
        "line\nbreak\ttab",
        "back\\slash\\",
        "",
        "J\xC3\xBCrgen \xF0\x9F\x98\x80",
    };
    for (const auto& argument : arguments) {
        SCOPED_TRACE(argument);
        const std::wstring file = wide(program().string());
        // Each argument must arrive as exactly one argv entry, byte for byte, with no quote
        // removal, expansion or splitting at blanks or semicolons.
        EXPECT_EQ(platform::shellExecute(L"open", file, wide(argument), L"", 5), 42);
        const auto parts = waitForRecord(record());
        ASSERT_EQ(parts.size(), 3u);
        // With no folder given, the program runs from its own folder, whose name contains a blank.
        EXPECT_EQ(parts[0], programFolder().string());
        EXPECT_EQ(parts[1], program().string());
        EXPECT_EQ(parts[2], argument);
    }
    // Had any argument passed through a shell, the one with "; touch" would have created this
    // file.
    EXPECT_FALSE(fs::exists(sandbox.root() / "injected"));
}

TEST_F(ProcessTest, RunsFromTheGivenFolderElseFromTheProgramsFolder) {
    const fs::path elsewhere = sandbox.root() / "work folder";
    fs::create_directories(elsewhere);
    struct Case {
        const char* name;
        std::string file, directory;
        fs::path folder;
    };
    // The expected folder is the given one when it exists and is a folder, otherwise the program's
    // own folder; a bare or relative file name is resolved from the given folder.
    const std::vector<Case> cases = {
        {"folder given", program().string(), elsewhere.string(), elsewhere},
        {"no folder", program().string(), "", programFolder()},
        // A start command without backslashes gives the program path as both.
        {"program path as folder", program().string(), program().string(), programFolder()},
        {"missing folder", program().string(), (sandbox.root() / "gone").string(), programFolder()},
        {"bare name found in the folder", "lumaret", programFolder().string(), programFolder()},
        {"relative to the folder", "Lumaret Build Manager/lumaret", sandbox.root().string(), sandbox.root()},
        {"folder given with its separator", "lumaret", programFolder().string() + "/", programFolder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::shellExecute(L"open", wide(c.file), L"x", wide(c.directory), 5), 42);
        const auto parts = waitForRecord(record());
        ASSERT_EQ(parts.size(), 3u);
        // Compared in canonical form, since the recorder reports the current path, which may be
        // written differently from the folder given, for instance with a trailing separator.
        EXPECT_EQ(fs::canonical(parts[0]), fs::canonical(c.folder));
        EXPECT_EQ(parts[2], "x");
    }
}

TEST_F(ProcessTest, ProgramsThatCannotStartGiveTheShellsErrors) {
    const fs::path plain = sandbox.root() / "readme.txt";
    testsupport::writeFile(plain, "not a program");
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    // Marked executable, but no format the system runs.
    const fs::path text = sandbox.root() / "notes.exe";
    testsupport::writeFile(text, "not a program either");
    fs::permissions(text, fs::perms::owner_all);
    // Executable by its mode, but a pipe is no file to run.
    const fs::path pipe = sandbox.root() / "pipe.exe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0700), 0);
    const std::wstring loneSurrogate(1, static_cast<wchar_t>(0xD800));
    struct Case {
        const char* name;
        std::wstring file, argument, directory;
        intptr_t result;
    };
    // The results group the failures: 2 where a name, argument or folder cannot be used or nothing
    // is found, 5 for a file, folder or pipe that is there but not runnable, 11 for an executable
    // file of no known format, and 0 for an over-long argument.
    const std::vector<Case> cases = {
        {"missing", wide((sandbox.root() / "missing.exe").string()), L"x", L"", 2},
        {"missing at the root", L"/zova-no-such-program", L"x", L"", 2},
        {"empty", L"", L"x", L"", 2},
        {"bare name nowhere", L"zova-no-such-program-anywhere", L"x", wide(sandbox.root().string()), 2},
        {"not executable", wide(plain.string()), L"x", L"", 5},
        {"a folder", wide(programFolder().string()), L"x", L"", 5},
        {"a pipe", wide(pipe.string()), L"x", L"", 5},
        {"not a program", wide(text.string()), L"x", L"", 11},
        // The start command taken whole, placeholder and all.
        {"placeholder kept", wide(program().string() + " \"%1\""), L"x", L"", 2},
        {"name not text", wide(program().string()) + loneSurrogate, L"x", L"", 2},
        // A NUL would cut the name short at a program that is there.
        {"name with a NUL", wide(program().string()) + L'\0' + L".txt", L"x", L"", 2},
        {"argument with a NUL", wide(program().string()), std::wstring(L"x\0y", 3), L"", 2},
        {"argument not text", wide(program().string()), L"x" + loneSurrogate, L"", 2},
        {"folder not text", wide(program().string()), L"x", wide(sandbox.root().string()) + loneSurrogate, 2},
        // Longer than the system passes as one argument.
        {"argument too long", wide(program().string()), std::wstring(300000, L'x'), L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::shellExecute(L"open", c.file, c.argument, c.directory, 5), c.result);
    }
    // No case may have started the recorder, or a record would exist.
    EXPECT_FALSE(fs::exists(record()));
}

// A bare name without a folder is looked for on PATH, as the shell would, and
// runs from this program's own folder.
TEST_F(ProcessTest, BareNameIsFoundOnThePath) {
    // Earlier on PATH: a folder and a file of the program's name, neither of
    // which can run.
    const fs::path notRunnable = sandbox.root() / "plain";
    fs::create_directories(notRunnable);
    testsupport::writeFile(notRunnable / "lumaret", "not a program");
    fs::permissions(notRunnable / "lumaret", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path folderOfThatName = sandbox.root() / "folders";
    fs::create_directories(folderOfThatName / "lumaret");
    struct Case {
        const char* name;
        std::optional<std::string> path;
        intptr_t result;
    };
    // The empty entry between the two colons must not end the search, which has to go on to the
    // program's folder.
    const std::vector<Case> cases = {
        {"found after what cannot run",
         notRunnable.string() + "::" + folderOfThatName.string() + ":" + programFolder().string(), 42},
        {"not on the path", notRunnable.string(), 2},
        {"no path at all", std::nullopt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.setEnv("PATH", c.path);
        EXPECT_EQ(platform::shellExecute(L"open", L"lumaret", L"x", L"", 5), c.result);
        if (c.result != 42) continue;
        const auto parts = waitForRecord(record());
        ASSERT_EQ(parts.size(), 3u);
        // With no folder given, a program found on PATH runs from this test's current folder, not
        // from the folder where it was found.
        EXPECT_EQ(fs::canonical(parts[0]), fs::canonical(fs::current_path()));
        EXPECT_EQ(parts[1], "lumaret");
        EXPECT_EQ(parts[2], "x");
    }
    EXPECT_FALSE(fs::exists(record()));
}

TEST_F(ProcessTest, FinishedProgramsDoNotLingerAsZombies) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(platform::shellExecute(L"open", wide(program().string()), L"x", L"", 5), 42);
        waitForRecord(record());
    }
    // Each start reaps what has finished; keep asking until all are gone.
    size_t left = childProcesses();
    // Polls for up to about five seconds, because a finished child stays unreaped until a later
    // start reaps it.
    for (int i = 0; i < 500 && left > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Starting a missing program runs nothing new but lets the finished children be reaped.
        platform::shellExecute(L"open", L"/nonexistent/program", L"", L"", 5);
        left = childProcesses();
    }
    EXPECT_EQ(left, 0u);
}

}  // namespace
