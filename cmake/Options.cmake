# The language, the warnings and the sanitizers, alike for every room.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Rooms are linked into loadable libraries too, which export only what they mark.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)
endif()

# A designated initializer may leave members at their defaults; that is what it is for.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

set(SANITIZERS "" CACHE STRING "The value of -fsanitize, such as address,undefined or thread")
if(SANITIZERS)
    add_compile_options(-fsanitize=${SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${SANITIZERS})
endif()

option(FUZZING "Instrument everything for libFuzzer" OFF)
if(FUZZING)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The folder that users get; it works wherever it is copied.
set(ORVEX_DIR ${PROJECT_BINARY_DIR}/bin)
set(TALVIN_DIR ${ORVEX_DIR}/Talvin)
