# Whole-process checks of the executable.
set(SP_EXE $<TARGET_FILE:strikepoint>)
add_test(NAME app.unknown_option_exits_2
  COMMAND sh -c "\"$1\" --bogus; test $? -eq 2" sh ${SP_EXE})
add_test(NAME app.missing_data_folder_exits_2
  COMMAND sh -c "\"$1\" --data /nonexistent/strikepoint-data; test $? -eq 2" sh ${SP_EXE})
# A folder that is there but holds no game data ends as a missing one does, and says which.
add_test(NAME app.not_a_game_data_folder_exits_2_and_says_so
  COMMAND sh -c "out=$(\"$1\" --fast --data=\"$2\" 2>&1); code=$?; echo \"$out\"; test $code -eq 2 &&
                 echo \"$out\" | grep -qxF \"strikepoint: '$2' is not a game data folder (it has no scenes and tables folders)\""
          sh ${SP_EXE} ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME app.version_prints_one_line_and_exits_0
  COMMAND sh -c "\"$1\" --version | grep -Eqx 'strikepoint [0-9]+\\.[0-9]+\\.[0-9]+'" sh ${SP_EXE})
add_test(NAME app.runs_a_scene_and_prints_the_summary
  COMMAND sh -c "\"$1\" --fast --frames 30 --save \"$2\" --data \"$3\" Enter | grep -E '^strikepoint: 30 frames, game time 0\\.500 s, real time [0-9.]+ s$'"
          sh ${SP_EXE} ${CMAKE_BINARY_DIR}/app-test-save ${SP_DATA_DIR})
# The main job reports each start-up step and loading step once (no log line repeats them).
add_test(NAME app.prints_each_start_up_step_once
  COMMAND sh -c "out=$(\"$1\" --fast --save \"$2\" --data \"$3\" 2>&1) || exit 1
                 echo \"$out\" | grep -q '^start-up: init ' || exit 1
                 echo \"$out\" | grep -Eq 'init: |loading [0-9]+%' && exit 1
                 test -z \"$(echo \"$out\" | grep -E '^start-up: (init|loading [0-9])' | sort | uniq -d)\""
          sh ${SP_EXE} ${CMAKE_BINARY_DIR}/app-steps-save ${SP_DATA_DIR})

# The layering of the sources, and the check itself on planted includes.
find_program(SP_PYTHON3 python3 HINTS /usr/bin)
if(SP_PYTHON3)
  add_test(NAME layers.sources_include_only_lower_layers
    COMMAND ${SP_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/check-layers ${CMAKE_SOURCE_DIR})
  add_test(NAME layers.check_reports_planted_includes
    COMMAND ${SP_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/scripts/check_layers_test.py ${CMAKE_SOURCE_DIR})
else()
  message(STATUS "python3 not found: layering tests skipped")
endif()

# Each data generator, run into a scratch folder, writes exactly the checked-in files.
set(sp_check_generated ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_generated.cmake)
function(sp_generated_test name folder pattern)
  add_test(NAME generated.${name}_match_their_generator
    COMMAND ${CMAKE_COMMAND} -DREFERENCE=${CMAKE_SOURCE_DIR}/data/${folder} -DPATTERN=${pattern}
            -DOUT=${CMAKE_BINARY_DIR}/generated-check/${name} -P ${sp_check_generated} ${ARGN})
endfunction()
# The scenes' generator writes the battle scenes PlayScene_<n> and the endless
# PlayScene_Base only (the others, PlayScene_Canvas among them, are kept by hand).
foreach(gen tables:*.csv trees:*.json scenes:PlayScene_[0-9B]*.json)
  string(REPLACE ":" ";" gen ${gen})
  list(GET gen 0 folder)
  list(GET gen 1 pattern)
  if(SP_PYTHON3)
    sp_generated_test(${folder} ${folder} "${pattern}" ${SP_PYTHON3} -B ${CMAKE_SOURCE_DIR}/tools/gen_${folder}.py @OUT@)
  else()
    add_test(NAME generated.${folder}_match_their_generator COMMAND ${CMAKE_COMMAND} -E echo "python3 not found")
    set_tests_properties(generated.${folder}_match_their_generator PROPERTIES SKIP_REGULAR_EXPRESSION "python3 not found")
  endif()
endforeach()
if(SP_PYTHON3)
  sp_generated_test(icons assets/Quib/AddressableRes/Icon "*.png" ${SP_PYTHON3} -B ${CMAKE_SOURCE_DIR}/tools/gen_icons.py @OUT@)
  sp_generated_test(kill_pictures assets/battleUI "*.png" ${SP_PYTHON3} -B ${CMAKE_SOURCE_DIR}/tools/gen_kill_pictures.py @OUT@)
  # Every name the content and the code look up exists; a planted broken name of each kind is reported.
  add_test(NAME data.every_name_looked_up_exists
    COMMAND ${SP_PYTHON3} -B ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_data_test.py ${CMAKE_SOURCE_DIR} shipped)
  add_test(NAME data.check_reports_planted_broken_names
    COMMAND ${SP_PYTHON3} -B ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_data_test.py ${CMAKE_SOURCE_DIR} planted)
endif()
sp_generated_test(guide_steps assets/Config/Dict "*.bytes" $<TARGET_FILE:pack_guide_steps>
                  ${CMAKE_SOURCE_DIR}/data/assets/Config/Dict/GuideStepInfo.json @OUT@/GuideStepInfo.bytes)
# The names the code looks up, as the data check reads them, are the code's own.
add_test(NAME generated.lookup_names_match_their_generator
  COMMAND ${CMAKE_COMMAND} -DREFERENCE=${CMAKE_SOURCE_DIR}/tools -DPATTERN=lookup_names.json
          -DOUT=${CMAKE_BINARY_DIR}/generated-check/lookup_names -P ${sp_check_generated}
          $<TARGET_FILE:lookup_names> @OUT@/lookup_names.json)
add_test(NAME generated.check_names_each_file_that_is_off
  COMMAND ${CMAKE_COMMAND} -DCHECKER=${sp_check_generated} -DSCRATCH=${CMAKE_BINARY_DIR}/generated-check/planted
          -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_generated_test.cmake)

# The process tests of app_tests run the executable.
add_dependencies(app_tests strikepoint local_server)
# The HTTP tests run a local server of their own.
target_link_libraries(engine_tests PRIVATE PkgConfig::SP_HTTPLIB)

# The debug overlays and the camera tuning panel compiled as a release build compiles them.
add_executable(release_build_tests ${CMAKE_SOURCE_DIR}/framework/ui/debug_overlays.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/release_build/debug_overlays_release_test.cpp
  ${CMAKE_SOURCE_DIR}/combat/camera/debug_ui_manager.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/release_build/camera_tuning_release_test.cpp)
target_link_libraries(release_build_tests PRIVATE engine sp_testsupport GTest::gtest)
target_include_directories(release_build_tests PRIVATE ${CMAKE_SOURCE_DIR})
sp_target_defaults(release_build_tests)
gtest_discover_tests(release_build_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS release_build)

# Tests of the game's servers run the local server (tools/local_server).
target_link_libraries(sp_testsupport PUBLIC PkgConfig::SP_HTTPLIB)
add_dependencies(meta_tests local_server)
add_dependencies(screens_lobby_tests local_server)
# A new profile's `--play 1`: the tutorial's steps into the first battle are answered and level 1
# is won; with the shipped switches and with the tutorial switch (isGuide) on.
add_test(NAME app.play_1_from_a_new_profile_passes_the_tutorial_and_wins
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scripts/play_level_one_test.sh ${SP_EXE} ${CMAKE_BINARY_DIR}/app-play ${SP_DATA_DIR})
add_test(NAME app.play_1_with_the_tutorial_switch_on_passes_the_tutorial_and_wins
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scripts/play_level_one_test.sh ${SP_EXE} ${CMAKE_BINARY_DIR}/app-play-guide
          ${SP_DATA_DIR} guide)
# The main job and the next level log no warning and no error.
add_test(NAME app.main_job_and_level_2_log_no_warning_or_error
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scripts/clean_run_test.sh ${SP_EXE} ${CMAKE_BINARY_DIR}/app-clean-run ${SP_DATA_DIR}
          $<TARGET_FILE:local_server>)

# The whole campaign is won on one save and logs no warning or error. About a
# minute in a release build, far longer under the sanitizers: release only.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_test(NAME app.the_whole_campaign_is_won_on_one_save
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scripts/campaign_test.sh ${SP_EXE} ${CMAKE_BINARY_DIR}/app-campaign ${SP_DATA_DIR}
            $<TARGET_FILE:local_server>)
  set_tests_properties(app.the_whole_campaign_is_won_on_one_save PROPERTIES TIMEOUT 600 COST 2000 LABELS app)
endif()

# The scripts' start of the local server says so and ends when the server cannot start.
add_test(NAME scripts.local_server_start_fails_with_a_reason
  COMMAND sh -c ". \"$1\"; out=$(start_local_server /nonexistent/local_server \"$2\" 2>&1); code=$?
                 echo \"$out\"; test $code -eq 1 && test \"$out\" = 'the local server /nonexistent/local_server did not start'"
          sh ${CMAKE_SOURCE_DIR}/scripts/lib/local-server.sh ${SP_DATA_DIR})

# The installed program (cmake --install into a scratch prefix) runs without the source tree.
add_test(NAME app.installed_program_plays_level_1_from_another_folder
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scripts/installed_program_test.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_BINARY_DIR}/app-installed)
set_tests_properties(app.installed_program_plays_level_1_from_another_folder PROPERTIES TIMEOUT 600)

# The tests above are labelled by the part of their name before the first dot
# (app, layers, generated), like the folders' test programs.
get_property(sp_extra_tests DIRECTORY PROPERTY TESTS)
foreach(t IN LISTS sp_extra_tests)
  string(REGEX REPLACE "\\..*" "" sp_label "${t}")
  set_property(TEST ${t} APPEND PROPERTY LABELS ${sp_label})
endforeach()
