// The send command against the simulated host, the registry file and a
// recording stand-in for the build manager.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/utf16.h"
#include "send_to_lumaret_command.h"
#include "tests/support/host_test.h"
#include "tests/support/win32_registry.h"
#include "zova/machines/extensible_machine.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

// Title of every report up to and including a failed export; a failed start is reported under a
// different title, as the ordered-failures test checks.
const char* const kTitle = "Quelvar Lumaret Addin";
// Reported when the registry holds no start-command key at all; it is compared character for
// character, including the space before the closing quote.
const std::string kNotInRegistry =
    "Cannot find \"Quelvar Lumaret\" application in Registry. You must download and install \"Quelvar "
    "Lumaret 3D "
    "Build Manager for Quelvar Torvane 3D Printer software package \" to connect to a Quelvar Torvane "
    "printer.";
// Reported when the key exists but its default value cannot be used as a start command: no default
// value, or more than the 260 bytes the command reads.
const std::string kUnreadable =
    "Cannot read location of \"Quelvar Lumaret\" application. You must download and install \"Quelvar "
    "Lumaret 3D "
    "Build Manager for Quelvar Torvane 3D Printer software package \" to connect to a Quelvar Torvane "
    "printer.";

#ifndef _WIN32
// regedit's escaping of a default value.
std::string regString(const std::string& value) {
    std::string escaped;
    // Each backslash and double quote gets a backslash in front, and the result is wrapped in
    // quotes; for example "/r" "%1" is written as "\"/r\" \"%1\"" with outer quotes.
    for (char c : value) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return "\"" + escaped + "\"";
}
#endif

// Each test gets a sandbox with its own registry file and argument record, and a document with
// UUID d1 holding one setup on a PLX machine and a box body. The machines the tests build from
// "d1" and operationId address that setup.
class SendToLumaretTest : public testsupport::HostTest {
protected:
    SendToLumaretTest() {
        registryFile = sandbox.root() / "registry.reg";
        recordFile = sandbox.root() / "argv.txt";
        // ZOVA_REGISTRY makes the POSIX registry lookup read registryFile, and ZOVA_ARGV_RECORD
        // names the file that waitForRecord polls; both must be set before any command runs.
        sandbox.setEnv("ZOVA_REGISTRY", registryFile.string());
        sandbox.setEnv("ZOVA_ARGV_RECORD", recordFile.string());

        host.createDocument("Doc");
        // This attribute ties the document to the "d1" that every machine below is built with.
        host.setAttribute("Doc", "ZOVA", "DocumentUUID", "d1");
        hostsim::MachineSpec printer;
        printer.id = "893a0f43-8e63-4afd-ba1f-c6eb4326140d";
        printer.technology = "PLX";
        // operationId names this setup for the whole test; later renames address it as "#" plus
        // this id.
        operationId = host.addSetup("Doc", std::string("Setup 1"), printer);
        host.addBody("Doc", hostsim::BoxBody{"Box", 20, 20, 10});
    }

    // Whether this test may register a start command. On POSIX the registry
    // is the file named by ZOVA_REGISTRY. On Windows it is the machine's own,
    // written only inside a throw-away machine; the key is made here, must not
    // exist yet, and goes again with the test.
    bool canRegister() {
#ifdef _WIN32
        // Without permission the caller skips, so HKEY_LOCAL_MACHINE is never touched; the scratch
        // key is made on the first call only and reused by later calls in the same test.
        if (!testsupport::mayWriteLocalMachineRegistry()) return false;
        if (!scratch) scratch.emplace(L"SOFTWARE\\Classes\\LMR.Document");
#endif
        return true;
    }
    static constexpr const char* kNoRegistry =
        "writes HKEY_LOCAL_MACHINE: only with ZOVA_TESTS_MAY_WRITE_REGISTRY=1 in a throw-away machine";

    // On POSIX this rewrites the whole registry file, so any earlier registration or key-only
    // entry is replaced rather than added to.
    void registerStartCommand(const std::string& command) {
#ifdef _WIN32
        scratch->setString(kCommandKey, L"", platform::utf8ToUtf16(command));
#else
        writeFile(registryFile,
                  "Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
                  "@=" +
                      regString(command) + "\n");
#endif
    }
    // Leaves the command key present with no default value, the case that must be reported as
    // unreadable rather than as missing.
    void registerKeyWithoutDefaultValue() {
#ifdef _WIN32
        scratch->create(kCommandKey);
#else
        writeFile(registryFile,
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n");
#endif
    }
    // The quoted program and quoted %1 placeholder give a successful start exactly one argument,
    // the export path, in the record.
    void registerRecorder() { registerStartCommand("\"" + recorder() + "\" \"%1\""); }

    // The recorder as an installer registers it: on Windows with its drive
    // and backslashes, so that the shell starts it from its own folder.
    static std::string recorder() {
#ifdef _WIN32
        return fs::absolute(fs::path(ARGV_RECORDER)).make_preferred().u8string();
#else
        return ARGV_RECORDER;
#endif
    }

    // The export folder as the command builds it: TEMP and "/Velmora".
    std::string velmora() const { return sandbox.temp().u8string() + "/Velmora"; }

    // What the recorder was started with, once it has written it.
    std::string waitForRecord() {
        // Polls up to 200 times 50 ms, about ten seconds in all, because the recorder is started
        // without being waited for and writes the record on its own schedule.
        for (int i = 0; i < 200 && !fs::exists(recordFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return readFile(recordFile);
    }

    // Expects exactly one box with this text, title and fixed button and icon values, and the same
    // title and text logged once; it then clears the boxes and marks the log so the next step
    // starts from nothing.
    void expectOneReport(const std::string& text, const std::string& title) {
        // An ASSERT here returns from this helper only, so the calling test goes on after a
        // missing or extra box.
        ASSERT_EQ(host.messageBoxes().size(), 1u) << text;
        const auto& box = host.messageBoxes()[0];
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.buttons, 0);
        EXPECT_EQ(box.icon, 2);
        EXPECT_EQ(log.count(title, text), 1u);
        host.clearMessageBoxes();
        log.mark();
    }

    fs::path registryFile;
    fs::path recordFile;
    int operationId = 0;
#ifdef _WIN32
    // Below HKEY_LOCAL_MACHINE\SOFTWARE\Classes\LMR.Document.
    static inline const std::wstring kCommandKey = L"shell\\open\\command";
    // Stays empty until canRegister succeeds; the register helpers dereference it, so on Windows
    // they may only follow a true canRegister.
    std::optional<testsupport::ScratchLocalMachineKey> scratch;
#endif
};

// One command is taken through six faults in the order in which the command checks them, and each
// step mends the fault just reported.
TEST_F(SendToLumaretTest, FailuresAreReportedInTheirOrder) {
    // The machine is handed to the command only after the first report, which is the one that
    // requires it to be absent.
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), nullptr);
    // Creating NoCam leaves a document without CAM active, which is the fault reported once a
    // machine is set.
    host.createDocument("NoCam", hostsim::DocumentKind::Design, false);
    // Exports fail from here on, but this fault only surfaces once the registry entry can be read.
    host.setExportFails(true);
    log.mark();

    // Everything is wrong at once; each execution reports the first fault
    // left, and the next fault is mended after it.
    command.onExecute();
    expectOneReport("Machine not found.", kTitle);

    command.machine = &machine;
    command.onExecute();
    expectOneReport("Cam workspace not found.", kTitle);

    host.activateDocument("Doc");
    // The remaining steps need a registry; without one, the first two reports have still been
    // checked.
    if (!canRegister()) GTEST_SKIP() << "the rest " << kNoRegistry;
    command.onExecute();
    expectOneReport(kNotInRegistry, kTitle);
    EXPECT_TRUE(host.exports().empty()) << "nothing is exported without the registry entry";

    // The value is 152 UTF-16 units: the quote, /opt/, 140 x's and the quoted placeholder. That is
    // 304 bytes, past the 260-byte read, so it is reported unreadable and not missing.
    registerStartCommand("\"/opt/" + std::string(140, 'x') + "\" \"%1\"");
    command.onExecute();
    expectOneReport(kUnreadable, kTitle);
    EXPECT_TRUE(host.exports().empty());

    registerRecorder();
    command.onExecute();
    expectOneReport("Export of project failed.", kTitle);
    // The pause gives a wrongly started recorder time to write its record before the absence of
    // that record is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(recordFile)) << "a failed export starts nothing";

    // With a program path that does not exist, the export succeeds and only the start fails, which
    // is reported under the other title.
    registerStartCommand("\"" + (sandbox.root() / "no-such-program").string() + "\" \"%1\"");
    host.setExportFails(false);
    command.onExecute();
    expectOneReport("Starting \"Quelvar Lumaret\" failed.", "Quelvar Lumaret");
    EXPECT_EQ(host.exports().size(), 1u) << "the file stays exported after the start failed";

    registerRecorder();
    command.onExecute();
    // The record holds the argument count, then each argument on its own line: here the single
    // argument TEMP/Velmora/Setup 1.3mf.
    EXPECT_EQ(waitForRecord(), "1\n" + velmora() + "/Setup 1.3mf\n");
    EXPECT_TRUE(host.messageBoxes().empty()) << "a successful start says nothing";
    EXPECT_TRUE(log.entries().empty());
}

// Finds the edge of the 260-byte read. The value is an unquoted path padded with x's to an exact
// length, so its length in UTF-16 units is c.units.
TEST_F(SendToLumaretTest, StartCommandFillsAtMost260Bytes) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);
    struct Case {
        size_t units;  // without the terminating NUL
        std::string report;
        size_t exports;
    };
    const Case cases[] = {
        {129, "Starting \"Quelvar Lumaret\" failed.", 1},  // 258 bytes and the NUL: read
        {130, kUnreadable, 0},                             // one unit too many: nothing exported
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        const std::string program = (sandbox.root() / "n").string() + "/";
        // program.size() must stay below c.units, or the subtraction wraps. 129 units plus the NUL
        // fill 260 bytes and are read; 130 units would need 262 bytes.
        registerStartCommand(program + std::string(c.units - program.size(), 'x'));
        const size_t before = host.exports().size();
        command.onExecute();
        // A value that can be read reaches export and the failed start of the missing program, so
        // its report carries the start title.
        const std::string title = c.exports ? "Quelvar Lumaret" : kTitle;
        expectOneReport(c.report, title);
        EXPECT_EQ(host.exports().size() - before, c.exports);
    }
}

TEST_F(SendToLumaretTest, KeyWithoutDefaultValueCannotBeRead) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    // Only the key exists, so the lookup finds it but has no text to read.
    registerKeyWithoutDefaultValue();
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);
    command.onExecute();
    expectOneReport(kUnreadable, kTitle);
    EXPECT_TRUE(host.exports().empty());
}

#ifdef _WIN32
// An installer may store the value without its terminating NUL, which the
// registry accepts; the command is read all the same and nothing after it.
TEST_F(SendToLumaretTest, StartCommandStoredWithoutItsNulStartsTheBuildManager) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    // The final false stores the value without its terminating NUL, so the command must not read
    // past the data the registry returns.
    scratch->setString(kCommandKey, L"", platform::utf8ToUtf16("\"" + recorder() + "\" \"%1\""), false);
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);

    command.onExecute();

    EXPECT_EQ(waitForRecord(), "1\n" + velmora() + "/Setup 1.3mf\n");
    EXPECT_TRUE(host.messageBoxes().empty());
}
#endif

// Each name goes through rename, export and start. The record must show one argument equal to the
// full path, so spaces, quotes, percent signs, shell metacharacters and a leading dash are neither
// split nor expanded.
TEST_F(SendToLumaretTest, ExportPathReachesTheBuildManagerAsOneArgument) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    registerRecorder();
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);

    std::vector<std::string> names = {
        "With spaces  and more", "-leading dash", "--flag=1 'single' %TEMP% 100%",
        "semi;colon $(false) `x` & ^caret (paren) %1", "J\xC3\xBCrgen \xE6\xB8\xA9"};
#ifndef _WIN32
    // Characters that Windows file names cannot hold.
    names.insert(names.end(), {"--flag=1 \"quoted\" 'single'", "pipe | > < redirections"});
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Removing the record first makes waitForRecord wait for this round's write rather than
        // return the previous round's.
        fs::remove(recordFile);
        // The setup is addressed by "#" and its id because its name changes every round.
        host.renameSetup("Doc", "#" + std::to_string(operationId), name);

        command.onExecute();

        const std::string path = velmora() + "/" + name + ".3mf";
        EXPECT_EQ(waitForRecord(), "1\n" + path + "\n");
        // u8path keeps the non-ASCII UTF-8 name intact when the path is checked.
        EXPECT_TRUE(fs::exists(fs::u8path(path)));
        EXPECT_TRUE(host.messageBoxes().empty());
    }
}

TEST_F(SendToLumaretTest, SetupNameCannotPlaceTheFileOutsideTheVelmoraFolder) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    registerRecorder();
    // Here the setup is addressed by its current name rather than by the "#" id form.
    host.renameSetup("Doc", "Setup 1", "../../escaped");
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);

    command.onExecute();

    // Each slash in the setup name becomes an underscore, so ../../escaped stays a single file
    // inside Velmora.
    const std::string expected = velmora() + "/.._.._escaped.3mf";
    ASSERT_EQ(host.exports().size(), 1u);
    EXPECT_EQ(host.exports()[0], expected);
    EXPECT_TRUE(fs::exists(expected));
    // No file may appear at the sandbox root, the place the unmodified name would climb towards.
    EXPECT_FALSE(fs::exists(sandbox.root() / "escaped.3mf"));
    EXPECT_EQ(waitForRecord(), "1\n" + expected + "\n");
}

// An id that no setup has yields the fixed name OstrelCamExport.3mf, and an empty setup name
// leaves only the extension.
TEST_F(SendToLumaretTest, FileNameWithoutSetupOrWithAnEmptyName) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    registerRecorder();
    struct Case {
        const char* what;
        int operation;
        std::optional<std::string> rename;
        std::string file;
    };
    const Case cases[] = {
        {"machine without setup", 9999, std::nullopt, "OstrelCamExport.3mf"},
        {"setup with an empty name", 0, std::string(""), ".3mf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A rename persists into later cases; the empty name comes last, so it affects no other
        // case.
        if (c.rename) host.renameSetup("Doc", "#" + std::to_string(operationId), *c.rename);
        // An operation of 0 in a case stands for the fixture's own setup.
        ZOVA::IExtensibleMachine machine("d1", c.operation ? c.operation : operationId,
                                         ZOVA::MachineDefinition());
        SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);
        command.onExecute();
        ASSERT_FALSE(host.exports().empty());
        EXPECT_EQ(host.exports().back(), velmora() + "/" + c.file);
    }
}

TEST_F(SendToLumaretTest, NonAsciiTempFolderArrivesIntact) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    registerRecorder();
    const fs::path temp = sandbox.root() / fs::u8path("J\xC3\xBCrgen \xE6\xB8\xA9");
    // Velmora is created beforehand inside the non-ASCII UTF-8 folder that TEMP will name.
    fs::create_directories(temp / "Velmora");
    sandbox.setEnv("TEMP", temp.u8string());
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);

    command.onExecute();

    // The same UTF-8 path must reach both the host's export and the recorder's argument unchanged.
    const std::string expected = temp.u8string() + "/Velmora/Setup 1.3mf";
    EXPECT_TRUE(host.messageBoxes().empty());
    ASSERT_EQ(host.exports().size(), 1u);
    EXPECT_EQ(host.exports()[0], expected);
    EXPECT_EQ(waitForRecord(), "1\n" + expected + "\n");
}

TEST_F(SendToLumaretTest, WithoutTempTheFileGoesToTheUsersTemporaryFolderNeverToTheDriveRoot) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    registerRecorder();
    // The user's temporary folder as the system finds it: TMP comes first.
    const fs::path userTemp = sandbox.root() / "User Temp";
    fs::create_directories(userTemp / "Velmora");
    struct Case {
        const char* what;
        std::optional<std::string> temp;
    };
    // In each case TEMP cannot serve, so the command must fall back to TMP. The POSIX-only case
    // holds bytes that are not valid UTF-8.
    const Case cases[] = {
        {"unset", std::nullopt},
        {"empty", std::string()},
#ifndef _WIN32
        {"not UTF-8", std::string("/tmp/\xFF\xFE")},
#endif
    };
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // TMP is set again every round so that each case starts alike.
        sandbox.setEnv("TMP", userTemp.u8string());
        sandbox.setEnv("TEMP", c.temp);
        fs::remove(recordFile);

        command.onExecute();

        const std::string expected = userTemp.u8string() + "/Velmora/Setup 1.3mf";
        EXPECT_TRUE(host.messageBoxes().empty());
        ASSERT_FALSE(host.exports().empty());
        EXPECT_EQ(host.exports().back(), expected);
        EXPECT_EQ(waitForRecord(), "1\n" + expected + "\n");
    }
}

TEST_F(SendToLumaretTest, WithoutAnyTemporaryFolderNothingIsExported) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    registerRecorder();
    // A folder name the system cannot hand out (longer than 260 units), and
    // no TEMP to fall back on.
    sandbox.setEnv("TMP", (sandbox.root() / std::string(300, 'x')).u8string());
    sandbox.setEnv("TEMP", std::nullopt);
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    SendToLumaretCommand command("Lumaret", ZOVA::CommandDefinition(), &machine);
    // Marks the log so that the report check counts only this run's entries.
    log.mark();

    command.onExecute();

    // Having no folder to export into is reported with the same text as a failed export.
    expectOneReport("Export of project failed.", kTitle);
    EXPECT_TRUE(host.exports().empty());
    // The pause lets any wrongly started recorder write its record before the absence of that
    // record is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(recordFile)) << "nothing exported, nothing started";
}

TEST_F(SendToLumaretTest, ClickingTheButtonRunsTheCommand) {
    if (!canRegister()) GTEST_SKIP() << kNoRegistry;
    registerRecorder();
    ZOVA::IExtensibleMachine machine("d1", operationId, ZOVA::MachineDefinition());
    ZOVA::CommandDefinition definition;
    definition.toolbarPanelID = "CAMAdditiveActionPanel";
    SendToLumaretCommand command("Lumaret", definition, &machine);
    // run() places the button, so the click goes through the host's handlers rather than calling
    // onExecute directly.
    command.run();

    host.clickCommand("Lumaret");

    EXPECT_EQ(waitForRecord(), "1\n" + velmora() + "/Setup 1.3mf\n");
    // The execute handler was constructed and logged with empty text, and its notify logged
    // nothing.
    EXPECT_TRUE(log.contains("CommandExecuteHandler::CommandExecuteHandler", ""));
    EXPECT_TRUE(log.messagesFrom("CommandExecuteHandler::notify").empty());
}

}  // namespace
