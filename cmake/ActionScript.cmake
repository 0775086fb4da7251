# Compiles ActionScript 3 with Apache Royale, which scripts/setup installs from npm.
find_package(Java REQUIRED COMPONENTS Runtime)

file(REAL_PATH ${PROJECT_SOURCE_DIR}/node_modules/@apache-royale/royale-js ROYALE_PACKAGE)
if(NOT EXISTS ${ROYALE_PACKAGE})
    message(FATAL_ERROR "The ActionScript compiler is missing; scripts/setup installs it.")
endif()
set(ROYALE_HOME ${ROYALE_PACKAGE}/royale-asjs)
set(ROYALE_TYPES ${ROYALE_PACKAGE}/royale-typedefs/airglobal/src/main)
set(ACTIONSCRIPT_DIR ${PROJECT_BINARY_DIR}/actionscript)

# The tools end before the optimising compiler of the Java runtime would pay for itself.
set(ROYALE_JAVA ${Java_JAVA_EXECUTABLE} -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -Dfile.encoding=UTF-8)
set(ROYALE_COMPILER ${ROYALE_JAVA} -Droyalelib=${ROYALE_HOME}/frameworks -jar)

# Without a configuration of our own the tools look for the libraries of a whole framework.
set(ROYALE_CONFIG ${ACTIONSCRIPT_DIR}/config.xml)
file(CONFIGURE OUTPUT ${ROYALE_CONFIG} CONTENT "<royale-config/>\n")

# The declarations of the Flash runtime's classes. The package's own library of them does not load,
# so it is made anew from their documentation.
set(PLAYERGLOBAL ${ACTIONSCRIPT_DIR}/playerglobal.swc)
add_custom_command(
    OUTPUT ${PLAYERGLOBAL}
    COMMAND ${ROYALE_JAVA} -jar ${ROYALE_HOME}/js/lib/compiler-playerglobalc.jar
        -asdoc-root=${ROYALE_TYPES}/playerglobal -as-root=${ACTIONSCRIPT_DIR}/declarations -air=false
    COMMAND ${ROYALE_COMPILER} ${ROYALE_HOME}/lib/compc.jar -load-config=${ROYALE_CONFIG} -warnings=false
        -source-path declarations ${ROYALE_TYPES}/royale -include-sources declarations ${ROYALE_TYPES}/royale
        -output ${PLAYERGLOBAL} > /dev/null
    WORKING_DIRECTORY ${ACTIONSCRIPT_DIR}
    COMMENT "Declaring the Flash runtime's classes"
    VERBATIM
)
add_custom_target(playerglobal DEPENDS ${PLAYERGLOBAL})

# add_movie(NAME OUTPUT file.swf MAIN file.as [SOURCES file...] [FLAGS flag...])
#
# An uncompressed movie of version 10 whose timeline is the class in MAIN; SOURCES are the other files
# that it uses. Packages start at the current source folder. The stage has 550 x 400 pixels and 12 frames
# a second unless FLAGS, which go to the compiler, or the class's [SWF] metadata say otherwise.
function(add_movie name)
    cmake_parse_arguments(PARSE_ARGV 1 MOVIE "" "OUTPUT;MAIN" "SOURCES;FLAGS")
    cmake_path(GET MOVIE_OUTPUT PARENT_PATH folder)
    add_custom_command(
        OUTPUT ${MOVIE_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${ROYALE_COMPILER} ${ROYALE_HOME}/lib/mxmlc.jar -load-config=${ROYALE_CONFIG}
            -external-library-path=${PLAYERGLOBAL} -source-path=${CMAKE_CURRENT_SOURCE_DIR}
            -swf-version=10 -compress=false -debug=false -default-size 550 400 -default-frame-rate=12
            ${MOVIE_FLAGS} -output=${MOVIE_OUTPUT} -- ${MOVIE_MAIN} > /dev/null
        DEPENDS playerglobal ${PLAYERGLOBAL} ${MOVIE_MAIN} ${MOVIE_SOURCES}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        COMMENT "Compiling the movie ${name}"
        VERBATIM
    )
    add_custom_target(${name} ALL DEPENDS ${MOVIE_OUTPUT})
endfunction()
