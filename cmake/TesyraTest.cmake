# Tests that run Python helpers (the web service stand-in, archive makers)
# start the interpreter CMake found, given as TESYRA_PYTHON3.
find_package(Python3 COMPONENTS Interpreter)
# A launcher script (pyenv's shims, for one) can cost seconds per start on a
# busy machine, and the network tests start the interpreter often: tests get
# the interpreter binary itself.
set(TESYRA_TEST_PYTHON3 ${Python3_EXECUTABLE})
if(Python3_EXECUTABLE)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
                    OUTPUT_VARIABLE _tesyra_python_binary OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _tesyra_python_result)
    if(_tesyra_python_result EQUAL 0 AND EXISTS "${_tesyra_python_binary}")
        set(TESYRA_TEST_PYTHON3 ${_tesyra_python_binary})
    endif()
endif()

# tesyra_add_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>] [TIMEOUT <s>] [XVFB])
# Builds one Qt Test executable and registers it with ctest. Each run gets its
# own fresh HOME, TMPDIR and XDG folders (made and removed by the wrapper), so
# tests never touch the real home, settings or temporary folder and can run in
# parallel. With XVFB the test runs on a display of its own (Xvfb
# through cmake/run-xvfb.sh, platform xcb) instead of the offscreen platform.
function(tesyra_add_test name)
    cmake_parse_arguments(T "XVFB" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT T_LABEL)
        message(FATAL_ERROR "tesyra_add_test(${name}): LABEL is required")
    endif()
    if(NOT T_TIMEOUT)
        # The sanitizers make the fuzz and large-input tests several times slower.
        if(TESYRA_SANITIZE)
            set(T_TIMEOUT 900)
        else()
            set(T_TIMEOUT 300)
        endif()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    tesyra_strict_target(${name})
    if(T_XVFB)
        add_test(NAME ${name}
                 COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh ${CMAKE_SOURCE_DIR}/cmake/run-xvfb.sh
                         $<TARGET_FILE:${name}>)
        set(platform QT_QPA_PLATFORM=xcb)
    else()
        add_test(NAME ${name}
                 COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh $<TARGET_FILE:${name}>)
        set(platform QT_QPA_PLATFORM=offscreen)
    endif()
    # QTest's own watchdog (300 s a test function by default) follows the
    # ctest time-out, so a slow sanitizer build is not cut short by it.
    set(env
        ${platform}
        QT_QUICK_BACKEND=software
        LANG=C.UTF-8
        LC_ALL=C.UTF-8
        ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:halt_on_error=1
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        TESYRA_SOURCE_DIR=${CMAKE_SOURCE_DIR}
        TESYRA_BINARY_DIR=${CMAKE_BINARY_DIR}
        TESYRA_PYTHON3=${TESYRA_TEST_PYTHON3}
        QTEST_FUNCTION_TIMEOUT=${T_TIMEOUT}000
        ${T_ENV})
    set_tests_properties(${name} PROPERTIES
        LABELS ${T_LABEL}
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env}")
endfunction()

# Every tst_*.cpp of the calling folder becomes one test linked to LIBS. The
# folder's helper_*.cpp files are built once into a static test-support
# library (<label>_test_support, or <label>_<folder>_test_support when the
# label has more than one folder) that every test of the folder links. A
# test file holding the line "// tesyra-test: xvfb" runs on its own display
# (see XVFB above); one holding "// tesyra-test: long" gets a longer time-out.
function(tesyra_add_tests_in_dir)
    cmake_parse_arguments(T "" "LABEL" "LIBS;ENV" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/helper_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/helper_*.h)
    set(support_libs)
    if(helpers)
        set(support ${T_LABEL}_test_support)
        if(TARGET ${support})
            get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
            set(support ${T_LABEL}_${folder}_test_support)
        endif()
        add_library(${support} STATIC ${helpers})
        target_include_directories(${support} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${support} PUBLIC Qt5::Test ${T_LIBS})
        tesyra_strict_target(${support})
        set(support_libs ${support})
    endif()
    foreach(src ${tests})
        get_filename_component(base ${src} NAME_WE)
        string(REGEX REPLACE "^tst_" "" base ${base})
        file(STRINGS ${src} display REGEX "^// tesyra-test: xvfb")
        set(xvfb)
        if(display)
            set(xvfb XVFB)
        endif()
        # "// tesyra-test: long": a test whose large inputs take minutes under
        # the sanitizers gets three times the default time-out.
        file(STRINGS ${src} long REGEX "^// tesyra-test: long")
        set(timeout)
        if(long)
            if(TESYRA_SANITIZE)
                set(timeout TIMEOUT 2700)
            else()
                set(timeout TIMEOUT 900)
            endif()
        endif()
        tesyra_add_test(${T_LABEL}_${base} LABEL ${T_LABEL}
                        SOURCES ${src} LIBS ${support_libs} ${T_LIBS} ENV ${T_ENV} ${xvfb} ${timeout})
    endforeach()
endfunction()

# tesyra_add_display_test(<name> LABEL <label> SOURCES <files...> [LIBS ...] [ENV ...] [COST <n>])
# A test that needs a real display: run on an X server of its own (cmake/run-xvfb.sh) with the xcb platform.
# COST: its usual time in seconds (default 10), for ctest's order in a tree that has no times of its own yet.
function(tesyra_add_display_test name)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT;COST" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 900)
    endif()
    if(NOT T_COST)
        set(T_COST 10)
    endif()
    find_program(TESYRA_XVFB Xvfb REQUIRED)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    tesyra_strict_target(${name})
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh ${CMAKE_SOURCE_DIR}/cmake/run-xvfb.sh
                     $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        LABELS ${T_LABEL}
        TIMEOUT ${T_TIMEOUT}
        COST ${T_COST}
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;LANG=C.UTF-8;LC_ALL=C.UTF-8;QTWEBENGINE_DISABLE_SANDBOX=1;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:halt_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TESYRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESYRA_BINARY_DIR=${CMAKE_BINARY_DIR};TESYRA_PYTHON3=${TESYRA_TEST_PYTHON3};QTEST_FUNCTION_TIMEOUT=${T_TIMEOUT}000;${T_ENV}")
endfunction()

# tesyra_add_qml_test_files(<prefix> RUNNER <target> DIR <folder> LABEL <label> TIMEOUT <s> [FAIL_ON_WARNINGS]
#                           [WEBVIEW <name>...] [ENV ...])
# One ctest test <prefix>_<name> for each tst_<name>.qml in <folder>, run by the Qt Quick Test
# runner <target> on a display of its own, so that the files run side by side.
# WEBVIEW names the files that show web pages: their runner starts the web
# view's engine before its application object (TESYRA_QML_WEBVIEW=1); the
# others never load it.
# Each gets a cost of a few seconds, so that ctest starts the test files and
# the other display tests before the short unit tests when it has no times
# of its own yet (the two slots of -j2 then end together).
function(tesyra_add_qml_test_files prefix)
    cmake_parse_arguments(T "FAIL_ON_WARNINGS" "RUNNER;DIR;LABEL;TIMEOUT" "ENV;WEBVIEW" ${ARGN})
    file(GLOB files CONFIGURE_DEPENDS ${T_DIR}/tst_*.qml)
    foreach(name ${T_WEBVIEW})
        if(NOT EXISTS ${T_DIR}/tst_${name}.qml)
            message(FATAL_ERROR "tesyra_add_qml_test_files(${prefix}): WEBVIEW ${name}: no tst_${name}.qml in ${T_DIR}")
        endif()
    endforeach()
    foreach(qml ${files})
        get_filename_component(base ${qml} NAME_WE)
        string(REGEX REPLACE "^tst_" "" base ${base})
        add_test(NAME ${prefix}_${base}
                 COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh ${CMAKE_SOURCE_DIR}/cmake/run-xvfb.sh
                         $<TARGET_FILE:${T_RUNNER}> -input ${qml})
        set_tests_properties(${prefix}_${base} PROPERTIES
            LABELS ${T_LABEL}
            TIMEOUT ${T_TIMEOUT}
            COST 5
            ENVIRONMENT "TESYRA_PYTHON3=${TESYRA_TEST_PYTHON3};QTEST_FUNCTION_TIMEOUT=${T_TIMEOUT}000;${T_ENV}")
        if(base IN_LIST T_WEBVIEW)
            set_property(TEST ${prefix}_${base} APPEND PROPERTY ENVIRONMENT TESYRA_QML_WEBVIEW=1)
        endif()
        if(T_FAIL_ON_WARNINGS)
            # A QML warning (a missing image, a failed binding) fails the test.
            set_tests_properties(${prefix}_${base} PROPERTIES FAIL_REGULAR_EXPRESSION "QWARN|QCRITICAL|QFATAL")
        endif()
    endforeach()
endfunction()

# tesyra_add_store_test(<name> LIKE <test> RUNNER <target> INPUT <file.qml>)
# Runs a QML test file once more, with the settings of <test>, beside a real
# secret store that answers (a GNOME keyring on a D-Bus session of its own).
function(tesyra_add_store_test name)
    cmake_parse_arguments(T "" "LIKE;RUNNER;INPUT" "" ${ARGN})
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-isolated.sh ${CMAKE_SOURCE_DIR}/cmake/run-with-keyring.sh
                     ${CMAKE_SOURCE_DIR}/cmake/run-xvfb.sh $<TARGET_FILE:${T_RUNNER}> -input ${T_INPUT})
    get_test_property(${T_LIKE} ENVIRONMENT env)
    get_test_property(${T_LIKE} TIMEOUT timeout)
    get_test_property(${T_LIKE} LABELS labels)
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}" TIMEOUT ${timeout} COST 5 ENVIRONMENT "${env}"
        FAIL_REGULAR_EXPRESSION "QWARN|QCRITICAL|QFATAL")
endfunction()
