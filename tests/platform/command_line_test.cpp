/*
 * Checks the quoting that lets one argument survive a Windows command line unchanged: each pair is
 * an argument and the quoted form expected for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"

namespace {

TEST(QuoteCommandLineArgument, FollowsTheWindowsParsingRules) {
    // Quotes are added only for empty text, blanks or tabs, and backslashes are doubled only
    // before a quote, so in "a b\" the single backslash is doubled ahead of the closing quote.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"plain", L"plain"},
        {L"C:\\Temp\\part.3mf", L"C:\\Temp\\part.3mf"},
        {L"", L"\"\""},
        {L"with blank", L"\"with blank\""},
        {L"with\ttab", L"\"with\ttab\""},
        {L"C:\\Users\\A B\\Temp\\part.3mf", L"\"C:\\Users\\A B\\Temp\\part.3mf\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"ends\\", L"ends\\"},
        {L"a b\\", L"\"a b\\\\\""},
        {L"a b\\\\", L"\"a b\\\\\\\\\""},
        {L"back\\\"quote", L"\"back\\\\\\\"quote\""},
        {L"\"", L"\"\\\"\""},
        {L"-flag", L"-flag"},
        {L"a\\\\b c", L"\"a\\\\b c\""},
    };
    for (const auto& [argument, quoted] : cases) {
        SCOPED_TRACE(std::string(argument.begin(), argument.end()));
        EXPECT_EQ(platform::quoteCommandLineArgument(argument), quoted);
    }
}

}  // namespace
