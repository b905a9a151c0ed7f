# Checks morsilo-walk's command line: its JSON lines and its exit statuses.
function(expect_walk)
  cmake_parse_arguments(W "" "STATUS;MATCH" "ARGS" ${ARGN})
  execute_process(COMMAND "${WALK}" ${W_ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL W_STATUS)
    message(FATAL_ERROR "morsilo-walk ${W_ARGS}: status ${status}, expected ${W_STATUS}\n${out}${err}")
  endif()
  if(W_MATCH AND NOT out MATCHES "${W_MATCH}")
    message(FATAL_ERROR "morsilo-walk ${W_ARGS}: output does not match ${W_MATCH}\n${out}")
  endif()
endfunction()

expect_walk(ARGS index STATUS 0
  MATCH "^\\{\"page\": \"index\", \"dispatched\": true, \"written\": true, \"steps\": 1, \"kind\": 0, \"object\": -1, \"mode\": 0, \"line\": 0, \"count\": 0, \"menu\": true, \"objects\": 0, \"current\": -1, \"snippet\": \"\"\\}\n$")
expect_walk(ARGS http://example.com/index.html STATUS 0
  MATCH "^\\{\"page\": \"index\", \"dispatched\": false, \"written\": null, \"steps\": 0, \"kind\": null, \"object\": null, \"mode\": null, \"line\": null, \"count\": null, \"menu\": false, \"objects\": 0, \"current\": 0, \"snippet\": \"\"\\}\n$")
expect_walk(ARGS add_character STATUS 0
  MATCH "\"line\": 23, \"count\": 8, .*\"snippet\": \"\\\\r\\\\n\\\\tpathbuf.0 = dir_cur\\+\\\\\"\\\\\\\\\\\\\\\\Jersey.sig\\\\\"\\\\r\\\\n")
expect_walk(ARGS --bogus STATUS 2)
expect_walk(ARGS --html-dir STATUS 2)
expect_walk(ARGS --html-dir /nonexistent-morsilo-folder index STATUS 2)
