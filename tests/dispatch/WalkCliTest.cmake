# Checks morsilo-walk's command line: its JSON lines, its messages and its exit statuses.
# SCRATCH is a folder for the work files of the checks.
cmake_policy(VERSION 3.25)

function(count_lines text result)
  string(REGEX MATCHALL "\n" ends "${text}")
  list(LENGTH ends count)
  set(${result} ${count} PARENT_SCOPE)
endfunction()

# STATUS: the exit status; MATCH, ERR_MATCH: what the output and the messages hold;
# LINES, ERR_LINES: how many lines each has.
function(expect_walk)
  cmake_parse_arguments(W "" "STATUS;MATCH;ERR_MATCH;LINES;ERR_LINES" "ARGS" ${ARGN})
  execute_process(COMMAND "${WALK}" ${W_ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL W_STATUS)
    message(FATAL_ERROR "morsilo-walk ${W_ARGS}: status ${status}, expected ${W_STATUS}\n${out}${err}")
  endif()
  if(W_MATCH AND NOT out MATCHES "${W_MATCH}")
    message(FATAL_ERROR "morsilo-walk ${W_ARGS}: output does not match ${W_MATCH}\n${out}")
  endif()
  if(W_ERR_MATCH AND NOT err MATCHES "${W_ERR_MATCH}")
    message(FATAL_ERROR "morsilo-walk ${W_ARGS}: messages do not match ${W_ERR_MATCH}\n${err}")
  endif()
  foreach(stream out err)
    if(stream STREQUAL "out")
      set(expected "${W_LINES}")
    else()
      set(expected "${W_ERR_LINES}")
    endif()
    if(NOT expected STREQUAL "")
      count_lines("${${stream}}" count)
      if(NOT count EQUAL expected)
        message(FATAL_ERROR "morsilo-walk ${W_ARGS}: ${count} lines on std${stream}, expected ${expected}\n${out}${err}")
      endif()
    endif()
  endforeach()
endfunction()

function(expect_same_file a b)
  file(SHA256 "${a}" hashA)
  file(SHA256 "${b}" hashB)
  if(NOT hashA STREQUAL hashB)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

expect_walk(ARGS index STATUS 0
  MATCH "^\\{\"page\": \"index\", \"dispatched\": true, \"written\": true, \"steps\": 1, \"kind\": 0, \"object\": -1, \"mode\": 0, \"line\": 0, \"count\": 0, \"menu\": true, \"objects\": 0, \"current\": -1, \"snippet\": \"\"\\}\n$")
expect_walk(ARGS http://example.com/index.html STATUS 0
  MATCH "^\\{\"page\": \"index\", \"dispatched\": false, \"written\": null, \"steps\": 0, \"kind\": null, \"object\": null, \"mode\": null, \"line\": null, \"count\": null, \"menu\": false, \"objects\": 0, \"current\": 0, \"snippet\": \"\"\\}\n$")
expect_walk(ARGS add_character STATUS 0
  MATCH "\"line\": 23, \"count\": 8, .*\"snippet\": \"\\\\r\\\\n\\\\tpathbuf.0 = dir_cur\\+\\\\\"\\\\\\\\\\\\\\\\Jersey.sig\\\\\"\\\\r\\\\n")
expect_walk(ARGS --script index template STATUS 0
  MATCH "^\\{\"page\": \"index\", .*\"snippet\": \"\", \"script\": \"\"\\}\n\\{\"page\": \"template\", .*\"script\": \"#include \\\\\"e3dhsp3.as\\\\\"\\\\n\\\\n#module\\\\n")
expect_walk(ARGS --bogus STATUS 2)
expect_walk(ARGS --html-dir STATUS 2)
expect_walk(ARGS --html-dir /nonexistent-morsilo-folder index STATUS 2)

# Work files: --save writes the walk's steps, --open starts from them.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(restored "^\\{\"page\": \"\", \"dispatched\": false, \"written\": null, \"steps\": 4, \"kind\": 2, \"object\": 0, \"mode\": 0, \"line\": 23, \"count\": 8, \"menu\": false, \"objects\": 1, \"current\": 0, \"snippet\": \"\\\\r\\\\n\\\\tpathbuf")
expect_walk(ARGS --save "${SCRATCH}/half.mrsd" index template index add_character STATUS 0 LINES 4)
expect_walk(ARGS --open "${SCRATCH}/half.mrsd" STATUS 0 LINES 1 MATCH "${restored}[^\n]*\n$")
expect_walk(ARGS --open=${SCRATCH}/half.mrsd disp_character index STATUS 0 LINES 3
  MATCH "${restored}[^\n]*\n\\{\"page\": \"disp_character\", \"dispatched\": true, \"written\": true, \"steps\": 5, [^\n]*\n\\{\"page\": \"index\", [^\n]*\"steps\": 6, ")

# A walk saved half-way and continued saves what the whole walk saves.
set(rest disp_character index addition0 animation_character0 pose_character0)
expect_walk(ARGS --open "${SCRATCH}/half.mrsd" --save "${SCRATCH}/continued.mrsd" ${rest} STATUS 0 LINES 6)
expect_walk(ARGS --save "${SCRATCH}/whole.mrsd" index template index add_character ${rest} STATUS 0 LINES 9)
expect_same_file("${SCRATCH}/continued.mrsd" "${SCRATCH}/whole.mrsd")

# The script saved is the file's bytes as they are; an opened file's script is kept when no
# other is named.
file(WRITE "${SCRATCH}/game.hsp" "#include \"e3dhsp3.as\"\n\tmes \"こんにちは\"\n")
expect_walk(ARGS --save "${SCRATCH}/scripted.mrsd" --script-file "${SCRATCH}/game.hsp" index template STATUS 0)
# Work files hold zero bytes, which CMake's strings cannot: compared as hexadecimal.
file(READ "${SCRATCH}/scripted.mrsd" saved HEX)
file(READ "${SCRATCH}/game.hsp" script HEX)
string(FIND "${saved}" "${script}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the saved work file does not hold the script")
endif()
expect_walk(ARGS --open "${SCRATCH}/scripted.mrsd" --save "${SCRATCH}/again.mrsd" STATUS 0 LINES 1)
expect_same_file("${SCRATCH}/scripted.mrsd" "${SCRATCH}/again.mrsd")

# A file that cannot be read: status 2, one line of message and no JSON line.
expect_walk(ARGS --open "${SCRATCH}/missing.mrsd" index STATUS 2 LINES 0 ERR_LINES 1
  ERR_MATCH "ファイルを読み込めません: .*missing.mrsd（ファイルが見つかりません）")
expect_walk(ARGS --open "${SCRATCH}/game.hsp" index STATUS 2 LINES 0 ERR_LINES 1
  ERR_MATCH "MorsiloStudio の作業ファイルではありません: .*game.hsp")
file(WRITE "${SCRATCH}/cut.mrsd" "MRSD")
expect_walk(ARGS --open "${SCRATCH}/cut.mrsd" STATUS 2 LINES 0 ERR_LINES 1 ERR_MATCH "ファイルが途中で切れています")
expect_walk(ARGS --open "${SCRATCH}" STATUS 2 LINES 0 ERR_LINES 1)
expect_walk(ARGS --open STATUS 2 LINES 0)
expect_walk(ARGS --save STATUS 2 LINES 0)

# The script to save must be readable UTF-8, and it is no use without --save.
expect_walk(ARGS --save "${SCRATCH}/x.mrsd" --script-file "${SCRATCH}/missing.hsp" index STATUS 2 LINES 0 ERR_LINES 1)
# "mes あ" in Shift_JIS.
string(ASCII 130 160 sjis)
file(WRITE "${SCRATCH}/sjis.hsp" "mes ${sjis}")
expect_walk(ARGS --save "${SCRATCH}/x.mrsd" --script-file "${SCRATCH}/sjis.hsp" index STATUS 2 LINES 0 ERR_LINES 1)
expect_walk(ARGS --script-file "${SCRATCH}/game.hsp" index STATUS 2 LINES 0)
if(EXISTS "${SCRATCH}/x.mrsd")
  message(FATAL_ERROR "a refused walk saved a work file")
endif()

# A save that fails says so after the walk, with status 2, and leaves what was there.
expect_walk(ARGS --save "${SCRATCH}/no-such-folder/x.mrsd" index STATUS 2 LINES 1 ERR_LINES 1
  ERR_MATCH "ファイルを保存できません: ")
file(MAKE_DIRECTORY "${SCRATCH}/taken.mrsd")
expect_walk(ARGS --save "${SCRATCH}/taken.mrsd" index STATUS 2 LINES 1 ERR_LINES 1)
if(NOT IS_DIRECTORY "${SCRATCH}/taken.mrsd")
  message(FATAL_ERROR "a failed save replaced what was there")
endif()

# The walk opens work files through the studio core, as the studio opens them: the page of the
# last step is written into the HTML folder, and a work file without steps opens on the home
# page (the studio's first page), whose step a save then keeps.
file(MAKE_DIRECTORY "${SCRATCH}/pages")
expect_walk(ARGS --html-dir "${SCRATCH}/pages" --open "${SCRATCH}/half.mrsd" STATUS 0 LINES 1)
if(NOT EXISTS "${SCRATCH}/pages/add_character.html")
  message(FATAL_ERROR "opening a work file did not write the page of its last step")
endif()
execute_process(COMMAND "${WALK}" --save "${SCRATCH}/stepless.mrsd" INPUT_FILE /dev/null RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a walk of no pages could not be saved")
endif()
set(home "\"steps\": 1, \"kind\": 0, \"object\": -1, \"mode\": 0, \"line\": 0, \"count\": 0, \"menu\": true")
expect_walk(ARGS --open "${SCRATCH}/stepless.mrsd" --save "${SCRATCH}/stepless-again.mrsd" STATUS 0 LINES 1
  MATCH "^\\{\"page\": \"\", \"dispatched\": false, \"written\": null, ${home}, ")
expect_walk(ARGS --open "${SCRATCH}/stepless-again.mrsd" STATUS 0 LINES 1 MATCH "^[^\n]*${home}, ")

# The script is what the studio's editor holds: up to 1,048,575 UTF-16 units, and not one more.
string(REPEAT "a" 1048575 longest)
file(WRITE "${SCRATCH}/longest.hsp" "${longest}")
expect_walk(ARGS --save "${SCRATCH}/longest.mrsd" --script-file "${SCRATCH}/longest.hsp" index STATUS 0 LINES 1)
expect_walk(ARGS --open "${SCRATCH}/longest.mrsd" STATUS 0 LINES 1)
file(APPEND "${SCRATCH}/longest.hsp" "a")
expect_walk(ARGS --save "${SCRATCH}/too-long.mrsd" --script-file "${SCRATCH}/longest.hsp" index STATUS 2 LINES 0
  ERR_LINES 1 ERR_MATCH "longer than the studio takes")
if(EXISTS "${SCRATCH}/too-long.mrsd")
  message(FATAL_ERROR "a script too long for the studio was saved")
endif()
