// The shrinker on its own (any predicate, as the product model uses it), the
// sweep's placing of a failing call, and what tells one fault from another.
#include "hostsim/validate/shrinker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "hostsim/validate/sweep.h"

namespace {

using ostrelsim::GeneratedStep;

// Builds generated steps from scenario lines. `splitOptions` gives the words, and `fixed` is the
// index of the first word holding '='. For "setup add D S vendor=Acme id=acme-1", `fixed` is 4, so
// only the two options may be dropped.
std::vector<GeneratedStep> lines(const std::vector<std::string>& texts) {
    std::vector<GeneratedStep> steps;
    for (const auto& text : texts) {
        // The options (key=value) are what the shrinker may drop.
        GeneratedStep step{ostrelsim::splitOptions(text), 0};
        // The loop stops at the first word with '='. Any word after it counts as droppable, even a
        // word without '='.
        while (step.fixed < step.words.size() && step.words[step.fixed].find('=') == std::string::npos)
            ++step.fixed;
        steps.push_back(step);
    }
    return steps;
}

// Renders steps back to their text lines, so whole sessions compare as string vectors.
std::vector<std::string> texts(const std::vector<GeneratedStep>& steps) {
    std::vector<std::string> out;
    for (const auto& step : steps) out.push_back(step.text());
    return out;
}

// True when some step's full text equals `text` exactly; words are not matched on their own.
bool has(const std::vector<GeneratedStep>& steps, const std::string& text) {
    return std::any_of(steps.begin(), steps.end(), [&](const GeneratedStep& s) { return s.text() == text; });
}

// The failure needs a setup step that carries vendor=Acme, followed later by the exact delete
// line. The shrinker must drop the other six steps and the id=acme-1 option, yet keep vendor=Acme
// and the fixed words.
TEST(Shrinker, KeepsOnlyTheStepsAndOptionsTheFailureNeeds) {
    auto steps = lines({"new D", "body D B 1 2 3", "setup add D S vendor=Acme id=acme-1", "wait 5", "click *",
                        "setup delete D S", "close D", "wait 7"});
    // "Fails" while a setup with Acme's vendor is added and later deleted.
    auto fails = [](const std::vector<GeneratedStep>& candidate) {
        const auto found = std::find_if(candidate.begin(), candidate.end(), [](const GeneratedStep& s) {
            // The `>= 4` guard keeps the search to `setup` lines with at least four words, such as
            // "setup add D S"; the vendor option is looked up among all of a line's words.
            return s.words.size() >= 4 && s.words[0] == "setup" &&
                   std::find(s.words.begin(), s.words.end(), "vendor=Acme") != s.words.end();
        });
        // The delete is searched from the found setup step onward, so it must come at or after
        // that step.
        return found != candidate.end() && std::any_of(found, candidate.end(), [](const GeneratedStep& s) {
                   return s.text() == "setup delete D S";
               });
    };
    ASSERT_TRUE(fails(steps));
    // 200 is the budget: the most times the shrinker may call `fails`.
    const auto shrunk = ostrelsim::shrinkSteps(steps, fails, 200);
    EXPECT_EQ(texts(shrunk), (std::vector<std::string>{"setup add D S vendor=Acme", "setup delete D S"}));
}

// With a budget of 5, the predicate is called exactly five times, even before c and f are
// isolated. With 100, the shrinker reaches {c, f} and stops asking before the budget runs out.
TEST(Shrinker, AsksNoMoreThanItsBudget) {
    auto steps = lines({"a", "b", "c", "d", "e", "f", "g", "h"});
    int asked = 0;
    auto fails = [&](const std::vector<GeneratedStep>& candidate) {
        ++asked;
        return has(candidate, "c") && has(candidate, "f");
    };
    ostrelsim::shrinkSteps(steps, fails, 5);
    EXPECT_EQ(asked, 5);
    asked = 0;
    EXPECT_EQ(texts(ostrelsim::shrinkSteps(steps, fails, 100)), (std::vector<std::string>{"c", "f"}));
    EXPECT_LT(asked, 100);
}

// With 2 as the fourth argument, the first candidate tried has two steps: the prefix a, b. The
// steps after that prefix are dropped before anything else is tried.
TEST(Shrinker, DropsTheStepsAfterTheFirstBadOneFirst) {
    auto steps = lines({"a", "b", "c", "d"});
    std::vector<size_t> sizes;
    auto fails = [&](const std::vector<GeneratedStep>& candidate) {
        sizes.push_back(candidate.size());
        return has(candidate, "b");
    };
    EXPECT_EQ(texts(ostrelsim::shrinkSteps(steps, fails, 100, 2)), (std::vector<std::string>{"b"}));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), 2u);
}

// `shrinkStepsWith` hands its callback a batch of candidates. The callback returns the index of
// the first one that fails, or -1 when none does. Because a round sees several candidates, there
// are fewer rounds than candidates asked, and the budget caps the candidates.
TEST(Shrinker, TriesCandidatesTogetherWhenTheCallerCan) {
    auto steps = lines({"a", "b", "c", "d", "e", "f"});
    size_t rounds = 0, asked = 0;
    auto firstFailing = [&](const std::vector<std::vector<GeneratedStep>>& candidates) -> long {
        ++rounds;
        asked += candidates.size();
        for (size_t i = 0; i < candidates.size(); ++i)
            if (has(candidates[i], "e")) return static_cast<long>(i);
        return -1;
    };
    EXPECT_EQ(texts(ostrelsim::shrinkStepsWith(steps, firstFailing, 100)), (std::vector<std::string>{"e"}));
    EXPECT_LT(rounds, asked) << "candidates come several at a time";
    EXPECT_LE(asked, 100u);
}

// One placement case: the 1-based ordinal of the call to fail, and the session expected with the
// fail line put in.
struct Placing {
    const char* name;
    uint64_t ordinal;
    std::vector<std::string> expected;
};

// `after[i]` is the number of calls made by the end of step i, where 0 stands for what ran before
// any step. `names` lists the calls in order, so ordinal n is `names[n-1]`.
TEST(Sweep, PutsTheFailingCallBeforeTheStepThatMadeIt) {
    const auto steps = lines({"new D", "setup add D S", "close D"});
    // The first run made calls 1-2, `new D` 3-5, `setup add` 6-8, `close` none.
    const std::map<long, uint64_t> after = {{0, 2}, {1, 5}, {2, 8}, {3, 8}};
    const std::vector<std::string> names = {"Application.get", "Application.documents", "Application.get",
                                            "Attributes.add",  "Application.get",       "CAM.setups",
                                            "Setups.item",     "Setups.item",           "Document.products"};
    // Ordinal 2 is at most after[0] = 2, so it happened before any step: it is the first
    // Application.documents, placed first. Ordinal 5 lies in 3-5, the range of new D, and is the
    // second Application.get there. Ordinal 8 is the second Setups.item in 6-8. Ordinal 9 is past
    // after[3] = 8, so it belongs to the final stop and is placed last.
    const Placing placings[] = {
        {"FirstRun", 2, {"fail Application.documents at 1", "new D", "setup add D S", "close D"}},
        {"SecondOfItsNameInAStep", 5, {"fail Application.get at 2", "new D", "setup add D S", "close D"}},
        {"InALaterStep", 8, {"new D", "fail Setups.item at 2", "setup add D S", "close D"}},
        {"TheFinalStop", 9, {"new D", "setup add D S", "close D", "fail Document.products at 1"}},
    };
    for (const auto& placing : placings)
        EXPECT_EQ(texts(ostrelsim::failingCallAt(steps, placing.ordinal, after, names)), placing.expected)
            << placing.name;
    // Ordinal 10 is beyond the nine recorded calls, so there is no session to build.
    EXPECT_TRUE(ostrelsim::failingCallAt(steps, 10, after, names).empty());
}

// `faultShape` replaces numbers and hexadecimal runs with '#', so repeats of one fault compare
// equal. Counts and document numbers vanish, but the event name still tells setupChanged apart
// from documentOpened.
TEST(FaultShape, LeavesOutNumbersAndIdentities) {
    EXPECT_EQ(ostrelsim::faultShape("2 still attached (D3:setupChanged 2)"),
              ostrelsim::faultShape("1 still attached (D1:setupChanged 1)"));
    EXPECT_NE(ostrelsim::faultShape("1 still attached (D1:setupChanged 1)"),
              ostrelsim::faultShape("1 still attached (documentOpened 1)"));
    EXPECT_EQ(ostrelsim::faultShape("instance \"3a9fc18eccc54b44b44d322039042dd6/1\" of a closed document"),
              "instance \"#/#\" of a closed document");
    // The digits on each side of the 'x' become '#' separately, giving "#x#".
    EXPECT_EQ(ostrelsim::faultShape("ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010"),
              "ERROR: AddressSanitizer: heap-use-after-free on address #x#");
    // Words such as "Face" and "Bed" are made only of hex letters but are kept, so names in a
    // detail survive.
    EXPECT_EQ(ostrelsim::faultShape("setup \"Face\" of \"Bed\""), "setup \"Face\" of \"Bed\"")
        << "short words of hex letters are words";
}

}  // namespace
