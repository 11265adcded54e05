# Unity builds: the sources of a target are compiled in batches, each batch
# one translation unit, so the headers, the inline functions and the
# template code they share are parsed and generated once a batch instead of
# once a source. A fresh sanitizer build of the libraries and the test
# support takes about half the processor time, but an edit recompiles its
# whole batch (about twice the time of the one source): off by default, on
# in CI's fresh builds (scripts/test.sh).
option(TESYRA_UNITY "Compile the sources of each target in batches (unity build)" OFF)
# 16 against 8: about a tenth less in a fresh build.
set(TESYRA_UNITY_BATCH_SIZE 16 CACHE STRING "The most sources in one batch of a unity build")

# tesyra_unity_target(<target>): a library, program or test with at least
# two sources of its own is built in batches. Generated sources (compiled
# documents, resources, statecharts) stay out: they are compiled without the
# precompiled headers.
function(tesyra_unity_target target)
    if(NOT TESYRA_UNITY)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    tesyra_mark_generated_sources(${target} SKIP_UNITY_BUILD_INCLUSION count)
    if(count LESS 2)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TESYRA_UNITY_BATCH_SIZE})
endfunction()
