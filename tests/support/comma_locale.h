// A test fixture that runs with a desktop locale whose decimal separator is
// ',' (de_DE.UTF-8), to show that the unit's values ignore the locale.
#pragma once

#include <clocale>
#include <cstdio>

#include <gtest/gtest.h>

// Runs with a desktop locale whose decimal separator is ',' and puts the
// "C" locale back afterwards. The test command generates the locale.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        // Windows names its locales its own way; Wine knows them all.
        if (!std::setlocale(LC_ALL, "German_Germany.1252") && !std::setlocale(LC_ALL, "de-DE"))
            GTEST_SKIP() << "no German locale";
#else
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/test.sh generates it)";
#endif
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale does not use a decimal comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};
