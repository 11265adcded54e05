# Precompiled Qt headers: parsing the Qt headers is most of a source's
# compile time, and the sanitizer build of the whole tree is long on a small
# machine.
option(TESYRA_PCH "Precompile the Qt headers once per target" ON)
set(TESYRA_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/tesyra_pch.h)

# tesyra_precompile_qt(<target> [REUSE_FROM <owner>] [NO_MOCS])
# The target's sources include the Qt headers of the modules it links,
# precompiled. With REUSE_FROM the target uses the owner's precompiled header
# instead of making its own; both must have the same flags and Qt modules
# (the compiler refuses a header made with other definitions, and
# -Winvalid-pch makes that an error in the strict targets). NO_MOCS: the
# target's sources include their own moc files, so its mocs_compilation.cpp
# is empty and loading the header there would only cost.
function(tesyra_precompile_qt target)
    cmake_parse_arguments(P "NO_MOCS" "REUSE_FROM" "" ${ARGN})
    if(NOT TESYRA_PCH)
        return()
    endif()
    if(P_NO_MOCS)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                                    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    if(P_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
    else()
        target_precompile_headers(${target} PRIVATE ${TESYRA_PCH_HEADER})
    endif()
endfunction()
