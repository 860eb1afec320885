// text_font.h — the typeface of every text on a sheet, in every output.
//
// The plots lay out their texts for narrow lettering: the note box of the
// reinforcement plot, for one, gives a line of 31 characters 38 mm at a
// capital height of 2.5 mm, about half the capital height per character. A
// common sans-serif face needs some 0.65 and runs out of its frame; a narrow
// grotesque (Liberation Sans Narrow, metrically the same as Arial Narrow, so
// an SVG viewer on Windows lays it out alike) needs 0.49 and fits. SVG and
// PDF name the same face and size it by the same capital height.
#pragma once

/// The face as cairo (fontconfig) looks it up.
constexpr const char kTextFontFamily[] = "Liberation Sans Narrow";
/// The same for SVG's font-family, with the faces a viewer falls back to.
constexpr const char kSvgTextFontFamily[] = "'Liberation Sans Narrow','Arial Narrow',sans-serif";
/// Capital height of that face, in em (1409 of 2048 units).
constexpr double kTextCapHeightPerEm = 1409.0 / 2048.0;
/// Arial squeezed to this width has about the narrow face's widths: CAD
/// programs draw texts in fonts they know by file name, and every one of
/// them has Arial, not always the narrow face.
constexpr double kArialNarrowing = 0.82;
