# embedded_font.cmake — writes the C++ source that holds a font file as an
# array (embedded_font.h), so the program carries the face of its texts.
#
#   cmake -DFONT=file.ttf -DNAME=PostScriptName -DOUT=source.cpp -P embedded_font.cmake
file(READ "${FONT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line keeps the source readable by any editor.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
  "// Generated from ${FONT} by embedded_font.cmake: do not edit.\n"
  "#include \"embedded_font.h\"\n\n"
  "extern const unsigned char kEmbeddedFontData[] = {\n${bytes}\n};\n"
  "extern const size_t kEmbeddedFontSize = ${size};\n"
  "extern const char kEmbeddedFontName[] = \"${NAME}\";\n")
file(RENAME "${OUT}.tmp" "${OUT}")
