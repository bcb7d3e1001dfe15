// The log file, the debug-message switch and user messages.
//
// Every line opens, appends to, flushes and closes the file under one
// process-wide lock, so the user may delete or move the file while the host
// runs and lines of the host's thread and the heartbeat thread never mix.
#include "zova/util/log.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <mutex>

#include "platform/file_streams.h"
#include "platform/local_time.h"
#include "zova/util/environment.h"
#include "zova/util/utf.h"

namespace ZOVA {

namespace {

// Only the host's thread switches and reads it; atomic so that a machine
// implementation reading it from elsewhere stays well defined.
std::atomic<bool> debugMessages{false};

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

// Appended to APPDATA as it stands, without looking at its last character.
std::string logFilePath() {
    const std::string appData = readEnvironmentVariable("APPDATA");
    if (appData.empty()) return "ZOVA.log";
    return appData + "/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log";
}

// "2026-12-04 23:13:10.042": local time, milliseconds within the second.
std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const int withinSecond = static_cast<int>(((milliseconds % 1000) + 1000) % 1000);

    std::tm local{};
    char text[48] = {0};
    if (!platform::localTime(seconds, local) ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S.", &local) == 0)
        return "0000-00-00 00:00:00.000";
    std::string result(text);
    result += static_cast<char>('0' + withinSecond / 100);
    result += static_cast<char>('0' + withinSecond / 10 % 10);
    result += static_cast<char>('0' + withinSecond % 10);
    return result;
}

}  // namespace

void log(const std::string& message, const std::string& source) {
    try {
        const std::wstring path = UTF8ToUTF16(logFilePath());
        std::lock_guard<std::mutex> lock(logMutex());
        std::ofstream file;
        // A missing folder or a read-only file loses the line; nothing is
        // created but the file itself.
        if (!platform::openForAppending(path, file)) return;
        std::string line = timestamp();
        line.reserve(line.size() + source.size() + message.size() + 6);
        line += "  ";
        line += source;
        line += " | ";
        line += message;
        line += '\n';
        file.write(line.data(), static_cast<std::streamsize>(line.size()));
        file.flush();
    } catch (...) {
        // The logger never reports its own failures.
    }
}

void EnableDebugMessages(bool enabled) {
    log(std::string("Debug messages enabled: ") + (enabled ? "true" : "false"), "EnableDebugMessages");
    debugMessages.store(enabled);
}

bool debugMessagesEnabled() { return debugMessages.load(); }

void Message(const std::string& message, const std::string& title, bool force,
             velmora::core::MessageBoxIconTypes icon) {
    log(message, title);
    if (!force && !debugMessagesEnabled()) return;
    const auto ui = getUI();
    if (ui) ui->messageBox(message, title, velmora::core::OKButtonType, icon);
}

velmora::core::Ptr<velmora::core::UserInterface> getUI() {
    const auto app = velmora::core::Application::get();
    if (!app) return {};
    return app->userInterface();
}

}  // namespace ZOVA
