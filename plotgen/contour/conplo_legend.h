// conplo_legend.h — reading aids of a contour plot: the legend, the level
// labels and the marks of the extreme values.
//
// The legend shows one sample per level (a hatched box, or in the borders
// mode a short line in the level's pen) with the texts of the limits between
// the levels; the extreme marks fall on the regions' lowest and highest
// vertices where those are corners of the input rather than crossings of a
// limit, so they show the local minima and maxima of the field.
#pragma once

#include "contour_vocabulary.h"
#include "text_reader.h"

constexpr int kLegendTexts = 12;        // ten limit texts, then Min and Max
constexpr int kLegendTextMax = 21;      // characters kept of a legend text

/// Reads the twelve legend texts and writes the legend with its top sample
/// at (X, Y) in sheet centimetres.
void conplo_legend(TextReader* job, float X, float Y);

/// The level number at (x, y) in the contour font; (a, b) is the offset of
/// the text from the point.
void conplo_level_label(float x, float y, float a, float b, int level);

/// A small square of the extreme-mark size at (x, y) with the value beside it.
void conplo_extreme_mark(float x, float y, float value);

/// Marks the low and high vertex of every region of the region store that
/// lies on no limit and exceeds a tenth of the largest magnitude of all
/// regions. The store must be finished and not yet released.
void conplo_mark_extremes();
