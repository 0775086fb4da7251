# Everything that goes into the bin folder, without tests and benchmarks.
add_custom_target(programs)

# add_room(NAME [QT] SOURCES file... [USES target...])
#
# A room is a static library that links only what it USES, so a wrong include fails to link.
# Includes are written from the project's root. QT runs moc and rcc on the room's files.
function(add_room name)
    cmake_parse_arguments(PARSE_ARGV 1 ROOM "QT" "" "SOURCES;USES")
    add_library(${name} STATIC ${ROOM_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ROOM_USES})
    if(ROOM_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
endfunction()

# add_loadable(NAME DIRECTORY folder SOURCES file... [USES target...])
#
# A library that is loaded by name at run time, built as DIRECTORY/NAME.so.
function(add_loadable name)
    cmake_parse_arguments(PARSE_ARGV 1 LOADABLE "" "DIRECTORY" "SOURCES;USES")
    add_library(${name} MODULE ${LOADABLE_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${LOADABLE_USES})
    target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL)
    if(NOT SANITIZERS)
        target_link_options(${name} PRIVATE LINKER:--no-undefined)
    endif()
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${LOADABLE_DIRECTORY})
    add_dependencies(programs ${name})
endfunction()

# vectorize(TARGET)
#
# For loops over pixels, which are plain C++ and which GCC turns into vector code only at -O3.
function(vectorize name)
    if(NOT SANITIZERS)
        target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O3>)
    endif()
endfunction()
