# check_generated.cmake on small planted folders: it passes only when the
# generator writes exactly the checked-in files, and names each one that is off.
#
#   cmake -DCHECKER=<check_generated.cmake> -DSCRATCH=<folder> -P check_generated_test.cmake
cmake_minimum_required(VERSION 3.20)

set(failures "")
function(expect what)
  if(NOT (${ARGN}))
    set(failures "${failures}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
set(source "${SCRATCH}/source")
file(WRITE "${source}/a.txt" "same\n")
file(WRITE "${source}/b.txt" "line\n")
file(WRITE "${source}/c.txt" "only written\n")
file(WRITE "${source}/e.dat" "not compared\n")

# Runs the checker with a copy of the source folder as the generator.
function(check name reference)
  execute_process(COMMAND ${CMAKE_COMMAND} -DREFERENCE=${reference} -DPATTERN=*.txt -DOUT=${SCRATCH}/${name}
                          -P ${CHECKER} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(log "${out}${err}" PARENT_SCOPE)
endfunction()
set(copy ${CMAKE_COMMAND} -E copy_directory ${source} @OUT@)

# The same files pass, and the scratch folder is cleared.
file(COPY "${source}/" DESTINATION "${SCRATCH}/same")
check(same_out "${SCRATCH}/same" ${copy})
expect("identical folders pass (${rc}): ${log}" rc EQUAL 0)
expect("a passing check leaves no scratch folder" NOT EXISTS ${SCRATCH}/same_out)

# A byte more, a file the generator no longer writes and one never checked in
# are each named; files outside the pattern are not compared.
set(planted "${SCRATCH}/planted")
file(WRITE "${planted}/a.txt" "same\n")
file(WRITE "${planted}/b.txt" "line\n\n")
file(WRITE "${planted}/d.txt" "stale\n")
file(WRITE "${planted}/e.dat" "other\n")
check(planted_out "${planted}" ${copy})
expect("planted differences fail" NOT rc EQUAL 0)
foreach(line "differ: b.txt" "not written: d.txt" "not checked in: c.txt")
  string(FIND "${log}" "  ${line}\n" at)
  expect("the report lists \"${line}\": ${log}" at GREATER -1)
endforeach()
string(FIND "${log}" "a.txt" at)
expect("an equal file is not listed" at EQUAL -1)
string(FIND "${log}" "e.dat" at)
expect("a file outside the pattern is not listed" at EQUAL -1)
expect("a failing check keeps the generator's output" EXISTS ${SCRATCH}/planted_out/c.txt)

# An empty reference folder: everything written is new.
file(MAKE_DIRECTORY "${SCRATCH}/empty")
check(empty_out "${SCRATCH}/empty" ${copy})
string(FIND "${log}" "  not checked in: a.txt b.txt c.txt\n" at)
expect("an empty reference lists all written files: ${log}" at GREATER -1)

# A generator that fails fails the check, even when nothing differs.
check(failed_out "${SCRATCH}/empty" ${CMAKE_COMMAND} -E false)
string(FIND "${log}" "generator failed" at)
expect("a failing generator fails the check: ${log}" NOT rc EQUAL 0 AND at GREATER -1)

if(failures)
  message(FATAL_ERROR "check_generated.cmake:${failures}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
