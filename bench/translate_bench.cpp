#include <benchmark/benchmark.h>

#include "i18n/language.h"
#include "i18n/translate.h"
#include "i18n/translation_table.h"

namespace {

// One pass over every key, as a frame of the editor touches many of them.
void TranslateAllKeys(benchmark::State& state, unsigned choice) {
    korvane::LanguageChoice = choice;
    for (auto _ : state) {
        for (std::size_t i = 0; i < korvane::TranslationTableSize; ++i) {
            benchmark::DoNotOptimize(korvane::Translate(korvane::TranslationTable[i].key));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(korvane::TranslationTableSize));
}

void BM_TranslateEnglish(benchmark::State& state) { TranslateAllKeys(state, 1); }
void BM_TranslateGerman(benchmark::State& state) { TranslateAllKeys(state, 2); }

}  // namespace

BENCHMARK(BM_TranslateEnglish);
BENCHMARK(BM_TranslateGerman);
