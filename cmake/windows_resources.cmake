# What a Windows program file carries besides its code: the icon, made from
# the desktop's picture, and the version information Explorer shows in the
# file's properties.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

# quorvex_windows_icon(<svg> <ico>): the picture at the sizes Windows asks
# for, 16 to 48 pixels as bitmaps and 256 as a PNG, in one .ico file.
function(quorvex_windows_icon svg ico)
  get_filename_component(dir ${ico} DIRECTORY)
  set(render)
  set(pictures)
  foreach(size 16 24 32 48 256)
    set(png ${dir}/icon-${size}.png)
    list(APPEND render COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg})
    if(size EQUAL 256)
      # Kept as the PNG it is: as a bitmap it would take a quarter megabyte.
      list(APPEND pictures --raw=${png})
    else()
      list(APPEND pictures ${png})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    ${render}
    COMMAND ${ICOTOOL} -c -o ${ico} ${pictures}
    DEPENDS ${svg}
    COMMENT "Making the Windows icon"
    VERBATIM)
endfunction()

# quorvex_version_resource(<target> <description>): the program's version
# information, compiled into it.
function(quorvex_version_resource target description)
  set(QUORVEX_PROGRAM ${target})
  set(QUORVEX_FILE_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/generated/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version_info.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
