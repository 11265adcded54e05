# Precompiled Qt headers: parsing the Qt headers is most of a source's
# compile time, and the sanitizer build of the whole tree is long on a small
# machine.
option(TESYRA_PCH "Precompile the Qt headers once for each set of Qt modules" ON)
set(TESYRA_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/tesyra_pch.h)
# A precompiled header is over a hundred megabytes: one is made only for a set
# of modules that at least this many sources use.
set(TESYRA_PCH_MIN_SOURCES 3)

# tesyra_precompile_qt(<target>)
# The target's sources include the precompiled Qt headers of the modules it
# links. Targets that link the same modules (of those the header tests)
# share one header, made by an object library of its own,
# tesyra_pch_<modules>, that has only those modules' definitions: GCC takes
# a header made with a subset of a source's definitions as long as the header
# does not test the others, and refuses one made with a definition the
# source lacks (-Winvalid-pch, an error in the strict targets). The header
# also keeps the visibility it was made with: only the strict targets
# (cmake/TesyraStrict.cmake), all built with hidden visibility, take part.
# The sharing is settled once every target is defined (at the end of the
# top folder).
# Loading the header costs about half a second, so generated sources
# (compiled documents and resources) and the moc files of programs and tests
# (few, or included by their own sources) go without it.
function(tesyra_precompile_qt target)
    if(NOT TESYRA_PCH)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
        # Generated sources only (compiled documents, resources).
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY TESYRA_PCH_TARGETS ${target})
    get_property(resolving GLOBAL PROPERTY TESYRA_PCH_DEFERRED)
    if(NOT resolving)
        set_property(GLOBAL PROPERTY TESYRA_PCH_DEFERRED ON)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tesyra_pch_resolve)
    endif()
endfunction()

# The Qt modules whose definitions reach <target>'s sources: those it links
# and, through them, those their usage requirements carry.
function(_tesyra_pch_qt_modules target out)
    set(modules)
    set(seen)
    get_target_property(queue ${target} LINK_LIBRARIES)
    if(NOT queue)
        set(queue)
    endif()
    while(queue)
        list(POP_FRONT queue item)
        # A private link of a static library ($<LINK_ONLY:...>) brings no
        # definitions; other expressions are not followed.
        if(item MATCHES "\\$<" OR item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(alias ${item} ALIASED_TARGET)
        if(alias)
            list(APPEND queue ${alias})
            continue()
        endif()
        if(item MATCHES "^Qt5::(.+)$")
            list(APPEND modules ${CMAKE_MATCH_1})
        endif()
        get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
        if(links)
            list(APPEND queue ${links})
        endif()
    endwhile()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# Sets <property> on the generated C++ sources of <target>; <out>: the number
# of its other C++ sources.
function(tesyra_mark_generated_sources target property out)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    set(count 0)
    foreach(source ${sources})
        get_source_file_property(generated ${source} TARGET_DIRECTORY ${target} GENERATED)
        if(generated)
            set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES ${property} ON)
        else()
            math(EXPR count "${count} + 1")
        endif()
    endforeach()
    set(${out} ${count} PARENT_SCOPE)
endfunction()

# Marks the sources of <target> that go without the header; <out>: the
# number of those that load it.
function(_tesyra_pch_sources target out)
    tesyra_mark_generated_sources(${target} SKIP_PRECOMPILE_HEADERS count)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
        get_target_property(dir ${target} BINARY_DIR)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp
                                        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        else()
            math(EXPR count "${count} + 1")
        endif()
    endif()
    set(${out} ${count} PARENT_SCOPE)
endfunction()

function(_tesyra_pch_resolve)
    get_property(targets GLOBAL PROPERTY TESYRA_PCH_TARGETS)
    list(REMOVE_DUPLICATES targets)
    # The modules the header (cmake/tesyra_pch.h) tests, and Widgets, which
    # QtTest's headers test.
    set(tested Gui Network Qml Quick Test)
    set(keys)
    foreach(target ${targets})
        _tesyra_pch_qt_modules(${target} modules)
        set(key)
        foreach(module ${tested})
            if(module IN_LIST modules)
                list(APPEND key ${module})
            endif()
        endforeach()
        if("Test" IN_LIST key AND "Widgets" IN_LIST modules)
            list(APPEND key Widgets)
        endif()
        string(REPLACE ";" "_" name "core;${key}")
        string(TOLOWER ${name} name)
        set(family_${name}_modules Core ${key})
        list(APPEND family_${name}_targets ${target})
        _tesyra_pch_sources(${target} count)
        if(NOT DEFINED family_${name}_sources)
            set(family_${name}_sources 0)
            list(APPEND keys ${name})
        endif()
        math(EXPR family_${name}_sources "${family_${name}_sources} + ${count}")
    endforeach()
    set(source ${CMAKE_BINARY_DIR}/tesyra_pch.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// The source of the targets that make the shared precompiled headers.\n")
    endif()
    foreach(name ${keys})
        if(family_${name}_sources LESS TESYRA_PCH_MIN_SOURCES)
            continue()
        endif()
        set(owner tesyra_pch_${name})
        add_library(${owner} OBJECT ${source})
        list(TRANSFORM family_${name}_modules PREPEND Qt5:: OUTPUT_VARIABLE qt)
        target_link_libraries(${owner} PRIVATE ${qt})
        set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
        tesyra_strict_target(${owner})
        target_precompile_headers(${owner} PRIVATE ${TESYRA_PCH_HEADER})
        foreach(target ${family_${name}_targets})
            target_precompile_headers(${target} REUSE_FROM ${owner})
        endforeach()
    endforeach()
endfunction()
