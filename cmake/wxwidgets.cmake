# wxWidgets as imported targets. wx::base is all the model and the link may
# use (strings, string arrays, formatting, threads); wx::gui adds the
# toolkit's core and HTML printing for the window.
function(quorvex_wx_target name)
  add_library(wx_${name} INTERFACE)
  add_library(wx::${name} ALIAS wx_${name})
  target_include_directories(wx_${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(wx_${name} INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(wx_${name} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(wx_${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

if(WIN32)
  # The toolkit's own static Windows build (scripts/windows.sh makes it),
  # asked through its wx-config.
  set(wxWidgets_CONFIG_EXECUTABLE ${QUORVEX_WX_PREFIX}/bin/wx-config)
  set(wxWidgets_CONFIG_OPTIONS --prefix=${QUORVEX_WX_PREFIX} --static=yes)
endif()

find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
quorvex_wx_target(base)

# Asked for after wx::base, so that the base target keeps its own, smaller
# link line.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html core base)
quorvex_wx_target(gui)

find_package(PkgConfig REQUIRED)
if(NOT WIN32)
  # The GTK port's own library, for the few things the window must settle
  # with GTK directly (the accelerators wxGTK adds to stock ids).
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
endif()
