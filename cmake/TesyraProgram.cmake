include(${CMAKE_SOURCE_DIR}/cmake/TesyraQrc.cmake)
find_package(Qt5QuickCompiler REQUIRED)

# tesyra_shared_documents(<out-var>)
# The documents both programs carry from one source (every *.qml and *.js
# under app/qml), as abs-path=alias entries: each is served under its path
# relative to that folder, as if it were in the program's own QML folder.
function(tesyra_shared_documents out)
    set(base ${CMAKE_SOURCE_DIR}/app/qml)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${base} ${base}/*.qml ${base}/*.js)
    list(SORT files)
    set(entries)
    foreach(f ${files})
        list(APPEND entries ${base}/${f}=${f})
    endforeach()
    set(${out} ${entries} PARENT_SCOPE)
endfunction()

# tesyra_add_program(<target> QML_DIR <dir> [EXTRA_RESOURCES <abs-path=alias...>] SOURCES <files...>)
# One program of the staged tree: its QML documents (every *.qml and *.js
# under QML_DIR and the shared documents, compiled ahead of time, so a
# document that does not compile fails the build), the shared images and
# catalogues, and the start-up.
function(tesyra_add_program target)
    cmake_parse_arguments(P "" "QML_DIR" "EXTRA_RESOURCES;SOURCES" ${ARGN})
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${target}_qml.qrc)
    tesyra_shared_documents(shared)
    tesyra_generate_qrc(${qrc} BASE ${P_QML_DIR} GLOBS *.qml *.js FILES ${shared} ${P_EXTRA_RESOURCES})
    qtquick_compiler_add_resources(qml_sources ${qrc})
    set_source_files_properties(${qml_sources} PROPERTIES SKIP_AUTOMOC ON)
    # The compiled documents, also linked into the tests that load them.
    add_library(${target}_documents OBJECT ${qml_sources})
    target_link_libraries(${target}_documents PUBLIC Qt5::Core Qt5::Qml)
    set_target_properties(${target}_documents PROPERTIES AUTORCC OFF AUTOMOC OFF)
    tesyra_strict_target(${target}_documents)
    add_executable(${target} ${P_SOURCES})
    target_link_libraries(${target} PRIVATE tesyra_startup tesyra_resources ${target}_documents)
    tesyra_strict_target(${target})
    set_target_properties(${target} PROPERTIES
        AUTORCC OFF
        RUNTIME_OUTPUT_DIRECTORY ${TESYRA_STAGE_DIR}/bin)
    install(TARGETS ${target} RUNTIME DESTINATION bin)
endfunction()
