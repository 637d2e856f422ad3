# wxWidgets as imported targets. wx::base is all the model may use (strings,
# string arrays, formatting, threads); window classes come only with the GUI.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)

add_library(wx_base INTERFACE)
add_library(wx::base ALIAS wx_base)
target_include_directories(wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(wx_base INTERFACE ${wxWidgets_LIBRARIES})

# The window: wx::gui adds the toolkit's core and HTML printing. Asked for
# after wx::base so that the base target keeps its own, smaller link line.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS html core base)

add_library(wx_gui INTERFACE)
add_library(wx::gui ALIAS wx_gui)
target_include_directories(wx_gui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx_gui INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(wx_gui INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(wx_gui INTERFACE ${wxWidgets_LIBRARIES})
