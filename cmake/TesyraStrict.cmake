option(TESYRA_WERROR "Treat compiler warnings as errors in the strict targets" ON)

# tesyra_strict_target(<target>): hidden symbol visibility, inline functions
# included (only what the export macros mark leaves a library), warnings as
# errors, the shared precompiled Qt headers (cmake/TesyraPch.cmake) and the
# unity build (cmake/TesyraUnity.cmake).
# Applied target by target so folders can move over one by one.
function(tesyra_strict_target target)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    if(TESYRA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    tesyra_precompile_qt(${target})
    tesyra_unity_target(${target})
endfunction()
