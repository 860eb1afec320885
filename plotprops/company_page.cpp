// company_page.cpp — the company name lines "FIRMENBEZEICHNUNG".
//
// The lines have room for 52 characters; a row is copied with at most that
// many, whatever the library hands back. A row starts with its line's text
// without trailing blanks, so typing goes on where the text ends; a changed
// row is padded with blanks again, an unchanged one keeps its line's bytes.
#include "company_page.h"

#include "page.h"
#include "plot_settings.h"
#include "vorkagui.h"

void company_names_page() {
  const int cx = centre_x(), cy = centre_y();
  Page page({cx - 231, cy + 8, cx + 230, cy + 152, kCompanyPageTitle, 6});
  enum { kCopy, kLines, kHelp, kCancel, kOk };
  page.add({
      copy_button(152, 116, 0, 5101),
      text_table(16, 45, 3, kCompanyLineMax, kUnstorableChars),
      help(287, 117, "PPS:FIRMNAME"),
      cancel_button(29, 116, 3),
      ok_button(409, 116, 4),
  });
  const int column = page.element(kLines);
  for (const char* line : g_settings.company) Fill_Text_Column_of_Tabel_(column, company_line_shown(line).c_str());
  const int code = page.run([](int used) { return used == 3 || used == 4; });
  if (code != 4) return;
  for (int row = 0; row < 3; ++row) {
    const char* text = Get_Text_Column_of_Tabel_(column, row);
    store_company_line(g_settings.company[row], text != nullptr ? text : "");
  }
}
