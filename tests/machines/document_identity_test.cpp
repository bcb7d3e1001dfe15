/*
 * Checks the document-identity helpers against the fixture's simulated host. The helpers covered
 * read and ensure the UUID stored under the ZOVA DocumentUUID attribute, draw random version-4
 * UUIDs, find documents by UUID, resolve the active document and its CAM product, build machine
 * paths, and locate the add-in module. Most tests build documents with makeDocument and then call
 * one helper.
 */
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/machines/machines_fixture.h"
#include "zova/core/document_identity.h"

namespace {

using ZOVA::DocumentPtr;

// Accepts only the hyphenless version-4 form: 32 lowercase hex digits, with '4' at index 12 and
// one of 8, 9, a, b at index 16. A 36-character hyphenated UUID fails the size check alone.
bool isDocumentUUID(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return text[12] == '4' && std::string("89ab").find(text[16]) != std::string::npos;
}

class DocumentIdentityTest : public machinetest::MachinesTest {};

TEST_F(DocumentIdentityTest, EnsureUniqueGivesKeepsOrReplacesTheUUID) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        std::set<std::string> used;
        bool check;
        bool expectNew;  // otherwise the stored value must come back
    };
    // A fresh UUID replaces the stored value only when none is stored, or when check is on and the
    // stored value is in used. Membership is case-sensitive: "u1" survives a set holding "U1". An
    // empty stored value that is not in used is kept as it is.
    const std::vector<Case> cases = {
        {"none, no check", std::nullopt, {}, false, true},
        {"none, check", std::nullopt, {"x"}, true, true},
        {"used, check", std::string("u1"), {"u0", "u1"}, true, true},
        {"used, no check", std::string("u1"), {"u1"}, false, false},
        {"not used, check", std::string("u1"), {"U1", "u2"}, true, false},
        {"empty value, not used", std::string(""), {"u1"}, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "Doc" + std::to_string(n++);
        makeDocument(name, "");
        if (c.stored) host.setAttribute(name, "ZOVA", "DocumentUUID", *c.stored);
        const std::string result = ZOVA::EnsureUniqueZOVAAttribute(document(name), c.used, c.check);
        // The returned value must also be what the document now stores, so a new UUID is written
        // back, not just returned.
        EXPECT_EQ(host.attribute(name, "ZOVA", "DocumentUUID"), result) << c.what;
        if (c.expectNew) {
            EXPECT_TRUE(isDocumentUUID(result)) << c.what << ": " << result;
        } else {
            EXPECT_EQ(result, *c.stored) << c.what;
        }
    }
}

TEST_F(DocumentIdentityTest, NullDocumentHasNoUUIDAndGetsNone) {
    EXPECT_EQ(ZOVA::GetZOVAAttributeValue(DocumentPtr()), "");
    // A null document gives an empty string even with check on and the empty string in used.
    EXPECT_EQ(ZOVA::EnsureUniqueZOVAAttribute(DocumentPtr(), {""}, true), "");
}

// Over 2000 draws, any repeat fails the test. So does a variant digit that never appears, or a hex
// digit that never comes first.
TEST_F(DocumentIdentityTest, RandomUUIDsHaveTheVersion4LayoutAndDoNotRepeat) {
    std::set<std::string> seen;
    std::set<char> variants;
    std::set<char> firstDigits;
    for (int i = 0; i < 2000; ++i) {
        const std::string uuid = ZOVA::randomUUID();
        ASSERT_TRUE(isDocumentUUID(uuid)) << uuid;
        seen.insert(uuid);
        variants.insert(uuid[16]);
        firstDigits.insert(uuid[0]);
    }
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_EQ(variants, (std::set<char>{'8', '9', 'a', 'b'}));
    EXPECT_EQ(firstDigits.size(), 16u);
}

// Each thread pushes into its own vector, so randomUUID is the only shared code. Four threads
// times 300 draws must give 1200 distinct valid values.
TEST_F(DocumentIdentityTest, RandomUUIDIsSafeFromManyThreads) {
    std::vector<std::vector<std::string>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& out : drawn)
        threads.emplace_back([&out] {
            for (int i = 0; i < 300; ++i) out.push_back(ZOVA::randomUUID());
        });
    for (auto& t : threads) t.join();
    std::set<std::string> all;
    for (const auto& out : drawn)
        for (const auto& uuid : out) {
            EXPECT_TRUE(isDocumentUUID(uuid)) << uuid;
            all.insert(uuid);
        }
    EXPECT_EQ(all.size(), 1200u);
}

// A and D share "ua", and B stores an empty UUID. Matching is whole-string and case-sensitive, so
// "UA", the prefix "u" and "ua " find nothing. "ua" returns A, the earlier of the two, and ""
// returns B.
TEST_F(DocumentIdentityTest, DocumentByUUIDComparesExactlyAndFindsTheFirstMatch) {
    makeDocument("A", "ua");
    makeDocument("B", "");
    makeDocument("C", "uc");
    makeDocument("D", "ua");
    struct Case {
        std::string uuid;
        const char* expected;  // nullptr: no document
    };
    const std::vector<Case> cases = {{"ua", "A"}, {"UA", nullptr}, {"uc", "C"}, {"", "B"}, {"u", nullptr},
                                     {"ua ", nullptr}};
    for (const auto& c : cases) {
        const DocumentPtr found = ZOVA::getDocumentByEXMIUUID(c.uuid);
        if (c.expected) {
            ASSERT_TRUE(found) << c.uuid;
            EXPECT_EQ(found->name(), c.expected) << c.uuid;
        } else {
            EXPECT_FALSE(found) << c.uuid;
        }
    }
}

// A drawing created before B makes the empty-UUID lookup return nothing, so the search ends at
// that drawing instead of skipping it.
TEST_F(DocumentIdentityTest, EmptyUUIDStopsAtAFirstDocumentThatIsNoDesign) {
    host.createDocument("Drawing", hostsim::DocumentKind::Drawing);
    makeDocument("B", "");
    EXPECT_FALSE(ZOVA::getDocumentByEXMIUUID(""));
}

// With the application reported unavailable, both lookups come back empty even though A still
// exists.
TEST_F(DocumentIdentityTest, LookupsAnswerEmptyWithoutAnApplication) {
    makeDocument("A", "ua");
    host.setApplicationAvailable(false);
    EXPECT_FALSE(ZOVA::getDocumentByEXMIUUID("ua"));
    EXPECT_FALSE(ZOVA::getActiveDocument());
}

// Creating a drawing makes it active, and getActiveDocument then answers empty rather than falling
// back to A.
TEST_F(DocumentIdentityTest, ActiveDocumentIsTheActiveDesignDocument) {
    EXPECT_FALSE(ZOVA::getActiveDocument());
    makeDocument("A", "ua");
    ASSERT_TRUE(ZOVA::getActiveDocument());
    EXPECT_EQ(ZOVA::getActiveDocument()->name(), "A");
    host.createDocument("Drawing", hostsim::DocumentKind::Drawing);
    EXPECT_FALSE(ZOVA::getActiveDocument());
}

TEST_F(DocumentIdentityTest, CAMProductOnlyWhenTheDocumentHasOne) {
    makeDocument("WithCAM", "u1");
    makeDocument("WithoutCAM", "u2", false);
    EXPECT_TRUE(ZOVA::getCAMProduct(document("WithCAM")));
    EXPECT_FALSE(ZOVA::getCAMProduct(document("WithoutCAM")));
    EXPECT_FALSE(ZOVA::getCAMProduct(DocumentPtr()));
}

// The path is the stored UUID, a slash and the operation id as a signed integer, so an empty UUID
// gives "/-3". A null document or a null setup throws std::runtime_error with the fixed message
// checked below.
TEST_F(DocumentIdentityTest, MachinePathIsUUIDSlashOperationId) {
    makeDocument("A", "U");
    makeDocument("B", "");
    const int inA = host.addSetup("A", std::string("S"), std::nullopt, 12);
    const int inB = host.addSetup("B", std::string("S"), std::nullopt, -3);
    EXPECT_EQ(ZOVA::getMachinePath(document("A"), setup("A", inA)), "U/12");
    EXPECT_EQ(ZOVA::getMachinePath(document("B"), setup("B", inB)), "/-3");

    for (const auto& [doc, set] : {std::make_pair(DocumentPtr(), setup("A", inA)),
                                   std::make_pair(document("A"), ZOVA::SetupPtr())}) {
        try {
            ZOVA::getMachinePath(doc, set);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "invalid setup or document");
        }
    }
}

TEST(AddinFileNameTest, NamesTheModuleThatHoldsTheFramework) {
    const std::string name = ZOVA::getAddinFileName();
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(std::filesystem::u8path(name).is_absolute()) << name;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(name))) << name;
#if defined(__linux__)
    // Statically linked here, so the module is this test program.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(name), "/proc/self/exe")) << name;
#endif
}

}  // namespace
