# tesyra_generate_qrc(<qrc-file> BASE <dir> [PREFIX <path>] [ALIAS_PREFIX <path>] GLOBS <patterns...> [FILES <abs-path=alias...>])
# Writes a Qt resource file listing every file under BASE that matches GLOBS
# (relative to BASE), each served under ALIAS_PREFIX/<relative path>. The
# glob is re-checked at every build, so documents added later need no CMake
# edit. The file is rewritten only when its content changes.
function(tesyra_generate_qrc qrc_file)
    cmake_parse_arguments(Q "" "BASE;PREFIX;ALIAS_PREFIX" "GLOBS;FILES" ${ARGN})
    if(NOT Q_PREFIX)
        set(Q_PREFIX "/")
    endif()
    set(patterns)
    foreach(g ${Q_GLOBS})
        list(APPEND patterns ${Q_BASE}/${g})
    endforeach()
    set(files)
    if(patterns)
        file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${Q_BASE} ${patterns})
        list(SORT files)
    endif()
    set(body "")
    foreach(f ${files})
        if(Q_ALIAS_PREFIX)
            set(alias "${Q_ALIAS_PREFIX}/${f}")
        else()
            set(alias "${f}")
        endif()
        string(APPEND body "        <file alias=\"${alias}\">${Q_BASE}/${f}</file>\n")
    endforeach()
    foreach(entry ${Q_FILES})
        string(REGEX MATCH "^([^=]+)=(.+)$" _ ${entry})
        string(APPEND body "        <file alias=\"${CMAKE_MATCH_2}\">${CMAKE_MATCH_1}</file>\n")
    endforeach()
    file(CONFIGURE OUTPUT ${qrc_file} CONTENT
"<!DOCTYPE RCC>
<RCC version=\"1.0\">
    <qresource prefix=\"${Q_PREFIX}\">
${body}    </qresource>
</RCC>
" @ONLY)
endfunction()
