# Fails when a source of a folder includes what its layer must not see. One rule per row:
# folder | a regular expression of the forbidden include lines | why.
set(rules
  "platform|#include [<\"](app|editor|tutorial|hsp|studio)/|the operating-system layer serves the program, never the reverse"
  "studio|#include [<\"](Q[A-Za-z]+|app/|editor/|tutorial/)|the studio core builds without Qt, for every face"
  "model|#include [<\"](Q[A-Za-z]+|app/|editor/|tutorial/|studio/)|the model knows no face and no core around it"
  "dispatch|#include [<\"](Q[A-Za-z]+|app/|editor/|tutorial/|studio/)|the dispatcher is below the core"
  "workfile|#include [<\"](Q[A-Za-z]+|app/|editor/|tutorial/|studio/)|the work file is below the core")
set(broken "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 pattern_a)
  # The pattern itself holds "|" between its alternatives: put the middle back together.
  list(LENGTH parts count)
  math(EXPR last "${count} - 1")
  list(GET parts ${last} why)
  set(pattern "")
  math(EXPR before_last "${last} - 1")
  foreach(i RANGE 1 ${before_last})
    list(GET parts ${i} piece)
    if(pattern STREQUAL "")
      set(pattern "${piece}")
    else()
      set(pattern "${pattern}|${piece}")
    endif()
  endforeach()
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^#include")
    foreach(line IN LISTS lines)
      if(line MATCHES "${pattern}")
        string(APPEND broken "${source}: ${line} (${why})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(NOT broken STREQUAL "")
  message(FATAL_ERROR "includes across the layers:\n${broken}")
endif()
