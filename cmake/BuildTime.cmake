# What keeps the build short: lld as the linker where it is installed, line tables
# instead of full debug information when asked, and the Qt headers most sources use
# compiled once per build into three shared precompiled headers.

option(TABWRIGHT_LINE_TABLES "Debug information of line tables only: stack traces still name file and line" OFF)
option(TABWRIGHT_PCH "Precompile the common Qt headers" ON)

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TABWRIGHT_HAVE_LLD)
if(TABWRIGHT_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

if(TABWRIGHT_LINE_TABLES)
    # After the build type's -g, so it wins.
    add_compile_options(-g1)
endif()

# The headers of each level, a level's list including the one before it. No QtTest
# header: what it declares depends on the test's folder and modules.
set(TABWRIGHT_PCH_CORE
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QProcess>
    <QScopeGuard> <QStandardPaths> <QString> <QStringList> <QTemporaryDir> <QTimer>)
set(TABWRIGHT_PCH_GUI ${TABWRIGHT_PCH_CORE}
    <QAbstractTextDocumentLayout> <QFont> <QFontDatabase> <QGuiApplication> <QImage>
    <QPainter> <QPdfWriter> <QTextBlock> <QTextCursor> <QTextDocument> <QTextLayout>)
set(TABWRIGHT_PCH_WIDGETS ${TABWRIGHT_PCH_GUI}
    <QApplication> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget>
    <QMenu> <QPushButton> <QSpinBox> <QToolButton> <QVBoxLayout>)

# The Qt level a target builds on: 2 Widgets, 1 Gui, 0 Core only.
function(tabwright_qt_level target out)
    set(level 0)
    set(queue ${target})
    set(seen)
    while(queue)
        list(POP_FRONT queue item)
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        if(item MATCHES "^Qt6::(Widgets|PrintSupport)$")
            set(level 2)
        elseif(item MATCHES "^Qt6::(Gui|Svg)$")
            if(level LESS 1)
                set(level 1)
            endif()
        elseif(TARGET ${item} AND NOT item MATCHES "::")
            foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
                get_target_property(libraries ${item} ${property})
                if(libraries)
                    list(APPEND queue ${libraries})
                endif()
            endforeach()
        endif()
    endwhile()
    set(${out} ${level} PARENT_SCOPE)
endfunction()

function(tabwright_targets_in directory out)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        tabwright_targets_in(${subdirectory} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every target exists: each compiled target reuses the precompiled
# header of its Qt level. GCC is told to say when it cannot use one (-Winvalid-pch),
# which -Werror makes a failed build; clang refuses one that does not fit.
function(tabwright_precompile_qt_headers)
    if(NOT TABWRIGHT_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/pch/pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Holds a precompiled header.\n")
    set(qt_0 Qt6::Core)
    set(qt_1 Qt6::Gui)
    set(qt_2 Qt6::Widgets)
    set(headers_0 ${TABWRIGHT_PCH_CORE})
    set(headers_1 ${TABWRIGHT_PCH_GUI})
    set(headers_2 ${TABWRIGHT_PCH_WIDGETS})
    tabwright_targets_in(${CMAKE_SOURCE_DIR} targets)
    foreach(level 0 1 2)
        add_library(tabwright_pch_${level} OBJECT ${source})
        set_target_properties(tabwright_pch_${level} PROPERTIES AUTOMOC OFF)
        target_link_libraries(tabwright_pch_${level} PRIVATE ${qt_${level}})
        target_precompile_headers(tabwright_pch_${level} PRIVATE ${headers_${level}})
    endforeach()
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        tabwright_qt_level(${target} level)
        target_precompile_headers(${target} REUSE_FROM tabwright_pch_${level})
        # A program's sources include their own moc output ("name.moc"), so its
        # mocs_compilation.cpp is empty: loading the header would be all its work.
        if(type STREQUAL "EXECUTABLE")
            get_target_property(binary_dir ${target} BINARY_DIR)
            set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
