# cmake -DSOURCE_DIR=... -DTEST_BUILD_DIR=... -DWORK_DIR=... -P AssertionLogging.cmake
#
# The framework's assertions are logged (a string built and written to standard error, also on the audio
# thread) only in test builds: a shipped plug-in prints nothing. Configures the build that ships (nothing
# is compiled) and expands the framework's assertion macro with the compile command of one of the plug-in's
# sources, from that configuration and from the test build.

cmake_minimum_required(VERSION 3.22)

function(assertion_expansion compile_commands result)
    file(READ "${compile_commands}" commands)
    string(JSON count LENGTH "${commands}")
    math(EXPR last "${count} - 1")
    set(command "")

    foreach(index RANGE ${last})
        string(JSON file GET "${commands}" ${index} file)
        if(file MATCHES "/Source/PluginProcessor\\.cpp$")
            string(JSON command GET "${commands}" ${index} command)
            break()
        endif()
    endforeach()

    if(command STREQUAL "")
        message(FATAL_ERROR "${compile_commands} has no command for Source/PluginProcessor.cpp")
    endif()

    # The same compiler, options and definitions on a file of our own, preprocessed only.
    separate_arguments(arguments UNIX_COMMAND "${command}")
    set(probe_arguments)
    set(skip_next FALSE)
    foreach(argument IN LISTS arguments)
        if(skip_next)
            set(skip_next FALSE)
        elseif(argument STREQUAL "-o" OR argument STREQUAL "-c")
            set(skip_next TRUE)
        else()
            list(APPEND probe_arguments "${argument}")
        endif()
    endforeach()

    set(probe "${WORK_DIR}/probe.cpp")
    file(WRITE "${probe}" "#include <juce_core/juce_core.h>\nKESTREL_ASSERTION_EXPANDS_TO: jassertfalse;\n")
    execute_process(COMMAND ${probe_arguments} -E -P "${probe}"
                    OUTPUT_VARIABLE expanded ERROR_VARIABLE errors RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Could not preprocess with the command of ${compile_commands}:\n${errors}")
    endif()

    string(REGEX MATCH "KESTREL_ASSERTION_EXPANDS_TO:[^\n]*" line "${expanded}")
    set(${result} "${line}" PARENT_SCOPE)
endfunction()

set(release_dir "${WORK_DIR}/release")
file(REMOVE_RECURSE "${release_dir}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${release_dir}" -DCMAKE_BUILD_TYPE=Release
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Configuring the build that ships failed:\n${errors}")
endif()

assertion_expansion("${release_dir}/compile_commands.json" release)
assertion_expansion("${TEST_BUILD_DIR}/compile_commands.json" test)
message(STATUS "Build that ships: ${release}")
message(STATUS "Test build: ${test}")

if(release MATCHES "logAssertion")
    message(FATAL_ERROR "The build that ships logs the framework's assertions")
endif()
if(NOT test MATCHES "logAssertion")
    message(FATAL_ERROR "The test build does not log the framework's assertions")
endif()
