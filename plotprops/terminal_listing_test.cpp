// terminal_listing_test.cpp — plotprops at a real terminal (Linux only).
#include "editor_test_fixture.h"
#include "pty_run.h"

namespace {

// At the terminal no button shows its picture: the listing of each page
// says what every button does and names the page a button opens, and the
// main page's picture, which opens the system plots page, is listed too.
class TerminalListing : public EditorRun {};

TEST_F(TerminalListing, ButtonsSayWhatTheyDoAndNameThePageTheyOpen) {
  const std::string shown = run_on_pty(work, dram, prog, "press 2\npress 3\npress 5\n");
  for (const char* line : {
           "@4 button 1 code 2: \xC3\xB6" "ffnet ZAHLENPLOTS\r\n",
           "@5 button 2 code 3: OK (weiter zum Speichern)\r\n",
           "@7 button 3 code 5: Abbrechen (beenden, nichts speichern)\r\n",
           "@8 button 4 code 6: \xC3\xB6" "ffnet ERF.AS-PLOTS\r\n",
           "@9 button 5 code 7: \xC3\xB6" "ffnet KONTURENPLOTS\r\n",
           "@10 button 6 code 8: \xC3\xB6" "ffnet FIRMENBEZEICHNUNG\r\n",
           "picture \"#PLTCALL.RPC\" code 1: \xC3\xB6" "ffnet SYSTEM-PLOTS\r\n",
           "Sheet \"ZAHLENPLOTS\"",
           "@2 button 1 code 1: \xC3\xB6" "ffnet PLANEIGENSCHAFTEN\r\n",
           "@5 button 2 code 3: Abbrechen (\xC3\x84" "nderungen verwerfen)\r\n",
           "@6 button 3 code 4: OK (\xC3\xBC" "bernehmen und schlie\xC3\x9F" "en)\r\n",
       }) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
}

}  // namespace
