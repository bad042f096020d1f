# The controls table, data/controls.txt, is the one source of the controls that the manual
# page, the AppStream metainfo and the README list. Each line is an input, a tab, its effect;
# keys are written between backticks, as in the README's Markdown.
#
# vexlo_read_controls(<file> <roff-var> <xml-var> <markdown-var> [<text-var>]) sets
#   <roff-var>      the table as manual-page paragraphs (.TP, keys in bold);
#   <xml-var>       the table as AppStream <li> elements;
#   <markdown-var>  the table as the README's Markdown rows, header included;
#   <text-var>      the table as plain text for a terminal: each input on a line of its own, its
#                   effect below it, indented and wrapped to 80 columns.
function(vexlo_read_controls file roff_var xml_var markdown_var)
  file(STRINGS ${file} lines)
  set(text "")
  set(roff "")
  set(xml "")
  set(markdown "| Input | Effect |\n| --- | --- |\n")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^\t]+)\t([^\t]+)$")
      message(FATAL_ERROR "${file}: not an input, a tab and an effect: ${line}")
    endif()
    set(input "${CMAKE_MATCH_1}")
    set(effect "${CMAKE_MATCH_2}")
    string(APPEND markdown "| ${input} | ${effect} |\n")
    string(REPLACE "`" "" text_input "${input}")
    string(APPEND text "  ${text_input}\n")
    set(text_line "     ")
    # Words become a list, so the effect's own semicolons must not separate items.
    string(REPLACE ";" "<semicolon>" words "${effect}")
    string(REPLACE " " ";" words "${words}")
    foreach(word IN LISTS words)
      string(REPLACE "<semicolon>" ";" word "${word}")
      string(LENGTH "${text_line} ${word}" width)
      if(width GREATER 80)
        string(APPEND text "${text_line}\n")
        set(text_line "     ")
      endif()
      string(APPEND text_line " ${word}")
    endforeach()
    string(APPEND text "${text_line}\n")
    # In roff a minus sign is \-, and keys are bold.
    string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" roff_input "${input}")
    string(REPLACE "\\fB-\\fR" "\\fB\\-\\fR" roff_input "${roff_input}")
    string(APPEND roff ".TP\n${roff_input}\n${effect}\n")
    string(REPLACE "`" "" xml_input "${input}")
    foreach(text IN ITEMS xml_input effect)
      string(REPLACE "&" "&amp;" ${text} "${${text}}")
      string(REPLACE "<" "&lt;" ${text} "${${text}}")
    endforeach()
    string(APPEND xml "      <li>${xml_input}: ${effect}</li>\n")
  endforeach()
  string(STRIP "${roff}" roff)
  set(${roff_var} "${roff}" PARENT_SCOPE)
  set(${xml_var} "${xml}" PARENT_SCOPE)
  set(${markdown_var} "${markdown}" PARENT_SCOPE)
  if(ARGC GREATER 4)
    set(${ARGV4} "${text}" PARENT_SCOPE)
  endif()
endfunction()
