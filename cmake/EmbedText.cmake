# Writes a header holding one text file as a string constant.
#   cmake -DIN=<file> -DOUT=<header> -DNAME=<identifier> -P EmbedText.cmake
file(READ "${IN}" text)
set(delim "vexlo_embedded")
string(FIND "${text}" ")${delim}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw string delimiter ${delim}")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from ${IN} at build time; edit that file instead.\n"
  "#pragma once\n"
  "inline constexpr char ${NAME}[] = R\"${delim}(${text})${delim}\";\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
