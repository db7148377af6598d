# Corrects the plug-in description (dsp.ttl) that the framework's LV2 helper writes into the bundle:
#   - a discrete parameter's scale points carry its plain values (the helper writes normalised ones, so a
#     host that sets Mode by its labels would get 0, 0.5 and 1 on a 0 to 2 range);
#   - defaults, minima, maxima and scale-point values are decimals, as their float type says (the helper
#     writes whole numbers as integers);
#   - the plug-in names its class and its licence, and the maintainer's e-mail is a mailto: URI.
# Runs after the helper, each time it has written the files; running it twice changes nothing.
#
# Arguments: -DBUNDLE=<the .lv2 folder> -DPLUGIN_CLASS=<class in the lv2: prefix> -DLICENSE_URI=<URI>
cmake_minimum_required(VERSION 3.22)

foreach(argument IN ITEMS BUNDLE PLUGIN_CLASS LICENSE_URI)
    if(NOT ${argument})
        message(FATAL_ERROR "CorrectLv2Description: ${argument} is not set")
    endif()
endforeach()

set(description_file "${BUNDLE}/dsp.ttl")
file(READ "${description_file}" description)

# The i-th of a parameter's n scale points is the i-th of its n steps from minimum to maximum.
function(plain_scale_points block out_var)
    string(REGEX MATCH "lv2:minimum (-?[0-9]+)(\\.0*)?[ \t\n;]" matched "${block}")
    set(minimum "${CMAKE_MATCH_1}")
    string(REGEX MATCH "lv2:maximum (-?[0-9]+)(\\.0*)?[ \t\n;]" matched "${block}")
    set(maximum "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "rdf:value [^ \t\n;]+" points "${block}")
    list(LENGTH points count)

    if(minimum STREQUAL "" OR maximum STREQUAL "" OR count LESS 2)
        message(FATAL_ERROR "CorrectLv2Description: a discrete parameter without a whole-number range:\n${block}")
    endif()

    math(EXPR span "${maximum} - ${minimum}")
    math(EXPR steps "${count} - 1")
    math(EXPR remainder "${span} % ${steps}")

    if(NOT remainder EQUAL 0)
        message(FATAL_ERROR "CorrectLv2Description: ${count} scale points do not divide the range:\n${block}")
    endif()

    set(result "")
    set(rest "${block}")

    foreach(index RANGE ${steps})
        string(FIND "${rest}" "rdf:value " at)
        string(LENGTH "rdf:value " keyword_length)
        math(EXPR value_start "${at} + ${keyword_length}")
        string(SUBSTRING "${rest}" 0 ${value_start} before)
        string(SUBSTRING "${rest}" ${value_start} -1 rest)
        string(REGEX REPLACE "^[^ \t\n;]+" "" rest "${rest}")
        math(EXPR value "${minimum} + ${index} * ${span} / ${steps}")
        string(APPEND result "${before}${value}.0")
    endforeach()

    set(${out_var} "${result}${rest}" PARENT_SCOPE)
endfunction()

# Parameter descriptions are blocks separated by blank lines; the other blocks pass unchanged.
set(corrected "")
set(rest "${description}")

while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n\n" end)

    if(end EQUAL -1)
        set(block "${rest}")
        set(rest "")
    else()
        math(EXPR end "${end} + 2")
        string(SUBSTRING "${rest}" 0 ${end} block)
        string(SUBSTRING "${rest}" ${end} -1 rest)
    endif()

    if(block MATCHES "a lv2:Parameter" AND block MATCHES "lv2:scalePoint")
        plain_scale_points("${block}" block)
    endif()

    string(APPEND corrected "${block}")
endwhile()

set(description "${corrected}")

string(REGEX REPLACE "(lv2:default|lv2:minimum|lv2:maximum|rdf:value) (-?[0-9]+)([ \t\n;])" "\\1 \\2.0\\3"
                     description "${description}")
string(REPLACE "\t ;\n" " ;\n" description "${description}")

if(NOT description MATCHES "doap:license")
    string(FIND "${description}" "\ta lv2:Plugin ;\n" at)

    if(at EQUAL -1)
        message(FATAL_ERROR "CorrectLv2Description: no plug-in class line in ${description_file}")
    endif()

    string(REPLACE "\ta lv2:Plugin ;\n"
                   "\ta lv2:Plugin , ${PLUGIN_CLASS} , doap:Project ;\n\tdoap:license <${LICENSE_URI}> ;\n"
                   description "${description}")
endif()

string(REGEX REPLACE "foaf:mbox <([^:>]+@[^:>]+)>" "foaf:mbox <mailto:\\1>" description "${description}")

if(description MATCHES "foaf:(homepage|mbox) <>")
    message(FATAL_ERROR "CorrectLv2Description: the maintainer has no homepage or e-mail "
                        "(COMPANY_WEBSITE and COMPANY_EMAIL of juce_add_plugin)")
endif()

file(WRITE "${description_file}" "${description}")
