# The panel's images, compiled in as the framework's binary resources under the names the code reads them
# by: BinaryData::temp_binary_data_0 to _3, in the order of KESTREL_IMAGES. The resource compiler names a
# resource after its file, so each image is copied under its resource name first; it also names its own
# byte arrays that way, so those are renamed afterwards to leave the names to the resources.
set(KESTREL_IMAGES knob_filmstrip.png power_off.png power_on.png panel_background.png)

set(kestrel_resource_dir "${CMAKE_CURRENT_BINARY_DIR}/resources")
set(kestrel_resource_code "${kestrel_resource_dir}/code")
file(MAKE_DIRECTORY "${kestrel_resource_code}")

set(kestrel_resource_copies)
set(kestrel_resource_list "")
foreach(image IN LISTS KESTREL_IMAGES)
    list(LENGTH kestrel_resource_copies index)
    set(copy "${kestrel_resource_dir}/temp_binary_data_${index}")
    configure_file("${CMAKE_CURRENT_SOURCE_DIR}/resources/${image}" "${copy}" COPYONLY)
    list(APPEND kestrel_resource_copies "${copy}")
    string(APPEND kestrel_resource_list "${copy}\n")
endforeach()
file(WRITE "${kestrel_resource_dir}/input_file_list" "${kestrel_resource_list}")

list(LENGTH KESTREL_IMAGES kestrel_image_count)
set(kestrel_resource_sources "${kestrel_resource_code}/BinaryData.h")
foreach(index RANGE 1 ${kestrel_image_count})
    list(APPEND kestrel_resource_sources "${kestrel_resource_code}/BinaryData${index}.cpp")
endforeach()

add_custom_command(OUTPUT ${kestrel_resource_sources}
    COMMAND juce::juceaide binarydata BinaryData BinaryData.h "${kestrel_resource_code}"
            "${kestrel_resource_dir}/input_file_list"
    COMMAND "${CMAKE_COMMAND}" -DRESOURCE_CODE_DIR=${kestrel_resource_code}
            -P "${CMAKE_CURRENT_LIST_DIR}/RenameResourceArrays.cmake"
    DEPENDS ${kestrel_resource_copies} "${kestrel_resource_dir}/input_file_list"
            "${CMAKE_CURRENT_LIST_DIR}/RenameResourceArrays.cmake"
    VERBATIM)

add_library(KestrelResources STATIC ${kestrel_resource_sources})
# Hidden like the rest of the plug-in's code, so that the libraries export only their formats' entry points.
set_target_properties(KestrelResources PROPERTIES POSITION_INDEPENDENT_CODE ON
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(KestrelResources INTERFACE "${kestrel_resource_code}")
target_link_libraries(Kestrel PRIVATE KestrelResources)
