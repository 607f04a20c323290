# Runs a data generator into a scratch folder and fails, listing them, when the
# files it writes differ from the checked-in ones:
#
#   cmake -DREFERENCE=<checked-in folder> -DPATTERN=<file glob> -DOUT=<scratch folder>
#         -P check_generated.cmake <generator> [args...]
#
# "@OUT@" in the generator's arguments stands for the scratch folder. Only the
# files matching PATTERN are compared, byte for byte, in both folders.
cmake_minimum_required(VERSION 3.20)

foreach(var REFERENCE PATTERN OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_generated: -D${var}=... is missing")
  endif()
endforeach()

# The generator's command follows the script's path.
set(cmd)
set(seen "")  # "-P" once the option is read, "script" once its path is
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  set(arg "${CMAKE_ARGV${i}}")
  if(seen STREQUAL "script")
    string(REPLACE "@OUT@" "${OUT}" arg "${arg}")
    list(APPEND cmd "${arg}")
  elseif(seen STREQUAL "-P")
    set(seen "script")
  elseif(arg STREQUAL "-P")
    set(seen "-P")
  endif()
endforeach()
if(NOT cmd)
  message(FATAL_ERROR "check_generated: no generator command given")
endif()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND ${cmd} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generator failed (${rc}): ${cmd}\n${out}${err}")
endif()

file(GLOB written RELATIVE "${OUT}" "${OUT}/${PATTERN}")
file(GLOB checked_in RELATIVE "${REFERENCE}" "${REFERENCE}/${PATTERN}")
list(SORT written)
list(SORT checked_in)
set(differ)
set(not_written)
foreach(f IN LISTS checked_in)
  if(NOT f IN_LIST written)
    list(APPEND not_written "${f}")
    continue()
  endif()
  file(SHA256 "${OUT}/${f}" generated_sum)
  file(SHA256 "${REFERENCE}/${f}" checked_in_sum)
  if(NOT generated_sum STREQUAL checked_in_sum)
    list(APPEND differ "${f}")
  endif()
endforeach()
set(not_checked_in ${written})
if(checked_in)
  list(REMOVE_ITEM not_checked_in ${checked_in})
endif()

if(differ OR not_written OR not_checked_in)
  set(report "the generator and ${REFERENCE} disagree:")
  foreach(kind differ not_written not_checked_in)
    if(${kind})
      string(REPLACE "_" " " title "${kind}")
      list(JOIN ${kind} " " names)
      string(APPEND report "\n  ${title}: ${names}")
    endif()
  endforeach()
  string(APPEND report "\nits output is kept in ${OUT} (diff -r ${OUT} ${REFERENCE}); "
                       "bring the generator in step with the checked-in files")
  message(FATAL_ERROR "${report}")
endif()
list(LENGTH written n)
message(STATUS "${n} generated files match ${REFERENCE}")
file(REMOVE_RECURSE "${OUT}")
