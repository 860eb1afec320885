// plot_kind_pages.h — one page per plot kind: system, number, contour and
// required-reinforcement plots. Each edits its section of g_settings and
// changes it only when left with OK.
#pragma once

void system_plots_page();
void number_plots_page();
void contour_plots_page();
void erfas_plots_page();
