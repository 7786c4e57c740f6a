# Installing: `cmake --install build --prefix PREFIX` (PREFIX such as /usr/local or ~/.local) puts
# the program into PREFIX/bin, its shipped program folder into PREFIX/share/ostrel/home (read only;
# the program makes the user's own program folder from it at its first start), a desktop entry, a
# shared-MIME entry for .qzgl project files and the program's icon, and refreshes the desktop's MIME
# and desktop-entry caches under PREFIX when their tools are there (not for a DESTDIR staging).
include(GNUInstallDirs)

# The shipped program folder as the program finds it from its own folder.
file(RELATIVE_PATH OSTREL_SHIPPED_HOME "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_DATADIR}/ostrel/home")
target_compile_definitions(ostrel PRIVATE OSTREL_SHIPPED_HOME="${OSTREL_SHIPPED_HOME}")

# The icon theme folder, drawn by the program's own icon code.
add_executable(ostrel-icon tools/icon/main.cpp)
target_link_libraries(ostrel-icon PRIVATE ostrel_ui)
ostrel_precompile(ostrel-icon FROM ostrel_ui)
ostrel_light_debug_info(ostrel-icon)
set(OSTREL_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(
  OUTPUT ${OSTREL_ICON_DIR}/256x256/apps/ostrel.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:ostrel-icon> ${OSTREL_ICON_DIR}
  DEPENDS ostrel-icon
  COMMENT "Drawing the program's icon"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${OSTREL_ICON_DIR}/256x256/apps/ostrel.png)

install(TARGETS ostrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${OSTREL_DIST_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ostrel/home)
install(DIRECTORY ${OSTREL_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES packaging/ostrel-project.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The desktop entry names the program by its installed path, which is known only at install time.
install(CODE "set(OSTREL_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/packaging/ostrel.desktop.in\")
set(OSTREL_BUILD_DIR \"${CMAKE_BINARY_DIR}\")
set(OSTREL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(OSTREL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  set(OSTREL_PROGRAM "${CMAKE_INSTALL_PREFIX}/${OSTREL_BINDIR}/ostrel")
  configure_file("${OSTREL_DESKTOP_IN}" "${OSTREL_BUILD_DIR}/packaging/ostrel.desktop" @ONLY)
  file(INSTALL "${OSTREL_BUILD_DIR}/packaging/ostrel.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/${OSTREL_DATADIR}/applications")
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(OSTREL_UPDATE_MIME update-mime-database)
    find_program(OSTREL_UPDATE_DESKTOP update-desktop-database)
    if(OSTREL_UPDATE_MIME)
      execute_process(COMMAND "${OSTREL_UPDATE_MIME}" "${CMAKE_INSTALL_PREFIX}/${OSTREL_DATADIR}/mime")
    endif()
    if(OSTREL_UPDATE_DESKTOP)
      execute_process(COMMAND "${OSTREL_UPDATE_DESKTOP}" "${CMAKE_INSTALL_PREFIX}/${OSTREL_DATADIR}/applications")
    endif()
  endif()
]])
