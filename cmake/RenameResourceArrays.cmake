# Renames the resource compiler's byte arrays (it calls them temp_binary_data_N) so that the resources
# themselves can carry those names. Run with -DRESOURCE_CODE_DIR=<folder of the generated sources>.
file(GLOB generated "${RESOURCE_CODE_DIR}/BinaryData*.cpp")
foreach(source IN LISTS generated)
    file(READ "${source}" text)
    string(REPLACE "static const unsigned char temp_binary_data_" "static const unsigned char resource_bytes_"
                   text "${text}")
    string(REPLACE "(const char*) temp_binary_data_" "(const char*) resource_bytes_" text "${text}")
    file(WRITE "${source}" "${text}")
endforeach()
