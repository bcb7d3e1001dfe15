/// @file
/// The host application object: the entry to everything else.
#pragma once

#include "host/documents.h"
#include "host/events.h"
#include "host/user_interface.h"

namespace velmora::core {

/// Values of the user-interface language preference.
enum UserLanguages {
    ChineseSimplifiedLanguage = 0,
    ChineseTraditionalLanguage = 1,
    CzechLanguage = 2,
    EnglishLanguage = 3,
    FrenchLanguage = 4,
    GermanLanguage = 5,
    HungarianLanguage = 6,
    ItalianLanguage = 7,
    JapaneseLanguage = 8,
    KoreanLanguage = 9,
    PolishLanguage = 10,
    PortugueseBrazilianLanguage = 11,
    RussianLanguage = 12,
    SpanishLanguage = 13,
};

/// The general part of the user's preferences.
class GeneralPreferences : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::GeneralPreferences"; }
    /// One of UserLanguages, as an int: hosts may know languages this list lacks.
    virtual int userLanguage() = 0;

protected:
    ~GeneralPreferences() = default;
};

/// The user's preferences.
class Preferences : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Preferences"; }
    /// The general preferences (the user-interface language among them).
    virtual Ptr<GeneralPreferences> generalPreferences() = 0;

protected:
    ~Preferences() = default;
};

/// The running host application: the entry to its documents, its user interface,
/// its preferences and the application-wide events. Application::get() gives it.
class Application : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Application"; }

    /// [any-thread] The running host application; empty when there is none.
    static VELMORA_HOST_API Ptr<Application> get();

    /// [main-thread] (this and all below unless marked otherwise) The host's
    /// user interface; empty when it cannot be reached.
    virtual Ptr<UserInterface> userInterface() = 0;
    /// Every open document.
    virtual Ptr<Documents> documents() = 0;
    /// The document the user works in; empty when no document is open.
    virtual Ptr<Document> activeDocument() = 0;
    /// The user's preferences.
    virtual Ptr<Preferences> preferences() = 0;

    /// @{
    /// The application-wide document events: a document was opened from a file,
    /// created new, is about to become the active one, became it, is about to stop
    /// being it, or is about to close.
    virtual Ptr<DocumentEvent> documentOpened() = 0;
    virtual Ptr<DocumentEvent> documentCreated() = 0;
    virtual Ptr<DocumentEvent> documentActivating() = 0;
    virtual Ptr<DocumentEvent> documentActivated() = 0;
    virtual Ptr<DocumentEvent> documentDeactivating() = 0;
    virtual Ptr<DocumentEvent> documentClosing() = 0;
    /// @}

    /// Registers an event of the add-in's own under `eventId`; registering an id
    /// that is registered already gives that event. Empty on failure.
    virtual Ptr<CustomEvent> registerCustomEvent(const std::string& eventId) = 0;
    /// [any-thread] Queues one delivery of the event; the host calls its
    /// handlers later on the main thread. False when no event has that id.
    virtual bool fireCustomEvent(const std::string& eventId, const std::string& additionalInfo) = 0;
    /// Drops the event and detaches its handlers. False when no event has that id.
    virtual bool unregisterCustomEvent(const std::string& eventId) = 0;

protected:
    ~Application() = default;
};

}  // namespace velmora::core
