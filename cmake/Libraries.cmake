# One static library per subsystem, in the order of the folders:
#
#   platform < link < assembler, language < board, debugger < analysis < editor
#   platform_qt < debugger_window, analysis_window, editor_window < app
#
# A library includes its folder's headers as "folder/Name.h" and sees only its own folder and
# those of the libraries it links: its include root, in the build tree, holds a link to its own
# folder and nothing else. An #include of a folder that the library does not depend on then
# fails to compile, and a call into one fails to link.

# voklink_add_library(TARGET FOLDER [QT]) makes the static library TARGET for the sources of
# FOLDER (added by the folder's own list). QT: a window library, with Qt's meta-object compiler.
function(voklink_add_library target folder)
    cmake_parse_arguments(ARG "QT" "" "" ${ARGN})
    add_library(${target} STATIC)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
    if(ARG_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        target_link_libraries(${target} PUBLIC Qt6::Widgets)
    endif()
endfunction()
