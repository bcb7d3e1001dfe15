// Running a program to its end: how it ended, what it wrote, and that nothing
// of it is left behind.
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace {

using platform::ChildRequest;
using platform::ChildResult;

// No child of this process is left, running or unreaped.
bool noChildrenLeft() {
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

ChildRequest shell(const std::string& script) {
    ChildRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", script};
    return request;
}

TEST(ChildProcess, HowTheProgramEndedAndWhatItWrote) {
    testsupport::Sandbox sandbox;
    const auto output = sandbox.root() / "output.txt";
    testsupport::writeFile(output, "before\n");
    struct Case {
        const char* name;
        ChildRequest request;
        ChildResult::End end;
        long code;
        std::string written;  // the output file afterwards
    };
    ChildRequest talks = shell("echo \"$ZOVA_CHILD_WORD\"; echo err >&2; exit 3");
    talks.environment = {{"ZOVA_CHILD_WORD", "J\xC3\xBCrgen  two"}};
    talks.outputFile = output.string();
    ChildRequest missing;
    missing.program = (sandbox.root() / "missing").string();
    missing.outputFile = output.string();
    const std::vector<Case> cases = {
        // Standard output and error both appended, the environment passed on.
        {"exits", talks, ChildResult::End::Exited, 3, "before\nJ\xC3\xBCrgen  two\nerr\n"},
        {"killed by a signal", shell("kill -TERM $$"), ChildResult::End::Crashed, SIGTERM, "before\n"},
        {"cannot start", missing, ChildResult::End::NotStarted, ENOENT, "before\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(output, "before\n");
        const ChildResult result = platform::runChild(c.request);
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(testsupport::readFile(output), c.written);
        EXPECT_TRUE(noChildrenLeft());
    }
}

TEST(ChildProcess, ProgramPastItsTimeLimitIsKilledAndReaped) {
    ChildRequest request;
    request.program = "/bin/sleep";
    request.arguments = {"600"};
    request.timeout = std::chrono::milliseconds(50);
    EXPECT_EQ(platform::runChild(request).end, ChildResult::End::TimedOut);
    EXPECT_TRUE(noChildrenLeft());
}

// With SIGCHLD ignored the system reaps the child itself: the wait ends
// rather than waiting for a child that is gone, and the end is unknown.
TEST(ChildProcess, ChildReapedElsewhereEndsTheWait) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    const ChildResult result = platform::runChild(shell("exit 0"));
    ::sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_EQ(result.end, ChildResult::End::Crashed);
    EXPECT_EQ(result.code, 0);
}

}  // namespace
