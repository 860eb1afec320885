# windows_resources.cmake — compiles the Windows resources into every program
# of the Windows build: its application manifest (long paths, per-monitor DPI,
# common controls 6, the supported systems), its version information from the
# project's version, and for plotgen and plotprops an icon. Included by the
# top-level CMakeLists.txt after the programs are defined, on Windows only.
#
# Each program gets its own manifest and .rc file, made from the templates in
# packaging/windows/ with windres (the toolchain's CMAKE_RC_COMPILER). The
# icons are drawn at build time by packaging/windows/draw_icons.py.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(Q5_COMPANY "Q5-Plotsystem" CACHE STRING "CompanyName in the programs' version information")
set(Q5_COPYRIGHT "© Q5-Plotsystem. Alle Rechte vorbehalten." CACHE STRING
    "LegalCopyright in the programs' version information")

set(q5_resource_dir ${CMAKE_BINARY_DIR}/windows-resources)
set(q5_icons ${q5_resource_dir}/plotgen.ico ${q5_resource_dir}/plotprops.ico)
add_custom_command(
  OUTPUT ${q5_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${q5_resource_dir}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/windows/draw_icons.py ${q5_resource_dir}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/draw_icons.py
  COMMENT "Drawing the icons of plotgen and plotprops")
add_custom_target(q5_icons DEPENDS ${q5_icons})

# Windows wants four numbers; the project has three.
set(Q5_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
string(REPLACE "." "," Q5_VERSION_COMMAS "${Q5_FILE_VERSION}")
set(Q5_PRODUCT "Q5-Plotsystem")

# q5_windows_resources(PROGRAM DESCRIPTION [ICON]): DESCRIPTION is the German
# FileDescription; ICON gives the program the icon drawn under its name.
function(q5_windows_resources program description)
  cmake_parse_arguments(arg "ICON" "" "" ${ARGN})
  set(Q5_PROGRAM ${program})
  set(Q5_DESCRIPTION "${description}")
  set(Q5_MANIFEST ${q5_resource_dir}/${program}.manifest)
  set(depends ${Q5_MANIFEST})
  set(Q5_ICON_LINE "")
  if(arg_ICON)
    set(Q5_ICON_LINE "1 ICON \"${q5_resource_dir}/${program}.ico\"")
    list(APPEND depends ${q5_resource_dir}/${program}.ico)
    add_dependencies(${program} q5_icons)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${Q5_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${q5_resource_dir}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${q5_resource_dir}/${program}.rc)
  # windres reads the manifest and the icon itself: the build does not see them
  # as the .rc file's dependencies unless told.
  set_source_files_properties(${q5_resource_dir}/${program}.rc TARGET_DIRECTORY ${program}
                              PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()

q5_windows_resources(plotgen "Q5-Plotgenerator: erstellt die Plots der Aufträge in MAKEPLOT.JOB" ICON)
q5_windows_resources(plotprops "Q5-Ploteinstellungen: bearbeitet PLOTPROP.PPS und startet KAPTOR" ICON)
q5_windows_resources(plotconv "Wandelt Plotdateien in Bilder und CAD-Zeichnungen um")
q5_windows_resources(plotsvg "Wandelt Plotdateien in SVG-Bilder um")
q5_windows_resources(prefixcat "Gibt Textdateien mit einem Präfix auf der Standardausgabe aus")
q5_windows_resources(spawnstub "Übergibt seine Befehlszeile dem Starter der Programme")
