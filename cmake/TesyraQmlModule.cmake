# tesyra_stage_qml_module(<target> [DIR <dir>] [FILES <globs...>] [PLUGIN <target>] [DEPENDS <targets...>])
# Stages the QML module whose qmldir sits in DIR (default: the calling folder)
# into <stage>/qml/<module path>/ and installs it there under the prefix:
#   - the qmldir and every document and script it lists;
#   - the folder's *.js (scripts that the documents import by path);
#   - the files matching FILES (globs relative to DIR: icons, licences).
# Each staged document and script is also compiled ahead of time into a
# cache file beside it ("<file>c"), which the QML engine takes in place of
# compiling the document while its time stamp matches the staged file's.
# With PLUGIN, the module's C++ plugin (built straight into the staged folder)
# is installed with it, and its types are described for tools in
# "plugins.qmltypes" (qmlplugindump, run once the plugin is built; the qmldir
# names it with "typeinfo plugins.qmltypes"). DEPENDS names the staging
# targets of the modules the module's documents import.
# Any other document or script under DIR (tests/ aside) stops the configure
# step: a document the qmldir does not list would be missing from the
# staged tree.
# The target is part of the staged tree (tesyra_stage depends on it).

get_target_property(_tesyra_qmake Qt5::qmake IMPORTED_LOCATION)
get_filename_component(_tesyra_qt_bin ${_tesyra_qmake} DIRECTORY)
find_program(TESYRA_QMLCACHEGEN qmlcachegen HINTS ${_tesyra_qt_bin} REQUIRED)
find_program(TESYRA_QMLPLUGINDUMP qmlplugindump HINTS ${_tesyra_qt_bin} REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(tesyra_stage_qml_module target)
    cmake_parse_arguments(M "" "DIR;PLUGIN" "FILES;DEPENDS" ${ARGN})
    if(NOT M_DIR)
        set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    elseif(NOT IS_ABSOLUTE ${M_DIR})
        set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR})
    endif()
    set(qmldir ${M_DIR}/qmldir)
    if(NOT EXISTS ${qmldir})
        message(FATAL_ERROR "tesyra_stage_qml_module(${target}): no qmldir in ${M_DIR}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qmldir})

    # The module's name and the files its qmldir lists.
    file(STRINGS ${qmldir} lines)
    set(uri)
    set(listed)
    set(has_typeinfo OFF)
    foreach(line ${lines})
        string(STRIP "${line}" line)
        if(line MATCHES "^#")
            continue()
        elseif(line MATCHES "^module[ \t]+([A-Za-z0-9_.]+)$")
            set(uri ${CMAKE_MATCH_1})
        elseif(line MATCHES "^typeinfo[ \t]+plugins\\.qmltypes$")
            set(has_typeinfo ON)
        elseif(line MATCHES "[ \t]([^ \t]+\\.(qml|js))$")
            list(APPEND listed ${CMAKE_MATCH_1})
        endif()
    endforeach()
    if(NOT uri)
        message(FATAL_ERROR "tesyra_stage_qml_module(${target}): ${qmldir} names no module")
    endif()
    if(M_PLUGIN AND NOT has_typeinfo)
        message(FATAL_ERROR "tesyra_stage_qml_module(${target}): ${qmldir} lacks the line \"typeinfo plugins.qmltypes\"")
    endif()
    string(REPLACE "." "/" module_path ${uri})
    set(stage_dir ${TESYRA_STAGE_DIR}/qml/${module_path})

    file(GLOB scripts CONFIGURE_DEPENDS RELATIVE ${M_DIR} ${M_DIR}/*.js)
    set(extra)
    foreach(pattern ${M_FILES})
        file(GLOB matches CONFIGURE_DEPENDS RELATIVE ${M_DIR} ${M_DIR}/${pattern})
        if(NOT matches)
            message(FATAL_ERROR "tesyra_stage_qml_module(${target}): nothing matches ${pattern} in ${M_DIR}")
        endif()
        list(APPEND extra ${matches})
    endforeach()
    set(files qmldir ${listed} ${scripts} ${extra})
    list(REMOVE_DUPLICATES files)
    foreach(f ${listed})
        if(NOT EXISTS ${M_DIR}/${f})
            message(FATAL_ERROR "${uri}: ${f}, listed in its qmldir, does not exist")
        endif()
    endforeach()

    # Every document and script of the folder must be staged.
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${M_DIR} ${M_DIR}/*.qml ${M_DIR}/*.js)
    foreach(f ${sources})
        if(f MATCHES "(^|/)(tests|Testing)/")
            continue()
        endif()
        list(FIND files ${f} index)
        if(index EQUAL -1)
            message(FATAL_ERROR "${uri}: ${f} is not listed in ${qmldir}; add its line there (\"Name 1.0 ${f}\", or \"internal Name ${f}\" for a document only the module uses)")
        endif()
    endforeach()

    set(outputs)
    foreach(f ${files})
        set(out ${stage_dir}/${f})
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${M_DIR}/${f} ${out}
            DEPENDS ${M_DIR}/${f})
        list(APPEND outputs ${out})
        get_filename_component(subdir ${f} DIRECTORY)
        set(installed ${out})
        if(f MATCHES "\\.(qml|js)$")
            add_custom_command(OUTPUT ${out}c
                COMMAND ${TESYRA_QMLCACHEGEN} -o ${out}c ${out}
                DEPENDS ${out}
                COMMENT "Compiling qml/${module_path}/${f}")
            list(APPEND outputs ${out}c)
            list(APPEND installed ${out}c)
        endif()
        install(FILES ${installed} DESTINATION qml/${module_path}/${subdir})
    endforeach()

    if(M_PLUGIN)
        set(typeinfo ${stage_dir}/plugins.qmltypes)
        set(preload)
        if(TESYRA_SANITIZE)
            # qmlplugindump is not built with the sanitizers; the plugin is.
            # Their run-times must be loaded first for the plugin to load.
            if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
                # clang's shared ASan run-time holds UBSan's too; it lies
                # beside its builtins (-print-file-name would find GCC's).
                execute_process(COMMAND ${CMAKE_CXX_COMPILER} --rtlib=compiler-rt -print-libgcc-file-name
                                OUTPUT_VARIABLE builtins OUTPUT_STRIP_TRAILING_WHITESPACE)
                get_filename_component(runtime_dir "${builtins}" DIRECTORY)
                set(runtimes ${runtime_dir}/libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
            else()
                set(runtimes)
                foreach(runtime libasan.so libubsan.so)
                    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
                    list(APPEND runtimes ${path})
                endforeach()
            endif()
            foreach(path ${runtimes})
                if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
                    list(APPEND preload ${path})
                endif()
            endforeach()
            list(JOIN preload ":" preload)
            set(preload --preload ${preload})
        endif()
        add_custom_command(OUTPUT ${typeinfo}
            COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/dump-qmltypes.py
                    --qmlplugindump ${TESYRA_QMLPLUGINDUMP} --import-path ${TESYRA_STAGE_DIR}/qml
                    --qmldir ${stage_dir}/qmldir --output ${typeinfo} ${preload}
                    ${uri}
            DEPENDS ${M_PLUGIN} ${outputs} ${CMAKE_SOURCE_DIR}/cmake/dump-qmltypes.py
            COMMENT "Describing the types of ${uri} for tools (plugins.qmltypes)"
            VERBATIM)
        list(APPEND outputs ${typeinfo})
        install(FILES ${typeinfo} DESTINATION qml/${module_path})
        install(TARGETS ${M_PLUGIN} LIBRARY DESTINATION qml/${module_path})
    endif()

    add_custom_target(${target} ALL DEPENDS ${outputs})
    if(M_DEPENDS)
        add_dependencies(${target} ${M_DEPENDS})
    endif()
    add_dependencies(tesyra_stage ${target})
endfunction()
