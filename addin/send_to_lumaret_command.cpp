#include "send_to_lumaret_command.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "export_path.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "start_command.h"
#include "zova/core/document_identity.h"
#include "zova/util/log.h"
#include "zova/util/utf.h"

namespace vc = velmora::core;

namespace {

const char* const kTitle = "Quelvar Lumaret Addin";
const char* const kStartTitle = "Quelvar Lumaret";
const wchar_t* const kStartCommandKey = L"SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command";
// 130 UTF-16 code units, terminator included.
constexpr uint32_t kStartCommandBufferBytes = 260;
constexpr int kShowWindow = 5;

void report(const std::string& text, const char* title) {
    ZOVA::Message(text, title, true, vc::WarningIconType);
}

// Closes the key on every way out of onExecute.
class OpenKey {
public:
    OpenKey() = default;
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey() {
        if (key) platform::regCloseKey(key);
    }
    platform::RegistryKey key = nullptr;
};

}  // namespace

SendToLumaretCommand::SendToLumaretCommand(std::string id, ZOVA::CommandDefinition definition,
                                           ZOVA::IExtensibleMachine* owner)
    : ZOVA::CommandBase(std::move(id), std::move(definition)), machine(owner) {}

SendToLumaretCommand::~SendToLumaretCommand() = default;

void SendToLumaretCommand::onExecute() {
    if (!machine) {
        report("Machine not found.", kTitle);
        return;
    }
    ZOVA::SetupPtr setup = machine->setup();

    ZOVA::CAMPtr cam = ZOVA::getCAMProduct(ZOVA::getActiveDocument());
    if (!cam) {
        report("Cam workspace not found.", kTitle);
        return;
    }

    OpenKey key;
    if (platform::regOpenLocalMachineKey(kStartCommandKey, key.key) != platform::kRegistrySuccess) {
        key.key = nullptr;
        report("Cannot find \"Quelvar Lumaret\" application in Registry. You must download and install \"Quelvar "
               "Lumaret 3D Build Manager for Quelvar Torvane 3D Printer software package \" to connect to a Quelvar "
               "Torvane printer.",
               kTitle);
        return;
    }
    uint8_t value[kStartCommandBufferBytes] = {};
    uint32_t valueSize = sizeof value;
    if (platform::regQueryDefaultValue(key.key, value, valueSize) != platform::kRegistrySuccess) {
        report("Cannot read location of \"Quelvar Lumaret\" application. You must download and install \"Quelvar "
               "Lumaret 3D Build Manager for Quelvar Torvane 3D Printer software package \" to connect to a Quelvar "
               "Torvane printer.",
               kTitle);
        return;
    }
    // Only the bytes the registry wrote count, so a value stored without its
    // terminating NUL still ends inside the buffer.
    const std::wstring startCommand =
        startCommandFromRegistryValue(value, valueSize < sizeof value ? valueSize : sizeof value);

    // Without a temporary folder there is nowhere sound to export to.
    const std::string tempFolder = lumaretExportFolder();
    std::optional<std::string> setupName;
    if (setup) setupName = setup->name();
    const std::string exportPath = lumaretExportPath(tempFolder, setupName);

    // GCOVR_EXCL_BR_START: each test's two outcomes are covered; the rest is unwinding on memory exhaustion
    if (tempFolder.empty() || !cam->export3MF(exportPath, "", "", false, false)) {
        // GCOVR_EXCL_BR_STOP
        report("Export of project failed.", kTitle);
        return;
    }

    const std::wstring parameter = ZOVA::UTF8ToUTF16(exportPath);
    const ProgramStart program = programFromStartCommand(startCommand);
    // The platform hands the path over as one argument, whatever it holds.
    if (platform::shellExecute(L"open", program.file, parameter, program.folder, kShowWindow) <= 32) {
        report("Starting \"Quelvar Lumaret\" failed.", kStartTitle);
    }
}
