/*
 * Tests HasCommandLineOption, which reports whether an option appears as one whole
 * whitespace-separated token of a command line. The cases pin down where tokens end, case folding
 * that applies to ASCII letters alone and only when asked for, and which Unicode characters count
 * as separators.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

TEST(HasCommandLineOption, MatchesWholeTokensOnly) {
  struct Case {
    const wchar_t* commandLine;
    const wchar_t* option;
    bool ignoreCase;
    bool expected;
  } const cases[] = {
      {L"-exit", L"-exit", true, true},
      {L"-EXIT", L"-exit", true, true},
      {L"-Hide", L"-hide", true, true},
      {L"-NoTray", L"-notray", true, true},
      {L"-EXIT", L"-exit", false, false},
      {L"-exit", L"-EXIT", true, true},
      {L"-hide -exit", L"-exit", true, true},
      {L"  -exit  ", L"-exit", true, true},
      {L"\t-exit\r\n", L"-exit", true, true},
      {L"-hide\t-notray", L"-notray", true, true},
      {L"-hide\v-notray\f", L"-notray", true, true},
      {L"/exit", L"-exit", true, false},
      {L"exit", L"-exit", true, false},
      {L"-exit=1", L"-exit", true, false},
      {L"-exitnow", L"-exit", true, false},
      {L"x-exit", L"-exit", true, false},
      {L"-exi", L"-exit", true, false},
      {L"\"-exit\"", L"-exit", true, false},  // quotes are part of the token
      {L"\"-exit", L"-exit", true, false},
      {L"", L"-exit", true, false},
      {L"   ", L"-exit", true, false},
      {L"-exit", L"", true, false},
      {L"   ", L"", true, false},
      {L"-hide -notray", L"-hide -notray", true, false},  // an option never holds a separator
      {L"-simulate", L"-simulate", true, true},
  };
  // An empty option, or one holding a separator, never matches; quotes, = or extra letters make a
  // different token.
  for (const Case& c : cases) {
    EXPECT_EQ(HasCommandLineOption(c.commandLine, c.option, c.ignoreCase), c.expected)
        << "command line [" << testing::PrintToString(std::wstring(c.commandLine)) << "] option ["
        << testing::PrintToString(std::wstring(c.option)) << "]";
  }
}

TEST(HasCommandLineOption, UnicodeSpacesSeparateButNoBreakSpacesJoin) {
  const std::wstring option = L"-hide";
  for (const wchar_t separator :
       {L'\u0085', L'\u1680', L'\u2000', L'\u2003', L'\u200A', L'\u2028', L'\u2029', L'\u205F', L'\u3000'}) {
    // The separator both follows -x and follows the option, so it must end either token.
    const std::wstring commandLine = std::wstring(L"-x") + separator + option + separator;
    EXPECT_TRUE(HasCommandLineOption(commandLine, option, true)) << std::hex << static_cast<unsigned>(separator);
  }
  // No-break spaces and the zero-width space are not separators: -x joined to -hide stays one
  // token.
  for (const wchar_t joiner : {L'\u00A0', L'\u2007', L'\u202F', L'\u200B'}) {
    const std::wstring commandLine = std::wstring(L"-x") + joiner + option;
    EXPECT_FALSE(HasCommandLineOption(commandLine, option, true)) << std::hex << static_cast<unsigned>(joiner);
  }
}

TEST(HasCommandLineOption, FoldsOnlyAsciiLetters) {
  // Non-ASCII letters must match exactly; folding them would depend on a locale.
  EXPECT_TRUE(HasCommandLineOption(L"-\u00C9T\u00C9", L"-\u00C9t\u00C9", true));
  // É and é must differ even with ignoreCase. In the next check each pair differs by 0x20, as a
  // letter's two cases do, but @ and [ lie just outside A to Z and ` and { just outside a to z, so
  // folding must test the letter range rather than flip that bit.
  EXPECT_FALSE(HasCommandLineOption(L"-\u00C9T\u00C9", L"-\u00E9t\u00E9", true));
  // Characters that sit next to the letter ranges must not be folded into them.
  EXPECT_FALSE(HasCommandLineOption(L"-@[", L"-`{", true));
}
