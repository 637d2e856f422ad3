# The Windows installer, an MSI built by wixl (Debian's msitools) from
# packaging/windows/quorvex.wxs.in.
find_program(WIXL wixl REQUIRED)

# quorvex_add_msi(<target> <version> <msi> [ALL]): builds the installer of
# quorvex.exe and quorvex-cli.exe as they are built, labelled with <version>.
# The target's QUORVEX_MSI_FILE property holds the installer's path.
function(quorvex_add_msi target version msi)
  set(QUORVEX_MSI_VERSION ${version})
  set(wxs ${CMAKE_CURRENT_BINARY_DIR}/quorvex-${version}.wxs)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorvex.wxs.in ${wxs} @ONLY)
  get_filename_component(dir ${msi} DIRECTORY)
  # wixl reports success when it cannot write the file: the folder is made
  # first, and an installer left from an earlier build is removed. It finds
  # the files it packs only by paths relative to where it runs.
  set(here ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_command(OUTPUT ${msi}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${msi}
    COMMAND ${WIXL} -a x64
            -D QuorvexExe=$<PATH:RELATIVE_PATH,$<TARGET_FILE:quorvex>,${here}>
            -D QuorvexCliExe=$<PATH:RELATIVE_PATH,$<TARGET_FILE:quorvex-cli>,${here}>
            -D IconFile=$<PATH:RELATIVE_PATH,$<TARGET_PROPERTY:quorvex,QUORVEX_WINDOWS_ICON>,${here}>
            -o ${msi} ${wxs}
    WORKING_DIRECTORY ${here}
    DEPENDS quorvex quorvex-cli ${wxs}
    COMMENT "Building the installer ${msi}"
    VERBATIM)
  add_custom_target(${target} ${ARGN} DEPENDS ${msi})
  set_property(TARGET ${target} PROPERTY QUORVEX_MSI_FILE ${msi})
endfunction()
