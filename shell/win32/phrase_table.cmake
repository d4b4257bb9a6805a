# Writes the translations of the program's phrases in a Qt Linguist file as a C++ table (see
# phrase_table.h), so that the translations file stays the only one a translator edits.
# Usage: cmake -DTS=<file.ts> -DOUTPUT=<file.cpp> -DTABLE=<C++ name> -P phrase_table.cmake
# Reads the messages of the context "Phrases": each <source> with its <translation>, the XML
# entities of both unescaped; passes over translations that are unfinished, obsolete, vanished or
# empty, and messages with a disambiguating <comment> or plural forms. Markup it does not know
# inside a text stops the build, naming it. The table is UTF-8, as the file is.
cmake_minimum_required(VERSION 3.25)

foreach(variable TS OUTPUT TABLE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "phrase_table.cmake: -D${variable}=... is missing")
  endif()
endforeach()

# The first element <tag …>…</tag> or <tag …/> in `text`: its start tag in `${out}_TAG`, its
# content in `${out}` and the text after it in `${out}_REST`; the start tag empty where there is
# none.
function(first_element text tag out)
  set(${out} "" PARENT_SCOPE)
  set(${out}_TAG "" PARENT_SCOPE)
  string(REGEX MATCH "<${tag}[ \t\r\n>/]" found "${text}")
  if(found STREQUAL "")
    return()
  endif()
  string(FIND "${text}" "${found}" start)
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" ">" tag_end)
  math(EXPR tag_length "${tag_end} + 1")
  string(SUBSTRING "${rest}" 0 ${tag_length} start_tag)
  string(SUBSTRING "${rest}" ${tag_length} -1 rest)
  set(${out}_TAG "${start_tag}" PARENT_SCOPE)
  if(NOT start_tag MATCHES "/>$")
    string(FIND "${rest}" "</${tag}>" end)
    if(end EQUAL -1)
      message(FATAL_ERROR "${TS}: <${tag}> is not closed")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} content)
    set(${out} "${content}" PARENT_SCOPE)
    string(LENGTH "</${tag}>" close_length)
    math(EXPR end "${end} + ${close_length}")
    string(SUBSTRING "${rest}" ${end} -1 rest)
  endif()
  set(${out}_REST "${rest}" PARENT_SCOPE)
endfunction()

# XML text to plain text: the five named entities and character references below 128.
function(unescaped text out)
  if(text MATCHES "<")
    message(FATAL_ERROR "${TS}: markup inside a text is not understood: ${text}")
  endif()
  # Matched without their semicolons, which would split the list of matches.
  string(REGEX MATCHALL "&#[xX]?[0-9a-fA-F]+" references "${text}")
  foreach(reference IN LISTS references)
    string(SUBSTRING "${reference}" 2 -1 number)
    if(number MATCHES "^[xX]")
      string(SUBSTRING "${number}" 1 -1 number)
      set(number "0x${number}")
    endif()
    math(EXPR code "${number}")
    if(code LESS 1 OR code GREATER 127)
      message(FATAL_ERROR "${TS}: character reference ${reference}; is not understood")
    endif()
    string(ASCII ${code} character)
    string(REPLACE "${reference};" "${character}" text "${text}")
  endforeach()
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&amp;" "" rest "${text}")
  if(rest MATCHES "&")
    message(FATAL_ERROR "${TS}: an entity is not understood in ${text}")
  endif()
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Plain text as a C++ string literal.
function(literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The table's rows from the messages of one context.
function(context_rows context out)
  set(rows "")
  set(rest "${context}")
  while(TRUE)
    first_element("${rest}" message message)
    if(message_TAG STREQUAL "")
      break()
    endif()
    set(rest "${message_REST}")
    first_element("${message}" translation translation)
    first_element("${message}" comment comment)
    if(translation_TAG MATCHES "type=\"(unfinished|obsolete|vanished)\""
       OR translation STREQUAL "" OR NOT comment_TAG STREQUAL ""
       OR message_TAG MATCHES "numerus=\"yes\"")
      continue()
    endif()
    first_element("${message}" source source)
    unescaped("${source}" source)
    unescaped("${translation}" translation)
    literal("${source}" source)
    literal("${translation}" translation)
    string(APPEND rows "    {${source}, ${translation}},\n")
  endwhile()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()

file(READ "${TS}" rest)
# Line ends as an XML reader sees them.
string(REPLACE "\r\n" "\n" rest "${rest}")
get_filename_component(ts_name "${TS}" NAME)
set(rows "")
while(TRUE)
  first_element("${rest}" context context)
  if(context_TAG STREQUAL "")
    break()
  endif()
  set(rest "${context_REST}")
  first_element("${context}" name context_name)
  if(context_name STREQUAL "Phrases")
    context_rows("${context}" context_rows)
    string(APPEND rows "${context_rows}")
  endif()
endwhile()

file(WRITE "${OUTPUT}.new"
  "// The translations of the program's phrases in ${ts_name}, made from it at build time by\n"
  "// shell/win32/phrase_table.cmake: edit the translations file, never this one.\n"
  "#include \"shell/win32/phrase_table.h\"\n"
  "\n"
  "extern const PhraseTranslation ${TABLE}[] = {\n"
  "${rows}"
  "    {nullptr, nullptr},\n"
  "};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
