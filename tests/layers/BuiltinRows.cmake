# Fails when code picks a builtin command's, function's or 3D command's behaviour by its number instead of
# by its row: a switch over the rows (a row missing from it silently does nothing) or an order
# comparison (moving a row changes what the code does). Each row names its handler in
# toolchain/compiler/BuiltinTable.h. One rule per row: a regular expression | why.
# FOLDERS (a ;-list) may name other folders to look through, for the test of this test.
set(rules
  "case +(hsp::)?(BuiltinCommand|Function|E3DCommand)::|a switch over the builtin rows: give the row its handler instead"
  "case +C::|a switch over the builtin rows: give the row its handler instead"
  "(BuiltinCommand|E3DCommand|hsp::Function)::[A-Z][A-Za-z0-9]* *[<>]|an order comparison of rows: a row's place may change"
  "[<>]=? *(hsp::)?(BuiltinCommand|E3DCommand|Function)::[A-Z][A-Za-z0-9]*|an order comparison of rows: a row's place may change")
if(NOT DEFINED FOLDERS)
  set(FOLDERS toolchain web studio hsp editor app)
endif()
set(broken FALSE)
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines)
    foreach(rule IN LISTS rules)
      string(FIND "${rule}" "|" bar REVERSE)
      string(SUBSTRING "${rule}" 0 ${bar} pattern)
      math(EXPR after "${bar} + 1")
      string(SUBSTRING "${rule}" ${after} -1 why)
      foreach(line IN LISTS lines)
        if(line MATCHES "${pattern}" AND NOT line MATCHES "Count_")
          message(NOTICE "${source}: ${line} (${why})")
          set(broken TRUE)
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "code above depends on a builtin row's number")
endif()
