// company_page.h — the page of the three company name lines.
#pragma once

/// Shows the page; on OK the three lines of g_settings take the rows.
void company_names_page();
