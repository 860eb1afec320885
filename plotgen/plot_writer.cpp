// plot_writer.cpp — the plot file writer.
#include "plot_writer.h"

PlotWriter g_writer;
