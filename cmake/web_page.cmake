# The page's facts, taken from where the program states them, so that the page can show the
# window (its caption, its first slide, its size) before the program has loaded:
#
# vexlo_read_page_facts(<source-dir>) sets, in the caller's scope,
#   VEXLO_PAGE_SLIDE_WIDTH_PX, VEXLO_PAGE_SLIDE_HEIGHT_PX, VEXLO_PAGE_CLIENT_WIDTH_PX,
#   VEXLO_PAGE_CLIENT_HEIGHT_PX
#                          a slide's size and the window's client area (layout/layout.h);
#   VEXLO_PAGE_SHADOW, VEXLO_PAGE_DARK_SHADOW, VEXLO_PAGE_HIGHLIGHT, VEXLO_PAGE_FACE
#                          the picture area border's colours, as CSS (#rrggbb; layout/layout.h);
#   VEXLO_PAGE_TITLE, VEXLO_PAGE_GAP, VEXLO_PAGE_USAGE
#                          the caption (layout/caption.h's kCaption) cut where it may wrap: its
#                          title, the spaces after it and the usage line;
#   VEXLO_PAGE_KEY_BUTTONS the on-screen key buttons, HTML: one for each line of
#                          data/controls.txt that names a key, titled with its effect.
# Fails the configure step, naming what it could not find.
function(vexlo_read_page_facts source_dir)
  file(READ ${source_dir}/layout/layout.h layout)
  foreach(fact IN ITEMS SlideWidthPx SlideHeightPx ClientWidthPx ClientHeightPx)
    if(NOT layout MATCHES "k${fact} = ([0-9]+);")
      message(FATAL_ERROR "layout/layout.h: no k${fact}")
    endif()
    set(value ${CMAKE_MATCH_1})
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" name "${fact}")
    string(TOUPPER "${name}" name)
    set(VEXLO_PAGE_${name} ${value} PARENT_SCOPE)
  endforeach()

  foreach(colour IN ITEMS Shadow DarkShadow Highlight Face)
    if(NOT layout MATCHES "k${colour}Rgb = 0x([0-9A-Fa-f]+);")
      message(FATAL_ERROR "layout/layout.h: no k${colour}Rgb")
    endif()
    string(TOLOWER "#${CMAKE_MATCH_1}" value)
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" name "${colour}")
    string(TOUPPER "${name}" name)
    set(VEXLO_PAGE_${name} ${value} PARENT_SCOPE)
  endforeach()

  file(READ ${source_dir}/layout/caption.h window)
  if(NOT window MATCHES "kCaption =([^;]*);")
    message(FATAL_ERROR "layout/caption.h: no kCaption")
  endif()
  string(REGEX MATCHALL "\"[^\"]*\"" pieces "${CMAKE_MATCH_1}")
  string(REPLACE "\"" "" caption "${pieces}")
  string(REPLACE ";" "" caption "${caption}")
  # The first run of two or more spaces ends the title.
  string(FIND "${caption}" "  " title_end)
  if(title_end GREATER 0)
    string(SUBSTRING "${caption}" 0 ${title_end} title)
    string(SUBSTRING "${caption}" ${title_end} -1 rest)
  endif()
  if(title_end LESS 1 OR NOT rest MATCHES "^(  +)([^ ].*)$")
    message(FATAL_ERROR "layout/caption.h: the caption has no run of spaces between title and usage")
  endif()
  set(VEXLO_PAGE_TITLE "${title}" PARENT_SCOPE)
  set(VEXLO_PAGE_GAP "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(VEXLO_PAGE_USAGE "${CMAKE_MATCH_2}" PARENT_SCOPE)

  # A button for each line of the controls that names a key: its first key in backticks (a
  # character), or Escape (labelled as keyboards label it), titled with the line's effect.
  file(STRINGS ${source_dir}/data/controls.txt lines)
  set(buttons "")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "\t" tab)
    string(SUBSTRING "${line}" 0 ${tab} input)
    math(EXPR after "${tab} + 1")
    string(SUBSTRING "${line}" ${after} -1 effect)
    if(input MATCHES "`([^`]+)`")
      set(key "${CMAKE_MATCH_1}")
      set(label "${CMAKE_MATCH_1}")
    elseif(input MATCHES "Escape")
      set(key Escape)
      set(label Esc)
    else()
      continue()
    endif()
    string(REPLACE "&" "&amp;" effect "${effect}")
    string(REPLACE "\"" "&quot;" effect "${effect}")
    string(REPLACE "<" "&lt;" effect "${effect}")
    string(APPEND buttons "    <button type=\"button\" data-key=\"${key}\" title=\"${effect}\">${label}</button>\n")
  endforeach()
  if(buttons STREQUAL "")
    message(FATAL_ERROR "data/controls.txt: no line names a key")
  endif()
  string(STRIP "${buttons}" buttons)
  set(VEXLO_PAGE_KEY_BUTTONS "${buttons}" PARENT_SCOPE)
endfunction()
