/*
 * Checks the translation table row by row: its size and a few fixed positions, that every row has
 * a unique non-empty key and four non-empty texts in valid UTF-8, that each translation carries
 * the same printf conversions as its key in the same order, and that chosen keys hold exact texts.
 * Conversions and IsValidUtf8 scan plain C strings byte by byte, and FindRow lets the tests look
 * rows up by key. The tests only read TranslationTable and TranslationTableSize, so they share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "i18n/translation_table.h"

namespace korvane {
namespace {

// The printf conversions of a text in order ("%d", "%s", also "%%" and any
// stray "%" with what follows), so a translation cannot feed a formatting
// call different arguments from its key.
std::vector<std::string> Conversions(const char* text) {
    // Each '%' starts one entry. Flag, width, precision and length characters are gathered, then
    // the next character, whatever it is. So "%-5ld" yields "%-5ld", "%%" yields "%%", and a '%'
    // at the very end yields just "%".
    std::vector<std::string> found;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') continue;
        std::string spec = "%";
        while (p[1] != '\0' && std::strchr("-+ #0123456789.*hlLqjzt", p[1]) != nullptr) spec += *++p;
        // Both loops test p[1] for the terminator before taking it, so the scan never steps past
        // the end of the string.
        if (p[1] != '\0') spec += *++p;
        found.push_back(spec);
    }
    return found;
}

// The lead byte decides how many continuation bytes follow, from 0 to 3. Two-byte leads below
// 0xC2, four-byte leads above 0xF4 and stray continuation bytes are refused. Each following byte
// must have the form 10xxxxxx.
bool IsValidUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        int extra;
        if (*p < 0x80) extra = 0;
        else if ((*p & 0xE0) == 0xC0 && *p >= 0xC2) extra = 1;
        else if ((*p & 0xF0) == 0xE0) extra = 2;
        else if ((*p & 0xF8) == 0xF0 && *p <= 0xF4) extra = 3;
        else return false;
        ++p;
        // A sequence cut short by the end of the string meets the terminator. Its top bits are not
        // 10, so the function returns false before reading past it.
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return false;
        }
    }
    return true;
}

// Linear search by exact byte comparison, returning the first row with the key or nullptr. The
// duplicate check below makes that first row the only one.
const TranslationRow* FindRow(const char* key) {
    for (std::size_t i = 0; i < TranslationTableSize; ++i) {
        if (std::strcmp(TranslationTable[i].key, key) == 0) return &TranslationTable[i];
    }
    return nullptr;
}

TEST(TranslationTable, HasEveryKeyOnceWithFourTexts) {
    // ASSERT ends the test on a wrong size, so the indexed checks that follow never read past the
    // table. The count must change with every row added or removed.
    ASSERT_EQ(TranslationTableSize, 170u);
    EXPECT_STREQ(TranslationTable[0].key, "MANUAL MODE");
    EXPECT_STREQ(TranslationTable[20].key, "status@@TRACKING");
    EXPECT_STREQ(TranslationTable[169].key, "with the total of the whole album and the work log of all songs.");

    std::set<std::string> keys;
    for (std::size_t i = 0; i < TranslationTableSize; ++i) {
        const TranslationRow& row = TranslationTable[i];
        // The trace names the row in any failure below. It guards against null because the key is
        // only checked on the next line.
        SCOPED_TRACE(row.key ? row.key : "(null key)");
        ASSERT_NE(row.key, nullptr);
        EXPECT_NE(row.key[0], '\0');
        // insert reports false in .second when the key is already in the set.
        EXPECT_TRUE(keys.insert(row.key).second) << "duplicate key";
        // The four texts, in the order de, es, fr, it. The ASSERT on null stops the test before
        // the byte checks read the text.
        for (const char* text : {row.de, row.es, row.fr, row.it}) {
            ASSERT_NE(text, nullptr);
            EXPECT_NE(text[0], '\0');
            EXPECT_TRUE(IsValidUtf8(text)) << text;
        }
    }
}

TEST(TranslationTable, TranslationsKeepThePlaceholdersOfTheirKey) {
    int keysWithPlaceholders = 0;
    for (std::size_t i = 0; i < TranslationTableSize; ++i) {
        const TranslationRow& row = TranslationTable[i];
        SCOPED_TRACE(row.key);
        // The key's list is the reference, and vectors compare element by element. So swapped
        // placeholders fail as well as dropped or extra ones.
        const std::vector<std::string> expected = Conversions(row.key);
        // Counting the keys that have conversions keeps the check from passing with no
        // placeholders at all. The expected count below moves with any key that gains or loses a
        // '%'.
        if (!expected.empty()) ++keysWithPlaceholders;
        for (const char* text : {row.de, row.es, row.fr, row.it}) {
            EXPECT_EQ(Conversions(text), expected) << text;
        }
    }
    // "AUTO-PAUSE AFTER %d MIN", "Synced %s", "Cannot write the team file (%s) ...", "Saved %s"
    EXPECT_EQ(keysWithPlaceholders, 4);
}

// Keys whose exact bytes are easy to get wrong, and translations that other
// parts of the program lay out or name files by.
TEST(TranslationTable, HoldsTheExactKeysAndFixedTexts) {
    struct Case {
        const char* key;
        const char* de;
        const char* es;
        const char* fr;
        const char* it;
    };
    // Each case spells out the key and all four expected texts. Rows must match them byte for
    // byte, including accents, quotes and runs of blanks.
    const Case cases[] = {
        {"status@@TRACKING", "ZÄHLT", "CONTANDO", "EN COURS", "IN CONTEGGIO"},
        {"TRACKING", "ERFASSUNG", "REGISTRO", "SUIVI", "RILEVAMENTO"},
        {"PAUSED", "PAUSIERT", "EN PAUSA", "EN PAUSE", "IN PAUSA"},
        {"AUTO-PAUSE AFTER %d MIN", "AUTO-PAUSE NACH %d MIN", "AUTOPAUSA TRAS %d MIN", "PAUSE AUTO APRÈS %d MIN",
         "PAUSA AUTO DOPO %d MIN"},
        {"Cannot write the team file (%s) - is the folder available?",
         "Team-Datei nicht schreibbar (%s) - ist der Ordner erreichbar?",
         "No se puede escribir el archivo de equipo (%s): ¿está disponible la carpeta?",
         "Impossible d'écrire le fichier d'équipe (%s) : le dossier est-il disponible ?",
         "Impossibile scrivere il file del team (%s): la cartella è disponibile?"},
        {"Transport and audio both off: the timer counts continuously while running.",
         "Transport und Audio aus: Der Timer zählt durchgehend, solange er läuft.",
         "Transporte y audio desactivados: el temporizador cuenta sin parar mientras está en marcha.",
         "Lecture et audio désactivés : le timer compte en continu tant qu'il tourne.",
         "Trasporto e audio disattivati: il timer conta di continuo mentre è avviato."},
        {"THIS IS NOT A KORVANE TEAM FILE", "DAS IST KEINE KORVANE-TEAM-DATEI", "NO ES UN ARCHIVO DE EQUIPO DE KORVANE",
         "CE N'EST PAS UN FICHIER D'ÉQUIPE KORVANE", "NON È UN FILE DEL TEAM DI KORVANE"},
        {"created by QL Korvane", "erstellt von QL Korvane", "creado con QL Korvane", "créé par QL Korvane",
         "creato da QL Korvane"},
        {"Excel, Numbers, Sheets", "Excel, Numbers, Sheets", "Excel, Numbers, Sheets", "Excel, Numbers, Sheets",
         "Excel, Numbers, Sheets"},
        // report labels and column titles measured against fixed widths
        {"Hourly rate", "Stundensatz", "Tarifa por hora", "Taux horaire", "Tariffa oraria"},
        {"Duration", "Dauer", "Duración", "Durée", "Durata"},
        {"Created", "Erstellt", "Creado", "Créé le", "Creato"},
        {"Project", "Projekt", "Proyecto", "Projet", "Progetto"},
        {"Date", "Datum", "Fecha", "Date", "Data"},
        {"Person", "Person", "Persona", "Personne", "Persona"},
        {"Start", "Start", "Inicio", "Début", "Inizio"},
        {"End", "Ende", "Fin", "Fin", "Fine"},
        {"Hours", "Stunden", "Horas", "Heures", "Ore"},
        {"Rate", "Satz", "Tarifa", "Taux", "Tariffa"},
        {"Amount", "Betrag", "Importe", "Montant", "Importo"},
        {"Comment", "Kommentar", "Comentario", "Commentaire", "Commento"},
        // the footer prefix keeps its two blanks on each side of the bar
        {"TEAM SYNC ON  |  ", "TEAM-SYNC AN  |  ", "SINCRO. EQUIPO  |  ", "SYNCHRO ÉQUIPE  |  ", "SYNC TEAM ATTIVA  |  "},
        {"e.g. \"Artist - Album.xlsx\" in iCloud Drive or Dropbox.",
         "z. B. \"Künstler - Album.xlsx\" in iCloud Drive oder Dropbox.",
         "p. ej. \"Artista - Álbum.xlsx\" en iCloud Drive o Dropbox.",
         "p. ex. \"Artiste - Album.xlsx\" dans iCloud Drive ou Dropbox.",
         "ad es. \"Artista - Album.xlsx\" in iCloud Drive o Dropbox."},
        {"Artist - Album", "Künstler - Album", "Artista - Álbum", "Artiste - Album", "Artista - Album"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A missing key stops this case with ASSERT before the row is dereferenced.
        const TranslationRow* row = FindRow(c.key);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->de, c.de);
        EXPECT_STREQ(row->es, c.es);
        EXPECT_STREQ(row->fr, c.fr);
        EXPECT_STREQ(row->it, c.it);
    }
    // These keys are only checked for being present; their texts are not fixed here.
    for (const char* key : {"Save the team file in a shared folder (Dropbox, iCloud Drive,",
                            "to one Excel table in a shared folder (iCloud Drive, Dropbox),", "CONFIRM?", "+ ADD ENTRY",
                            "(no name)", "PLEASE ENTER A TIME LIKE 14:30"}) {
        EXPECT_NE(FindRow(key), nullptr) << key;
    }
}

}  // namespace
}  // namespace korvane
