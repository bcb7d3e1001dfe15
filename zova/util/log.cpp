// The log file, the debug-message switch and user messages.
//
// Every line opens, appends to and closes the file under one process-wide
// lock, so the user may delete or move the file while the host runs and lines
// of the host's thread and the heartbeat thread never mix. Most lines are
// written on the host's UI thread, where their cost is the user's wait, so a
// line costs no more than that: one open, one write, one close, and the path
// composed in the OS's own text form.
#include "zova/util/log.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/local_time.h"
#include "platform/native_text.h"

namespace ZOVA {

namespace {

// Only the host's thread switches and reads it; atomic so that a machine
// implementation reading it from elsewhere stays well defined.
std::atomic<bool> debugMessages{false};

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

// Appended to APPDATA as it stands, without looking at its last character;
// an APPDATA that is unset, empty or not valid text gives "ZOVA.log" in the
// current folder.
platform::NativeString logFilePath() {
    platform::NativeString path;
    // Room for the usual APPDATA and the file's place under it, so that the
    // path is allocated once.
    path.reserve(160);
    if (!platform::readEnvironmentNative("APPDATA", path) || path.empty()) {
        path.clear();
        platform::appendAscii(path, "ZOVA.log");
        return path;
    }
    platform::appendAscii(path, "/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log");
    return path;
}

// "2026-12-04 23:13:10.042": local time, milliseconds within the second.
void appendTimestamp(std::string& line) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const int withinSecond = static_cast<int>(((milliseconds % 1000) + 1000) % 1000);

    std::tm local{};
    char text[48] = {0};
    size_t length = 0;
    // GCOVR_EXCL_START: the clock's time always converts and its stamp always fits the buffer
    if (!platform::localTime(seconds, local) ||
        (length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S.", &local)) == 0) {
        line += "0000-00-00 00:00:00.000";
        return;
    }
    // GCOVR_EXCL_STOP
    line.append(text, length);
    line += static_cast<char>('0' + withinSecond / 100);
    line += static_cast<char>('0' + withinSecond / 10 % 10);
    line += static_cast<char>('0' + withinSecond % 10);
}

}  // namespace

void log(const std::string& message, const std::string& source) {
    try {
        const platform::NativeString path = logFilePath();
        std::string line;
        line.reserve(24 + 2 + source.size() + 3 + message.size() + 1);
        std::lock_guard<std::mutex> lock(logMutex());
        // Stamped in the lock, so that the file's lines keep the order of
        // their times.
        appendTimestamp(line);
        line += "  ";
        line += source;
        line += " | ";
        line += message;
        line += '\n';
        // A missing folder or a read-only file loses the line; nothing is
        // created but the file itself.
        platform::appendText(path, line.data(), line.size());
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
