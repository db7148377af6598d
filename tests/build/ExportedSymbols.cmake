# cmake -DLIBRARY=... -DENTRY_POINTS=a,b -P ExportedSymbols.cmake
#
# A plug-in library exports its format's entry points and nothing of its own besides: anything else that
# it exports can clash with what a host or another plug-in loads (and LV2 checkers fail it). The C++
# standard library's template code and type information are weak or unique symbols, declared visible by
# the standard library's headers, which the dynamic linker merges: those may stay.

cmake_minimum_required(VERSION 3.22)

string(REPLACE "," ";" entry_points "${ENTRY_POINTS}")

execute_process(COMMAND nm -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "nm could not read ${LIBRARY}:\n${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(found_entry_points)
set(unexpected)

foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.+)$")
        continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")

    if(name IN_LIST entry_points AND type STREQUAL "T")
        list(APPEND found_entry_points "${name}")
    # Mangled names in namespace std: functions, their local statics, type information and vtables.
    elseif(type MATCHES "^[WVu]$" AND name MATCHES "^_Z(T[ISV])?(Z?NK?)?St")
        continue()
    else()
        list(APPEND unexpected "${type} ${name}")
    endif()
endforeach()

list(SORT found_entry_points)
set(expected ${entry_points})
list(SORT expected)
if(NOT found_entry_points STREQUAL expected)
    message(SEND_ERROR "${LIBRARY} exports the entry points '${found_entry_points}', expected '${expected}'")
endif()

if(unexpected)
    list(JOIN unexpected "\n  " unexpected_lines)
    message(SEND_ERROR "${LIBRARY} exports more than its entry points:\n  ${unexpected_lines}")
endif()
