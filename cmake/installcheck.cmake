# Installs the build into a fresh prefix and checks what a desktop needs of it: the program, its
# shipped program folder where the program looks for it, the desktop entry (accepted by
# desktop-file-validate, starting the installed program with the file opened), the shared-MIME
# entry for .qzgl files and the icon. Run as
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder to install into> -P cmake/installcheck.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

set(faults "")
foreach(f bin/ostrel share/ostrel/home/.user-files share/ostrel/home/glzj.sys share/ostrel/home/定额文件/st.stk
          share/ostrel/home/模板文件 share/ostrel/home/报表文件 share/applications/ostrel.desktop
          share/mime/packages/ostrel-project.xml share/icons/hicolor/48x48/apps/ostrel.png
          share/icons/hicolor/256x256/apps/ostrel.png)
  if(NOT EXISTS "${PREFIX}/${f}")
    list(APPEND faults "missing: ${f}")
  endif()
endforeach()
file(GLOB libraries "${PREFIX}/share/ostrel/home/定额文件/*.gde")
if(NOT libraries)
  list(APPEND faults "no quota library in share/ostrel/home/定额文件")
endif()
# The program finds its shipped folder from its own folder: bin/../share/ostrel/home.
if(NOT EXISTS "${PREFIX}/bin/../share/ostrel/home/.user-files")
  list(APPEND faults "the shipped folder is not where the program looks for it")
endif()

find_program(VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/ostrel.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  list(APPEND faults "desktop-file-validate: ${out}")
endif()
file(READ "${PREFIX}/share/applications/ostrel.desktop" entry)
foreach(line "Name=公路工程造价" "Exec=${PREFIX}/bin/ostrel %f" "Icon=ostrel" "MimeType=application/x-ostrel-project;")
  string(FIND "${entry}" "${line}\n" at)
  if(at LESS 0)
    list(APPEND faults "desktop entry without: ${line}")
  endif()
endforeach()
if(NOT entry MATCHES "\nComment=[^\n]*公路工程")
  list(APPEND faults "desktop entry without its Chinese comment")
endif()

file(READ "${PREFIX}/share/mime/packages/ostrel-project.xml" mime)
if(NOT mime MATCHES "type=\"application/x-ostrel-project\"" OR NOT mime MATCHES "<glob pattern=\"\\*\\.qzgl\"/>")
  list(APPEND faults "the MIME entry does not give .qzgl files the project type")
endif()
# The MIME database of the prefix knows the type (its cache was refreshed by the installation).
if(EXISTS "${PREFIX}/share/mime/globs2")
  file(READ "${PREFIX}/share/mime/globs2" globs)
  if(NOT globs MATCHES "application/x-ostrel-project:\\*\\.qzgl")
    list(APPEND faults "the MIME cache of the prefix does not know .qzgl")
  endif()
endif()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
