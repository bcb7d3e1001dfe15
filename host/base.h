/// @file
/// The foundation of the Ostrel host object API as an add-in sees it: counted
/// references, interface views, host texts and the one exception type the host
/// throws for an empty object.
///
/// Ownership: every host object is counted. A `Ptr<T>` holds one count and gives
/// it back when it goes; the host frees an object when the last count is gone.
/// Host texts are arrays the host allocated; the receiver owns them and frees
/// them with `deallocateArray` (the inline helpers below do that).
///
/// Threads: unless a declaration says [any-thread], a host call is made on the
/// host's main thread only. Counting (`Ptr` copies) is safe on any thread.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <utility>

/// @def VELMORA_HOST_API
/// Marks the functions the host's libraries export (and an add-in imports).
#if defined(_WIN32)
#if defined(VELMORA_HOST_BUILD)
#define VELMORA_HOST_API __declspec(dllexport)
#else
#define VELMORA_HOST_API __declspec(dllimport)
#endif
#else
#define VELMORA_HOST_API __attribute__((visibility("default")))
#endif

namespace velmora::core {

/// The host's exception for "an object was needed and there is none". It has no
/// text of its own; what() reads the same on every compiler so that reports of
/// it are identical everywhere.
class UnknownException : public std::exception {
public:
    /// "Unknown exception".
    const char* what() const noexcept override { return "Unknown exception"; }
};

/// [any-thread] Frees an array that the host allocated and handed over
/// (host texts). Null is allowed.
VELMORA_HOST_API void deallocateArray(char* array) noexcept;

/// Copies a host text into a std::string and frees the host array. A null text
/// reads as the empty string.
inline std::string adoptHostText(char* text) {
    std::unique_ptr<char, void (*)(char*)> owned(text, [](char* p) { deallocateArray(p); });
    return owned ? std::string(owned.get()) : std::string();
}

/// Root of every host object. Objects are counted; they are never deleted by
/// the add-in directly.
class Base {
public:
    /// [any-thread]
    virtual void addReference() noexcept = 0;
    /// [any-thread] May free the object.
    virtual void releaseReference() noexcept = 0;
    /// [any-thread] The object as the interface named by `classType` (one of the
    /// interfaces' classType() texts), or null when it is not of that type. The
    /// returned pointer is already adjusted to that interface; no count is added.
    virtual void* queryInterface(const char* classType) noexcept = 0;

    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Base"; }

protected:
    ~Base() = default;
};

/// A counted reference to a host object. Using an empty one (->, *) throws
/// UnknownException; testing it (bool, ==) never throws.
template <class T>
class Ptr {
public:
    /// @{
    /// An empty reference.
    Ptr() noexcept = default;
    Ptr(std::nullptr_t) noexcept {}
    /// @}
    /// Takes a new count on `object`.
    explicit Ptr(T* object) noexcept : p_(object) {
        if (p_) p_->addReference();
    }
    /// Another reference to the same object (one more count).
    Ptr(const Ptr& other) noexcept : Ptr(other.p_) {}
    /// Takes over the other's count; `other` is empty afterwards.
    Ptr(Ptr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    /// Implicit view as a base interface (OstrelDocument -> Document).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& other) noexcept : Ptr(static_cast<T*>(other.get())) {}
    /// Gives the count back.
    ~Ptr() { reset(); }

    /// Refers to what `other` refers to; the count held before is given back.
    Ptr& operator=(Ptr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }

    /// Wraps an object whose count the caller already holds (host factories hand
    /// out objects this way).
    static Ptr adopt(T* object) noexcept {
        Ptr result;
        result.p_ = object;
        return result;
    }

    /// Gives the count back and becomes empty.
    void reset() noexcept {
        if (T* old = std::exchange(p_, nullptr)) old->releaseReference();
    }

    /// The object, or null; no count is added. Never throws.
    T* get() const noexcept { return p_; }
    /// @{
    /// Whether the reference names an object. Never throws.
    bool isValid() const noexcept { return p_ != nullptr; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    /// @}

    /// @{
    /// The object; throws UnknownException when the reference is empty.
    T* operator->() const {
        if (!p_) throw UnknownException();
        return p_;
    }
    T& operator*() const { return *operator->(); }
    /// @}

    /// The same object seen as another interface; empty when it is not one.
    template <class U>
    Ptr<U> cast() const noexcept {
        if (!p_) return Ptr<U>();
        return Ptr<U>(static_cast<U*>(p_->queryInterface(U::classType())));
    }

    /// @{
    /// Compares with null: whether the reference is empty. Never throws.
    friend bool operator==(const Ptr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
    friend bool operator!=(const Ptr& a, std::nullptr_t) noexcept { return a.p_ != nullptr; }
    /// @}

private:
    T* p_ = nullptr;
};

/// Root of every handler the add-in hands to a host event. The add-in owns its
/// handlers; the host only keeps the pointer between add and remove, never
/// deletes one and never calls one after it was removed.
class EventHandler {
public:
    virtual ~EventHandler() = default;
};

/// A host event to which handlers of type H can be attached. Adding a handler
/// that is already attached, or removing one that is not, answers false and
/// changes nothing.
template <class H>
class Event : public Base {
public:
    /// [main-thread] The handler stays owned by the caller.
    virtual bool add(H* handler) = 0;
    /// [main-thread] After this returns the host never calls `handler` again,
    /// not even within an event that is being delivered right now.
    virtual bool remove(H* handler) = 0;
    /// Name of the event (for diagnostics).
    virtual char* nameText() = 0;
    /// The name, copied out of nameText(), which it frees.
    std::string name() { return adoptHostText(nameText()); }

protected:
    ~Event() = default;
};

/// Arguments of every event are host objects too.
class EventArgs : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::EventArgs"; }

protected:
    ~EventArgs() = default;
};

}  // namespace velmora::core
