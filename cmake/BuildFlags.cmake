# Every target links tolvar_build_flags: one place for the warnings and the Qt strictness macros.
# The Qt macros are plain preprocessor definitions, harmless for targets that include no Qt header.
add_library(tolvar_build_flags INTERFACE)
target_compile_options(tolvar_build_flags INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
    target_compile_options(tolvar_build_flags INTERFACE -Werror)
endif()
option(TOLVAR_WERROR "Treat warnings as errors" OFF)
if(TOLVAR_WERROR)
    target_compile_options(tolvar_build_flags INTERFACE -Werror)
endif()
target_compile_definitions(tolvar_build_flags INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# Debian's hardening: a stack guard, relocations made read-only and bound at load, and the
# checked forms of the C library's functions, which need the optimizer.
target_compile_options(tolvar_build_flags INTERFACE -fstack-protector-strong)
target_compile_definitions(tolvar_build_flags INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
target_link_options(tolvar_build_flags INTERFACE -Wl,-z,relro -Wl,-z,now)

# gcc 12 at -O2 and above warns inside the standard library's std::string of an overlap in
# appends that cannot happen (its bug 105329) and of strings set by default member initializers
# in designated initializers as uninitialized; the optimized builds would stop on them. The
# debug builds, which CI's suites use, keep both warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(tolvar_build_flags INTERFACE
        $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-maybe-uninitialized>)
endif()

# Sanitizers, chosen by the presets.
set(TOLVAR_SANITIZE "" CACHE STRING "none, address (with undefined), thread or fuzzer")
if(TOLVAR_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(TOLVAR_SANITIZE STREQUAL "fuzzer")
    # Coverage instrumentation for every library the fuzz targets link, not only the targets.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(TOLVAR_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
