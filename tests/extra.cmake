# Whole-process checks of the executable.
set(SP_EXE $<TARGET_FILE:strikepoint>)
add_test(NAME app.unknown_option_exits_2
  COMMAND sh -c "\"$1\" --bogus; test $? -eq 2" sh ${SP_EXE})
add_test(NAME app.missing_data_folder_exits_2
  COMMAND sh -c "\"$1\" --data /nonexistent/strikepoint-data; test $? -eq 2" sh ${SP_EXE})
add_test(NAME app.runs_a_scene_and_prints_the_summary
  COMMAND sh -c "\"$1\" --fast --frames 30 --save \"$2\" --data \"$3\" Enter | grep -E '^strikepoint: 30 frames, game time 0\\.500 s, real time [0-9.]+ s$'"
          sh ${SP_EXE} ${CMAKE_BINARY_DIR}/app-test-save ${SP_DATA_DIR})
# The process tests of app_tests run the executable.
add_dependencies(app_tests strikepoint)
