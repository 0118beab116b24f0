/*
 * Unit tests for Translate, whose result depends on the globals LanguageChoice and SystemLanguage.
 * Keys may carry a "context@@" prefix that picks a table row but is dropped from English text,
 * unknown keys show their English text in every language, and the result always points into the
 * key itself or into TranslationTable, never into a copy. The fixture names the four locale
 * variables that the system-detection test changes through ScopedEnvironment::Set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "i18n/language.h"
#include "i18n/translate.h"
#include "i18n/translation_table.h"
#include "tests/unit/scoped_environment.h"

namespace korvane {
namespace {

class TranslateTest : public ::testing::Test {
protected:
    ScopedEnvironment environment{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
};

TEST_F(TranslateTest, NullAndEmptyKeysComeBackAsTheyAre) {
    // Null and empty keys return the same pointer for the English, German and Italian choices and
    // for choice 0, which follows the system.
    for (unsigned choice : {0u, 1u, 2u, 5u}) {
        LanguageChoice = choice;
        SystemLanguage = 1;
        EXPECT_EQ(Translate(nullptr), nullptr);
        const char* empty = "";
        EXPECT_EQ(Translate(empty), empty);
    }
}

TEST_F(TranslateTest, EnglishReturnsTheKeyOrTheTextBehindItsContext) {
    LanguageChoice = 1;
    // status + 8 points just past "status@@", so English returns a pointer into the key rather
    // than a copy.
    const char* status = "status@@TRACKING";
    EXPECT_EQ(Translate(status), status + 8);
    EXPECT_STREQ(Translate(status), "TRACKING");
    const char* paused = "PAUSED";
    EXPECT_EQ(Translate(paused), paused);
    const char* trailing = "context@@";
    // A key ending in "@@" yields the empty string at its very end; only the first "@@" splits
    // ("a@@b@@c" gives "b@@c"), and a single '@' is plain text.
    EXPECT_EQ(Translate(trailing), trailing + 9);
    EXPECT_STREQ(Translate(trailing), "");
    const char* twice = "a@@b@@c";
    EXPECT_STREQ(Translate(twice), "b@@c");
    const char* single = "mail@example";
    EXPECT_EQ(Translate(single), single);
}

TEST_F(TranslateTest, EachLanguageChoiceSelectsItsColumn) {
    struct Case {
        unsigned choice;
        const char* key;
        const char* expected;
    };
    // Choices 2 to 5 select the German, Spanish, French and Italian columns, and a context key is
    // its own row: in German "status@@TRACKING" and "TRACKING" differ.
    const Case cases[] = {
        {1, "PAUSED", "PAUSED"},
        {2, "PAUSED", "PAUSIERT"},
        {3, "PAUSED", "EN PAUSA"},
        {4, "PAUSED", "EN PAUSE"},
        {5, "PAUSED", "IN PAUSA"},
        {2, "status@@TRACKING", "ZÄHLT"},
        {2, "TRACKING", "ERFASSUNG"},
        {3, "status@@TRACKING", "CONTANDO"},
        {4, "TRACKING", "SUIVI"},
        {5, "status@@TRACKING", "IN CONTEGGIO"},
        {4, "AUTO-PAUSE AFTER %d MIN", "PAUSE AUTO APRÈS %d MIN"},
        // a translation equal to its key is still the table's text
        {3, "Excel, Numbers, Sheets", "Excel, Numbers, Sheets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LanguageChoice = c.choice;
        EXPECT_STREQ(Translate(c.key), c.expected) << "choice " << c.choice;
    }
}

TEST_F(TranslateTest, TranslationsPointIntoTheTableAndMatchEveryRow) {
    // texts[choice - 2] maps choices 2 to 5 onto the de, es, fr and it columns; EXPECT_EQ compares
    // pointers, so the result must be the table's own string.
    for (unsigned choice = 2; choice <= 5; ++choice) {
        LanguageChoice = choice;
        for (std::size_t i = 0; i < TranslationTableSize; ++i) {
            const TranslationRow& row = TranslationTable[i];
            const char* texts[] = {row.de, row.es, row.fr, row.it};
            // a copy of the key, so the lookup goes by text, not by address
            const std::string key = row.key;
            EXPECT_EQ(Translate(key.c_str()), texts[choice - 2]) << row.key;
        }
    }
}

TEST_F(TranslateTest, UnknownKeysShowTheirEnglishTextInEveryLanguage) {
    // Setting SystemLanguage makes choice 0 resolve to a fixed language too; unknown + 6 skips
    // "menu@@", and the pointer checks show the key itself is returned.
    const char* dateFormat = "D.M.Y";
    const char* unknown = "menu@@Not in the table";
    for (unsigned choice = 0; choice <= 5; ++choice) {
        LanguageChoice = choice;
        SystemLanguage = 3;
        EXPECT_EQ(Translate(dateFormat), dateFormat);
        EXPECT_EQ(Translate(unknown), unknown + 6);
        // the context belongs to the key: without it there is no such row
        EXPECT_STREQ(Translate("other@@PAUSED"), "PAUSED");
    }
}

TEST_F(TranslateTest, FollowingTheSystemDetectsOnceAndKeepsTheResult) {
    // The three higher-priority variables are unset so that LANG alone decides.
    ScopedEnvironment::Set("LANGUAGE", nullptr);
    ScopedEnvironment::Set("LC_ALL", nullptr);
    ScopedEnvironment::Set("LC_MESSAGES", nullptr);
    ScopedEnvironment::Set("LANG", "it_IT.UTF-8");
    LanguageChoice = 0;
    // -1 forces detection on the next lookup; "it_IT.UTF-8" is expected to store 4 and give
    // Italian.
    SystemLanguage = -1;
    EXPECT_STREQ(Translate("PAUSED"), "IN PAUSA");
    EXPECT_EQ(SystemLanguage.load(), 4);

    ScopedEnvironment::Set("LANG", "de_DE.UTF-8");
    // The detected language is kept, so a later change to LANG has no effect.
    EXPECT_STREQ(Translate("PAUSED"), "IN PAUSA");

    // a choice beyond the five languages also follows the system
    LanguageChoice = 9;
    EXPECT_STREQ(Translate("PAUSED"), "IN PAUSA");
    // a system language nobody could have detected falls back to English
    SystemLanguage = 7;
    EXPECT_STREQ(Translate("PAUSED"), "PAUSED");
}

TEST_F(TranslateTest, ThreadsSharingTheFirstLookupAllSeeTheWholeTable) {
    LanguageChoice = 2;
    // go releases all eight threads at once so their first lookups overlap; wrong is atomic
    // because every thread adds to it.
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (std::size_t i = 0; i < TranslationTableSize; ++i) {
                if (Translate(TranslationTable[i].key) != TranslationTable[i].de) ++wrong;
            }
        });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace korvane
