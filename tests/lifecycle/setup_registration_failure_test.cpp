// A registration that fails part-way takes off what it had attached, and the
// handlers come off the events they were added to whatever the CAM product
// answers later. A small stand-in document and CAM product play a host that
// fails to give an event here.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/lifecycle/lifecycle_fixture.h"

namespace lifecycle {
namespace {

using velmora::core::Ptr;

// Host objects living on the test's stack: counting does nothing, and every
// text reads as empty.
template <class Interface>
class StackObject : public Interface {
public:
    virtual ~StackObject() = default;
    void addReference() noexcept override {}
    void releaseReference() noexcept override {}
    void* queryInterface(const char* classType) noexcept override {
        for (const char* own : types)
            if (std::strcmp(own, classType) == 0) return static_cast<Interface*>(this);
        return nullptr;
    }

protected:
    std::vector<const char*> types{Interface::classType(), velmora::core::Base::classType()};
};

template <class Interface, class Handler>
class StandInEvent : public StackObject<Interface> {
public:
    bool add(Handler* handler) override { return attached.insert(handler).second; }
    bool remove(Handler* handler) override { return attached.erase(handler) != 0; }
    char* nameText() override { return nullptr; }
    std::set<Handler*> attached;
};

using SetupEvent = StandInEvent<velmora::cam::SetupEvent, velmora::cam::SetupEventHandler>;
using ChangeEvent = StandInEvent<velmora::cam::SetupChangeEvent, velmora::cam::SetupChangeEventHandler>;

class StandInCAM : public StackObject<velmora::cam::CAM> {
public:
    StandInCAM() { types.push_back(velmora::core::Product::classType()); }
    char* productTypeText() override { return nullptr; }
    Ptr<velmora::cam::Setups> setups() override { return {}; }
    Ptr<velmora::cam::SetupEvent> setupCreated() override { return event(0); }
    Ptr<velmora::cam::SetupEvent> setupDestroying() override { return event(1); }
    Ptr<velmora::cam::SetupEvent> setupActivated() override { return event(2); }
    Ptr<velmora::cam::SetupEvent> setupActivating() override { return event(3); }
    Ptr<velmora::cam::SetupEvent> setupDeactivated() override { return event(4); }
    Ptr<velmora::cam::SetupEvent> setupDeactivating() override { return event(5); }
    Ptr<velmora::cam::SetupChangeEvent> setupChanged() override {
        return missing == 6 ? Ptr<velmora::cam::SetupChangeEvent>() : Ptr<velmora::cam::SetupChangeEvent>(&changed);
    }
    bool export3MF(const std::string&, const std::string&, const std::string&, bool, bool) override { return false; }

    size_t attachedCount() const {
        size_t total = changed.attached.size();
        for (const auto& each : events) total += each.attached.size();
        return total;
    }

    // Index of the event the host fails to give (0..6), or -1.
    int missing = -1;
    SetupEvent events[6];
    ChangeEvent changed;

private:
    Ptr<velmora::cam::SetupEvent> event(int index) {
        return missing == index ? Ptr<velmora::cam::SetupEvent>() : Ptr<velmora::cam::SetupEvent>(&events[index]);
    }
};

class StandInProducts : public StackObject<velmora::core::Products> {
public:
    explicit StandInProducts(StandInCAM& cam) : cam_(cam) {}
    size_t count() override { return 1; }
    Ptr<velmora::core::Product> item(size_t) override { return Ptr<velmora::core::Product>(&cam_); }
    Ptr<velmora::core::Product> itemByProductType(const std::string& type) override {
        return type == "CAMProductType" ? Ptr<velmora::core::Product>(&cam_) : Ptr<velmora::core::Product>();
    }

private:
    StandInCAM& cam_;
};

// The document's UUID attribute is that of the host's first document, which
// the test gives a UUID.
class StandInAttributes : public StackObject<velmora::core::Attributes> {
public:
    size_t count() override { return host()->count(); }
    Ptr<velmora::core::Attribute> item(size_t index) override { return host()->item(index); }
    Ptr<velmora::core::Attribute> itemByName(const std::string& group, const std::string& name) override {
        return host()->itemByName(group, name);
    }
    Ptr<velmora::core::Attribute> add(const std::string&, const std::string&, const std::string&) override {
        return {};
    }

private:
    static Ptr<velmora::core::Attributes> host() {
        return velmora::core::Application::get()->documents()->item(0)->attributes();
    }
};

class StandInDocument : public StackObject<velmora::ostrel::OstrelDocument> {
public:
    StandInDocument() : products_(cam) { types.push_back(velmora::core::Document::classType()); }
    char* nameText() override { return nullptr; }
    bool isActive() override { return true; }
    Ptr<velmora::core::Attributes> attributes() override { return Ptr<velmora::core::Attributes>(&attributes_); }
    Ptr<velmora::core::Products> products() override { return Ptr<velmora::core::Products>(&products_); }

    StandInCAM cam;

private:
    StandInProducts products_;
    StandInAttributes attributes_;
};

class RegistrationFailureTest : public LifecycleTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        host.createDocument("Real");
        ASSERT_FALSE(ZOVA::EnsureUniqueZOVAAttribute(ZOVA::getActiveDocument(), {}, false).empty());
    }
};

TEST_P(RegistrationFailureTest, AFailedRegistrationLeavesNothingAttached) {
    StandInDocument document;
    document.cam.missing = GetParam();
    makeImpl();

    EXPECT_THROW(impl->registerSetupHandlers(ZOVA::DocumentPtr(&document)), velmora::core::UnknownException);
    EXPECT_EQ(document.cam.attachedCount(), 0u);
    EXPECT_TRUE(impl->setupHandlers.empty());

    // Once the host gives every event, the document registers normally.
    document.cam.missing = -1;
    impl->registerSetupHandlers(ZOVA::DocumentPtr(&document));
    EXPECT_EQ(document.cam.attachedCount(), 7u);
    impl.reset();
    EXPECT_EQ(document.cam.attachedCount(), 0u);
}

// The handlers come off the very events they were added to: a CAM product that
// fails to give an event at the stop, or at the teardown after a stop that
// failed, must not leave a handler attached to it when the bundle is freed.
TEST_P(RegistrationFailureTest, AnUnregistrationTakesEveryHandlerOffWhateverTheCAMProductAnswers) {
    StandInDocument document;
    makeImpl();
    impl->registerSetupHandlers(ZOVA::DocumentPtr(&document));
    ASSERT_EQ(document.cam.attachedCount(), 7u);

    document.cam.missing = GetParam();
    EXPECT_NO_THROW(impl->unregisterSetupHandlers(ZOVA::DocumentPtr(&document)));
    EXPECT_EQ(document.cam.attachedCount(), 0u);
    EXPECT_TRUE(impl->setupHandlers.empty());
    EXPECT_TRUE(log.contains("EXMIimpl::unregisterSetupHandlers", "Un-Registration successfull"));
}

TEST_P(RegistrationFailureTest, ATeardownTakesEveryHandlerOffWhateverTheCAMProductAnswers) {
    StandInDocument document;
    makeImpl();
    impl->registerSetupHandlers(ZOVA::DocumentPtr(&document));
    document.cam.missing = GetParam();
    impl.reset();
    EXPECT_EQ(document.cam.attachedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(MissingEvent, RegistrationFailureTest, ::testing::Range(0, 7));

}  // namespace
}  // namespace lifecycle
