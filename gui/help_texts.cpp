// help_texts.cpp — keyword -> help text, one row per help button of the
// programs. CP850 bytes are written as escapes: \x84 ä, \x94 ö, \x81 ü,
// \xE1 ß, \x99 Ö, \xFD ², \xAE «, \xAF ».
#include "help_texts.h"

#include <cstring>

namespace vorkagui {
namespace {

// Turns the keyword of a help button into the lines of a message box by a linear search through a
// constant table. Page titles and keywords share the one key column, so help_box only decides
// which of the two to search for and what to show when the search fails. Nothing is changed at run
// time, so calls may come in any order.
struct HelpText {
  const char* key;
  const char* text;  // CP850, lines separated by '\n'
};

// A literal is split after an escape when the next letter is a hex digit, as in "\x94" "ffnen":
// unsplit, the escape would swallow the two f's as well. The tests hold each text to 2 to 4
// non-empty lines of at most 56 bytes.
const HelpText kHelpTexts[] = {
    {"PPS:GLOBAL",
     "Planeigenschaften aller Plotarten.\n"
     "Die Pfeile \x94" "ffnen die Seiten der Plotarten und der\n"
     "Firmenbezeichnung, das Bild die Systemplots.\n"
     "OK speichert die Einstellungen, Abbruch verwirft sie."},
    {"PPS:SAVE",
     "bauteilspezifisch: gilt nur f\x81r dieses Bauteil.\n"
     "schreibtischglobal: Vorgabe f\x81r alle Bauteile des\n"
     "Schreibtisches (PLOTPROP.PPS).\n"
     "OK speichert in jede gew\x84hlte Datei."},
    {"PPS:SYSPLO",
     "Ma\xE1stab 1:N der Systemplots, N von 50 bis 1000.\n"
     "Er wirkt erst, wenn die Netzgenerierung\n"
     "neu gestartet wird."},
    {"PPS:NUMPLO",
     "Nachkommastellen der Zahlenwerte (0 bis 9).\n"
     "Plangr\x94\xE1" "e festlegen: Blattgr\x94\xE1" "e, Ma\xE1stab und\n"
     "Basisschriftgr\x94\xE1" "e der Zahlenplots."},
    {"PPS:CONPLO",
     "Extremalwerte: gr\x94\xE1te und kleinste Werte markieren.\n"
     "nur Konturgrenzen: Grenzlinien statt gef\x81llter\n"
     "Fl\x84" "chen; die Schraffurdichte (fein, mittel, grob)\n"
     "gilt nur f\x81r gef\x81llte Fl\x84" "chen."},
    {"PPS:ERFAS",
     "Grundbewehrung oben und unten je Richtung -1- und\n"
     "-2- in cm\xFD/m (0 bis 1000); gezeichnet wird, was\n"
     "dar\x81" "ber hinaus erforderlich ist. Differenzbewehrung:\n"
     "nur der Anteil \x81" "ber der Grundbewehrung."},
    {"PPS:FIRMNAME",
     "Drei Zeilen Firmenbezeichnung f\x81r das\n"
     "Schriftfeld jedes Plans, je h\x94" "chstens 52 Zeichen.\n"
     "Erlaubt sind Zeichen der Codepage 850 au\xE1" "er \xAE und \xAF."},
    // The plan properties page's help button carries only blanks.
    {"PLANEIGENSCHAFTEN",
     "Plangr\x94\xE1" "e: H\x94he h und Breite b in cm (21 bis 150),\n"
     "normierte Gr\x94\xE1" "en oder automatisch. Ma\xE1stab 1:N\n"
     "(1 bis 1000) oder automatisch, nicht beides automatisch.\n"
     "Basisschriftgr\x94\xE1" "e in mm auf dem Papier (1 bis 10)."},
    {"_NORMSIZEPROPS",
     "Normierte Blattgr\x94\xE1" "e: erst die Norm w\x84hlen (ANSI,\n"
     "Architekt, ISO/DIN), dann das Format und Hoch-\n"
     "oder Querformat. OK \x81" "bernimmt H\x94he und Breite."},
};

}  // namespace

// The result points at a string literal, so it stays valid and must not be freed.
const char* help_text(const char* key) {
  if (key == nullptr) return nullptr;
  for (const HelpText& h : kHelpTexts) {
    // The match is exact in case and blanks: "PPS:save" and "PPS:SAVE " both find nothing.
    if (std::strcmp(h.key, key) == 0) return h.text;
  }
  return nullptr;
}

std::vector<std::string> help_box(const std::string& key, const std::string& page_title) {
  // An empty key counts as blank too, since the search then finds no character at all.
  const bool blank = key.find_first_not_of(' ') == std::string::npos;
  const char* help = help_text(blank ? page_title.c_str() : key.c_str());
  // The whole text goes in as one entry with its '\n' inside, not as one entry per line.
  if (help != nullptr) return {help};
  // The key is quoted as passed, even when it was blank and the title found nothing; an unknown
  // keyword that isn't blank never falls back to the page's help.
  return {"Hilfe zum Stichwort", "\"" + key + "\""};
}

}  // namespace vorkagui
