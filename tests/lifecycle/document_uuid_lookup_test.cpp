// A document's UUID when the host fails to find it by name: the attributes
// are walked one by one, so that a UUID the document carries is never
// replaced by a new one.
#include <gtest/gtest.h>

#include "tests/lifecycle/lifecycle_fixture.h"
#include "zova/core/document_identity.h"

namespace lifecycle {
namespace {

class DocumentUUIDLookupTest : public testsupport::HostTest {};

TEST_F(DocumentUUIDLookupTest, AUUIDTheHostDoesNotFindByNameIsFoundAmongTheOtherAttributes) {
    struct Attribute {
        const char* group;
        const char* name;
        const char* value;
    };
    struct Case {
        const char* what;
        std::vector<Attribute> attributes;
        bool kept;  // the document keeps the UUID it carries; else it is given a new one
    };
    const std::vector<Case> cases = {
        {"after attributes of another name or group",
         {{"ZOVA", "Other", "x"}, {"Else", "DocumentUUID", "y"}, {"ZOVA", "DocumentUUID", "carried"}},
         true},
        {"none is there", {{"ZOVA", "Other", "x"}, {"Else", "DocumentUUID", "y"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.reset();
        host.createDocument("Part");
        for (const auto& a : c.attributes) host.setAttribute("Part", a.group, a.name, a.value);
        host.failCall("Attributes.itemByName");

        const std::string uuid = ZOVA::EnsureUniqueZOVAAttribute(ZOVA::getActiveDocument(), {}, false);

        EXPECT_EQ(host.attribute("Part", "ZOVA", "DocumentUUID"), uuid);
        if (c.kept) {
            EXPECT_EQ(uuid, "carried");
        } else {
            EXPECT_TRUE(isDocumentUUID(uuid)) << uuid;
        }
        EXPECT_EQ(host.attribute("Part", "ZOVA", "Other"), "x");
        EXPECT_EQ(host.attribute("Part", "Else", "DocumentUUID"), "y");
    }
}

TEST_F(DocumentUUIDLookupTest, AnAttributeThatDoesNotReadOnTheWalkGivesNoNewUUID) {
    host.createDocument("Part");
    host.setAttribute("Part", "ZOVA", "Other", "x");
    host.failCall("Attributes.itemByName");
    host.failCall("Attributes.item");

    EXPECT_THROW(ZOVA::EnsureUniqueZOVAAttribute(ZOVA::getActiveDocument(), {}, false),
                 velmora::core::UnknownException);
    EXPECT_EQ(host.attribute("Part", "ZOVA", "DocumentUUID"), std::nullopt);
}

}  // namespace
}  // namespace lifecycle
