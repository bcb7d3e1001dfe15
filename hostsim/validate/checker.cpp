#include "hostsim/validate/checker.h"

#include <algorithm>
#include <filesystem>

#include "platform/environment.h"

namespace ostrelsim {

const char* const kLifecycleInvariant = "machine instance lifecycle";
const char* const kUnexplainedFailureInvariant = "Failed log line not explained by an injected fault";
const char* const kEscapedExceptionInvariant = "exception reached the host";
const char* const kHandlersLeftInvariant = "handlers left attached after the final stop";
const char* const kCustomEventsLeftInvariant = "custom events left registered after the final stop";
const char* const kHostTextsLeftInvariant = "host texts not freed after the final stop";
const char* const kCommandsLeftInvariant = "commands left after the final stop";
const char* const kInstancesLeftInvariant = "machine instances never destroyed";
const char* const kMachineFilesLeftInvariant = "machine files left in the temporary folder";
const char* const kDeadButtonInvariant = "dead button";
const char* const kHeartbeatInvariant = "heartbeat stopped";
const char* const kInstancesMatchInvariant = "machine instances do not match the setups";

namespace {

const std::string kMachinePrefix = "ExtensibleMachine \"";

// The machine path of a lifecycle line "ExtensibleMachine "<path>" is being <what>".
std::optional<std::string> pathOf(const std::string& message, const std::string& what) {
    const std::string suffix = "\" is being " + what;
    if (message.size() < kMachinePrefix.size() + suffix.size()) return std::nullopt;
    if (message.compare(0, kMachinePrefix.size(), kMachinePrefix) != 0) return std::nullopt;
    if (message.compare(message.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
    return message.substr(kMachinePrefix.size(), message.size() - kMachinePrefix.size() - suffix.size());
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// What the add-in reads from its environment: where it logs, its temporary
// folders, the registry's stand-in.
const char* const kEnvironment[] = {"APPDATA", "TMP", "TEMP", "ZOVA_REGISTRY"};

std::optional<std::string> environmentValue(const char* name) {
    std::string value;
    if (!platform::readEnvironmentUtf8(name, value)) return std::nullopt;
    return value;
}

}  // namespace

void SessionChecker::start() {
    for (const char* name : kEnvironment) environment_[name] = environmentValue(name);
    const auto definitions = host_.commandDefinitionIds();
    commandsBefore_.insert(definitions.begin(), definitions.end());
    for (const auto& panel : host_.panels())
        for (const auto& control : panel.controls) commandsBefore_.insert(control.id);
}

std::optional<std::string> SessionChecker::startEnvironment(const std::string& name) const {
    const auto found = environment_.find(name);
    return found == environment_.end() ? std::nullopt : found->second;
}

bool SessionChecker::environmentChanged() const {
    // Read once per step boundary: the variables change only in steps.
    if (environmentRead_ != boundary_) {
        environmentDiffers_ = false;
        for (const auto& pair : environment_)
            if (environmentValue(pair.first.c_str()) != pair.second) environmentDiffers_ = true;
        environmentRead_ = boundary_;
    }
    return environmentDiffers_;
}

bool SessionChecker::hostFaultInForce() const {
    return !host_.applicationAvailable() || !host_.userInterfaceAvailable() || host_.callFailuresPending() ||
           environmentChanged();
}

bool SessionChecker::faultyMachineFileNow() {
    if (!documentsFresh_) {
        documents_ = host_.documents();
        faultyMachineFile_ = false;
        for (const auto& document : documents_)
            for (const auto& setup : document.setups)
                if (setup.machine && (setup.machine->writeFails || setup.machine->rawMachineFile))
                    faultyMachineFile_ = true;
        documentsFresh_ = true;
    }
    return faultyMachineFile_;
}

bool SessionChecker::faultInForce() {
    if (!host_.applicationAvailable() || !host_.userInterfaceAvailable() || host_.exportFails()) return true;
    // A host call answered its failure form during the step, or more are to come.
    if (host_.callFailuresPending() || host_.callFailuresAnswered() != failuresAnsweredAtStep_) return true;
    if (environmentChanged()) return true;
    return faultyMachineFileNow();
}

void SessionChecker::beginStep(bool injectsFault, bool raisesEvent) {
    endStep();
    ++boundary_;
    failuresAnsweredAtStep_ = host_.callFailuresAnswered();
    // The host is as the last step left it (its snapshot still holds).
    steps_.push_back({log_.size(), injectsFault || faultInForce()});
    documentsFresh_ = false;
    faultSeen_ = faultSeen_ || steps_.back().explainsFailures;
    stepOpen_ = true;
    stepInjects_ = injectsFault;
    stepRaises_ = raisesEvent;
    hostFaultAtStart_ = hostFaultInForce();
    ranInStep_ = runFailedInStep_ = false;
    beatsAtStep_ = beats_;
    handlerCallsAtStep_ = host_.handlerCalls();
    waitedMs_ = 0;
}

void SessionChecker::endStep() {
    documentsFresh_ = false;
    ++boundary_;
    if (!steps_.empty() && !steps_.back().explainsFailures) steps_.back().explainsFailures = faultInForce();
    faultSeen_ = faultSeen_ || (!steps_.empty() && steps_.back().explainsFailures);
    if (!stepOpen_) return;
    stepOpen_ = false;
    readLifecycle();
    stepFaulty_ = stepInjects_ || hostFaultAtStart_ || hostFaultInForce() ||
                  host_.callFailuresAnswered() != failuresAnsweredAtStep_;
    faultyMachineFileNow();
    if (stepFaulty_)
        heardSinceFault_ = false;
    else if (host_.handlerCalls() != handlerCallsAtStep_)
        heardSinceFault_ = true;
    instanceRule_.stepEnded({stepFaulty_, stepRaises_, ranInStep_, runFailedInStep_}, std::move(documents_));
    documents_.clear();

    // Beats are delivered only while the host's event loop runs: what counts
    // is the time waited in steps without a fault since the last beat.
    const size_t live = liveInstances();
    if (beats_ != beatsAtStep_)
        quietMs_ = 0;
    else if (!stepFaulty_ && running_ && !lastRunFailed_ && live > 0)
        quietMs_ += waitedMs_;
    else
        quietMs_ = 0;
    quietInstances_ = live;
}

void SessionChecker::readLifecycle() {
    const auto& entries = log_.entries();
    for (; lifecycleRead_ < entries.size() && !lifecycleBreach_; ++lifecycleRead_) {
        const LogEntry& entry = entries[lifecycleRead_];
        readRunState(entry);
        auto breach = [&](const std::string& path, const std::string& what) {
            lifecycleBreach_ =
                Breach{kLifecycleInvariant, "machine " + quoted(path) + ": " + what + " (log line " +
                                                quoted(entry.source + " | " + entry.message) + ")"};
        };
        if (entry.source == "IExtensibleMachine::IExtensibleMachine") {
            if (auto path = pathOf(entry.message, "created")) {
                Instance& instance = instances_[*path];
                // Several definitions may each make an instance for one setup,
                // one after the other; a creation after the first instance has
                // lived is a second life for the same setup.
                if (instance.live > 0 && instance.touched)
                    breach(*path, "created again while its instance lives");
                ++instance.live;
                instanceRule_.instanceMade(*path);
            }
        } else if (entry.source == "IExtensibleMachine::activate") {
            if (auto path = pathOf(entry.message, "activated")) {
                Instance& instance = instances_[*path];
                if (instance.live == 0) breach(*path, "activated without a live instance");
                // A repeated activation logs again without a new transition.
                if (instance.active < instance.live) ++instance.active;
                instance.touched = true;
            }
        } else if (entry.source == "IExtensibleMachine::deactivate") {
            if (auto path = pathOf(entry.message, "deactivated")) {
                Instance& instance = instances_[*path];
                if (instance.live == 0)
                    breach(*path, "deactivated without a live instance");
                else if (instance.active == 0)
                    breach(*path, "deactivated while not active");
                else
                    --instance.active;
                instance.touched = true;
            }
        } else if (entry.source == "IExtensibleMachine::beforeDestroy") {
            Instance& instance = instances_[entry.message];
            if (instance.live == 0) breach(entry.message, "beforeDestroy without a live instance");
            instance.touched = true;
        } else if (entry.source == "IExtensibleMachine::~IExtensibleMachine") {
            if (auto path = pathOf(entry.message, "destroyed")) {
                Instance& instance = instances_[*path];
                if (instance.live == 0) {
                    breach(*path, "destroyed more often than created");
                } else {
                    --instance.live;
                    if (instance.active > instance.live) instance.active = instance.live;
                    if (instance.live == 0) instance = Instance{};
                }
            }
        }
    }
}

std::optional<Breach> SessionChecker::lifecycle() {
    readLifecycle();
    return lifecycleBreach_;
}

void SessionChecker::readRunState(const LogEntry& entry) {
    if (entry.source == "EXMIimpl::onHeartBeat") {
        ++beats_;
    } else if (entry.message == "=== Run ZOVA Addin ===") {
        running_ = ranInStep_ = true;
        lastRunFailed_ = runFailedInStep_ = false;
    } else if (entry.source == "ZOVA::run" && entry.message.compare(0, 7, "Failed ") == 0) {
        lastRunFailed_ = runFailedInStep_ = true;
    } else if (entry.source == "ZOVA" && entry.message.compare(0, 21, "Stopping ZOVA AddIn: ") == 0) {
        running_ = false;
    }
}

std::map<std::string, int> SessionChecker::liveByPath() {
    readLifecycle();
    std::map<std::string, int> live;
    for (const auto& pair : instances_)
        if (pair.second.live > 0) live[pair.first] = pair.second.live;
    return live;
}

std::optional<Breach> SessionChecker::deadButtons() const {
    // After a fault the add-in can set its buttons right only once the host
    // tells it something again: a button it could not take out while the
    // user interface was out of reach is judged from the first step without a
    // fault in which the host called one of its handlers.
    if (stepFaulty_ || !heardSinceFault_) return std::nullopt;
    for (const auto& panel : host_.panels())
        for (const auto& control : panel.controls)
            if (control.isCommand && control.visible && !commandsBefore_.count(control.id) &&
                host_.handlerCount(control.id + ":commandCreated") == 0)
                return Breach{kDeadButtonInvariant, "control " + quoted(control.id) + " in " +
                                                        quoted(panel.id) +
                                                        " is shown without a commandCreated handler"};
    return std::nullopt;
}

std::optional<Breach> SessionChecker::heartbeat() {
    if (quietMs_ < 2 * kBeatPeriodMs) return std::nullopt;
    return Breach{kHeartbeatInvariant, "no beat in " + std::to_string(quietMs_) + " ms of waiting with " +
                                           std::to_string(quietInstances_) + " machine instance(s) alive"};
}

std::optional<Breach> SessionChecker::instancesMatch(const std::vector<MachineFamily>* families) {
    // A run that failed left the add-in half started: what it serves then is
    // not judged.
    // As with buttons: what a fault left (say a closing document it could not
    // tell apart) the add-in can mend only once the host calls it again.
    if (stepFaulty_ || lastRunFailed_ || !heardSinceFault_) return std::nullopt;
    const auto live = liveByPath();
    if (lifecycleBreach_) return std::nullopt;
    if (auto what = instanceRule_.mismatch(live, running_, families ? *families : families_))
        return Breach{kInstancesMatchInvariant, *what};
    return std::nullopt;
}

size_t SessionChecker::liveInstances() {
    readLifecycle();
    size_t live = 0;
    for (const auto& pair : instances_) live += static_cast<size_t>(pair.second.live);
    return live;
}

std::optional<Breach> SessionChecker::unexplainedFailures() {
    if (failureBreach_) return failureBreach_;
    const auto& entries = log_.entries();
    size_t& step = failureStep_;
    for (; failuresRead_ < entries.size(); ++failuresRead_) {
        const LogEntry& entry = entries[failuresRead_];
        if (entry.message.compare(0, 7, "Failed ") != 0) {
            // Each run starts afresh.
            if (entry.message == "=== Run ZOVA Addin ===") runFailed_ = false;
            continue;
        }
        if (entry.source == "ZOVA::run") runFailed_ = true;
        const uint64_t offset = log_.offsetOf(failuresRead_);
        while (step + 1 < steps_.size() && steps_[step + 1].logStart <= offset) ++step;
        // Lines before the first step and after the last belong to them. The
        // heartbeat's timing thread writes on its own time, many steps after
        // what it saw: any earlier fault explains its lines.
        if (!steps_.empty() &&
            (steps_[step].explainsFailures || (step > 0 && steps_[step - 1].explainsFailures)))
            continue;
        if (entry.source == "heartBeatThreadFunc" && faultSeen_) continue;
        // A run that failed before it started the heart beat makes the stop
        // after it fail at the heart beat's join, and report it.
        if (entry.source == "ZOVA::stop" && runFailed_) continue;
        failureBreach_ = Breach{kUnexplainedFailureInvariant, quoted(entry.source + " | " + entry.message)};
        break;
    }
    return failureBreach_;
}

std::optional<Breach> SessionChecker::escapedExceptions(bool entryPointEscaped) const {
    if (entryPointEscaped)
        return Breach{kEscapedExceptionInvariant, "the add-in's run or stop let one escape"};
    if (const size_t count = host_.handlerExceptions())
        return Breach{kEscapedExceptionInvariant,
                      std::to_string(count) + " handler(s) let an exception escape"};
    return std::nullopt;
}

std::vector<std::string> SessionChecker::addinCommands() const {
    std::vector<std::string> left;
    for (const auto& id : host_.commandDefinitionIds())
        if (!commandsBefore_.count(id)) left.push_back("command definition " + quoted(id));
    for (const auto& panel : host_.panels())
        for (const auto& control : panel.controls)
            if (control.isCommand && !commandsBefore_.count(control.id))
                left.push_back("control " + quoted(control.id) + " in " + quoted(panel.id));
    return left;
}

std::vector<std::string> SessionChecker::machineFilesLeft() const {
    std::vector<std::string> left;
    std::error_code error;
    for (std::filesystem::directory_iterator it(std::filesystem::u8path(host_.temporaryFolder()), error), end;
         !error && it != end; it.increment(error))
        if (it->path().extension() == ".machine") left.push_back(it->path().filename().u8string());
    return left;
}

std::optional<Breach> SessionChecker::leftAfterStop() {
    {
        // The events of a closed document's CAM product went with it, and
        // those of a command with its click: a handler the host could not
        // take off them is never called again.
        static const std::set<std::string> camEvents = {
            "setupCreated",     "setupDestroying",   "setupActivated", "setupActivating",
            "setupDeactivated", "setupDeactivating", "setupChanged"};
        const auto open = host_.documentNames();
        size_t handlers = 0;
        std::string keys;
        for (const auto& pair : host_.handlerCounts()) {
            const size_t colon = pair.first.rfind(':');
            const bool gone =
                colon != std::string::npos &&
                (pair.first.compare(0, colon, "command") == 0 ||
                 (camEvents.count(pair.first.substr(colon + 1)) &&
                  std::find(open.begin(), open.end(), pair.first.substr(0, colon)) == open.end()));
            if (!pair.second || gone) continue;
            handlers += pair.second;
            keys += (keys.empty() ? "" : ", ") + pair.first + " " + std::to_string(pair.second);
        }
        if (handlers)
            return Breach{kHandlersLeftInvariant,
                          std::to_string(handlers) + " still attached (" + keys + ")"};
    }
    if (const size_t events = host_.customEventIds().size())
        return Breach{kCustomEventsLeftInvariant, std::to_string(events) + " still registered"};
    if (const long texts = host_.liveHostTexts())
        return Breach{kHostTextsLeftInvariant, std::to_string(texts) + " not freed"};
    const auto commands = addinCommands();
    if (!commands.empty()) return Breach{kCommandsLeftInvariant, commands.front() + " still there"};
    if (const size_t live = liveInstances())
        return Breach{kInstancesLeftInvariant, std::to_string(live) + " alive"};
    const auto files = machineFilesLeft();
    if (!files.empty()) return Breach{kMachineFilesLeftInvariant, quoted(files.front())};
    return std::nullopt;
}

}  // namespace ostrelsim
