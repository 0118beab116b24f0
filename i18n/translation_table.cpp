/*
 * Holds the constant translation rows that Translate looks up by English key, plus their count. On
 * the first lookup in a language other than English, Translate builds a map from each key to its
 * row and returns the text for the language in effect.
 */
#include "i18n/translation_table.h"

namespace korvane {

// A row is found only by exact key text, so "status@@TRACKING" and "TRACKING" are separate rows
// that may translate differently. If a key appears twice, the first row wins. An empty or null
// text falls back to the English key.
const TranslationRow TranslationTable[] = {
    {"AUTO-PAUSE AFTER %d MIN", "AUTO-PAUSE NACH %d MIN", "AUTOPAUSA TRAS %d MIN", "PAUSE AUTO APRÈS %d MIN", "PAUSA AUTO DOPO %d MIN"},
    {"status@@TRACKING", "ZÄHLT", "CONTANDO", "EN COURS", "IN CONTEGGIO"},
    {"PAUSED", "PAUSIERT", "EN PAUSA", "EN PAUSE", "IN PAUSA"},
    {"TRACKING", "ERFASSUNG", "REGISTRO", "SUIVI", "RILEVAMENTO"},
    {"Transport and audio both off: the timer counts continuously while running.", "Transport und Audio aus: Der Timer zählt durchgehend, solange er läuft.", "Transporte y audio desactivados: el temporizador cuenta sin parar mientras está en marcha.", "Lecture et audio désactivés : le timer compte en continu tant qu'il tourne.", "Trasporto e audio disattivati: il timer conta di continuo mentre è avviato."},
    {"Excel, Numbers, Sheets", "Excel, Numbers, Sheets", "Excel, Numbers, Sheets", "Excel, Numbers, Sheets", "Excel, Numbers, Sheets"},
    {"Cannot write the team file (%s) - is the folder available?", "Team-Datei nicht schreibbar (%s) - ist der Ordner erreichbar?", "No se puede escribir el archivo de equipo (%s): ¿está disponible la carpeta?", "Impossible d'écrire le fichier d'équipe (%s) : le dossier est-il disponible ?", "Impossibile scrivere il file del team (%s): la cartella è disponibile?"},
    {"THIS IS NOT A KORVANE TEAM FILE", "DAS IST KEINE KORVANE-TEAM-DATEI", "NO ES UN ARCHIVO DE EQUIPO DE KORVANE", "CE N'EST PAS UN FICHIER D'ÉQUIPE KORVANE", "NON È UN FILE DEL TEAM DI KORVANE"},
    {"created by QL Korvane", "erstellt von QL Korvane", "creado con QL Korvane", "créé par QL Korvane", "creato da QL Korvane"},
};

// The count comes from the array's own size, so adding a row needs no other change; the nine rows
// here give 9.
const std::size_t TranslationTableSize = sizeof(TranslationTable) / sizeof(TranslationTable[0]);

}  // namespace korvane
