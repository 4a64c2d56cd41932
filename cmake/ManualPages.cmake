# ManualPages: the section 1 pages in man/, compressed as Debian wants them and installed with
# the programs.
find_program(VOKLINK_GZIP gzip REQUIRED)
set(VOKLINK_MANUAL_PAGES voklink voklink-asm voklink-sim voklink-lsp voklink-test)
set(compressed_pages)
foreach(page IN LISTS VOKLINK_MANUAL_PAGES)
    set(source ${CMAKE_SOURCE_DIR}/man/${page}.1)
    set(compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    # -n leaves out the name and time, so the same page always packs to the same bytes.
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_BINARY_DIR}/man/${page}.1
        COMMAND ${VOKLINK_GZIP} -9nf ${CMAKE_BINARY_DIR}/man/${page}.1
        DEPENDS ${source} VERBATIM)
    list(APPEND compressed_pages ${compressed})
endforeach()
add_custom_target(voklink_manual_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION share/man/man1)
