# Fails when a source file includes a header of a level above its own, or when a core file
# includes Qt. Run as: cmake -DSOURCE_DIR=<repo>/src -P CheckIncludeLevels.cmake
#
# The levels, lowest first; a folder may include its own headers and those of the levels below.
# The README's Layout table states the same order.
set(kLevels
  "base"
  "db"
  "dialect"
  "logon"
  "engine"
  "options"
  "app"
  "desktop")
# The desktop level: the Qt Widgets library. Its folders may include each other.
set(kDesktopFolders "app/ui" "db/ui" "wizard" "mainui" "periphery")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

function(level_of folder out)
  foreach(desktop IN LISTS kDesktopFolders)
    if(folder STREQUAL desktop)
      list(FIND kLevels "desktop" index)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  list(FIND kLevels "${folder}" index)
  set(${out} ${index} PARENT_SCOPE)
endfunction()

# "app/ui/UFoo.h" -> "app/ui"; "engine/UBar.h" -> "engine"; "main.cpp" -> "" (the executable).
function(folder_of path out)
  string(REGEX MATCH "^([^/]+)/ui/" uiMatch "${path}")
  if(uiMatch)
    set(${out} "${CMAKE_MATCH_1}/ui" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(FIND kLevels "desktop" desktopLevel)
set(violations "")
set(checked 0)
foreach(source IN LISTS sources)
  folder_of("${source}" folder)
  if(folder STREQUAL "")
    continue()   # src/main.cpp sits above every level
  endif()
  level_of("${folder}" level)
  if(level EQUAL -1)
    string(APPEND violations "\n  ${source}: folder '${folder}' has no level")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    if(line MATCHES "<Q" AND level LESS desktopLevel)
      string(APPEND violations "\n  ${source}: includes Qt (${header}) below the desktop level")
      continue()
    endif()
    if(NOT line MATCHES "\"")
      continue()
    endif()
    folder_of("${header}" headerFolder)
    if(headerFolder STREQUAL "")
      continue()
    endif()
    level_of("${headerFolder}" headerLevel)
    if(headerLevel EQUAL -1)
      continue()   # not one of ours (a library header written with quotes)
    endif()
    if(headerLevel GREATER level)
      string(APPEND violations "\n  ${source} (${folder}) includes ${header} (${headerFolder}, a higher level)")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files found below ${SOURCE_DIR}")
endif()
if(violations)
  message(FATAL_ERROR "includes against the level order (${kLevels}):${violations}")
endif()
message(STATUS "${checked} files follow the level order: ${kLevels}")
